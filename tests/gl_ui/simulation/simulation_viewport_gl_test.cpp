#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "features/simulation/simulation_camera.h"
#include "features/simulation/simulation_page.h"
#include "features/simulation/simulation_renderer.h"
#include "features/simulation/simulation_viewport_3d.h"
#include "features/simulation/simulation_viewport_card.h"
#include "gl_ui/gl_test_application.h"
#include "simulator/simulated_board.h"
#include "support/simulated_board_link.h"

namespace vantrel {
namespace {

struct PixelStats {
  int count = 0;
  double meanX = 0.0;
};

// Pixels of the board's green solder mask.
bool isBoardGreen(QRgb pixel) {
  return qGreen(pixel) > qRed(pixel) + 30 && qGreen(pixel) > qBlue(pixel) + 15;
}
// Pixels of the black line.
bool isLineBlack(QRgb pixel) {
  return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

PixelStats statsOf(const QImage& image, bool (*match)(QRgb), int rows) {
  PixelStats stats;
  double sumX = 0.0;
  for (int y = 0; y < std::min(rows, image.height()); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!match(image.pixel(x, y))) continue;
      ++stats.count;
      sumX += x;
    }
  }
  if (stats.count > 0) stats.meanX = sumX / stats.count;
  return stats;
}

int pixelCount(const QRegion& region) {
  int count = 0;
  for (const QRect& rect : region)
    count += rect.width() * rect.height();
  return count;
}

int changedPixelsOutside(const QImage& before, const QImage& after, const QRegion& area) {
  int count = 0;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      if (before.pixel(x, y) != after.pixel(x, y) && !area.contains(QPoint(x, y))) ++count;
    }
  }
  return count;
}

class SimulationViewportGlTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::useGlLocale(AppLocale::en()); }
  void TearDown() override {
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void make(SimulationViewportParameters parameters, const QString& modelRoot = {}) {
    view = std::make_unique<SimulationViewport3d>(parameters);
    if (!modelRoot.isEmpty()) view->setModelRoot(modelRoot);
    view->resize(640, 420);
    view->show();
  }
  bool waitUntilReady() {
    return testing::waitFor([this] { return view->isRendererReady() || view->error(); });
  }
  QImage frame() const { return view->renderer()->grabFramebuffer(); }
  QString message() const {
    auto* label = view->findChild<QLabel*>(QStringLiteral("simulation-viewport-message"));
    return label && label->isVisible() ? label->text() : QString();
  }

  const SimulationViewportParameters straight{0.0, DeviceBoardType::straight, 66, true};
  std::unique_ptr<SimulationViewport3d> view;
};

TEST_F(SimulationViewportGlTest, DrawsTheSceneAndMovesOnlyTheCarWithTheOffset) {
  make(straight);
  ASSERT_TRUE(waitUntilReady());
  ASSERT_FALSE(view->error()) << view->error()->toStdString();
  SimulationRenderer* renderer = view->renderer();
  ASSERT_TRUE(renderer->hasCarModel());
  EXPECT_EQ(message(), QString());

  // From the starting view the scene's grey shows beyond the far end of the floor.
  const QImage start = frame();
  const auto isBackground = [](QRgb pixel) { return pixel == qRgb(0xB9, 0xBA, 0xB7); };
  EXPECT_GT(statsOf(start, isBackground, 5).count, 0);

  view->topView();
  const QImage centred = frame();
  const PixelStats boardCentred = statsOf(centred, isBoardGreen, centred.height());
  const PixelStats lineCentred = statsOf(centred, isLineBlack, 40);
  ASSERT_GT(boardCentred.count, 1000);
  ASSERT_GT(lineCentred.count, 100);
  EXPECT_NEAR(boardCentred.meanX, centred.width() / 2.0, 6.0);
  EXPECT_NEAR(lineCentred.meanX, centred.width() / 2.0, 3.0);

  // A line seen far to the right (+511) puts the car 1.2 units to the left.
  view->setParameters({-1.2, DeviceBoardType::straight, 66, true});
  const QImage moved = frame();
  const PixelStats boardMoved = statsOf(moved, isBoardGreen, moved.height());
  const PixelStats lineMoved = statsOf(moved, isLineBlack, 40);
  EXPECT_LT(boardMoved.meanX, boardCentred.meanX - 100);
  EXPECT_NEAR(lineMoved.meanX, lineCentred.meanX, 1.0);
  EXPECT_EQ(lineMoved.count, lineCentred.count);
  // The scene was not rebuilt for it.
  EXPECT_EQ(view->renderer(), renderer);

  view->setParameters({1.2, DeviceBoardType::straight, 66, true});
  EXPECT_GT(statsOf(frame(), isBoardGreen, moved.height()).meanX, boardCentred.meanX + 100);
}

TEST_F(SimulationViewportGlTest, AFrameIsDrawnAgainOnlyWhenTheCarOrTheCameraMoved) {
  make(straight);
  ASSERT_TRUE(waitUntilReady());
  SimulationRenderer* renderer = view->renderer();
  const QImage first = frame();
  const int drawn = renderer->renderedFrameCount();

  // Repaints of the window and samples that leave the car where it is show the kept frame.
  view->repaint();
  view->setParameters(straight);
  view->repaint();
  EXPECT_EQ(frame(), first);
  EXPECT_EQ(renderer->renderedFrameCount(), drawn);

  view->setParameters({0.6, DeviceBoardType::straight, 66, true});
  view->repaint();
  view->repaint();
  EXPECT_EQ(renderer->renderedFrameCount(), drawn + 1);
  view->topView();
  EXPECT_NE(frame(), first);
  EXPECT_EQ(renderer->renderedFrameCount(), drawn + 2);
}

TEST_F(SimulationViewportGlTest, AMovedCarIsDrawnWhereItWasAndWhereItIsAsAWholeFrameWouldBe) {
  // Steps of a fraction of a pixel, of a few pixels and across the view, one back onto the
  // place it left, and one that takes the car partly out of the view; for both boards' models,
  // from the starting view and from above.
  const double offsets[] = {0.5, 0.5004, 0.53, -0.8, 0.5, 1.9, -0.8};
  for (const auto type : {DeviceBoardType::straight, DeviceBoardType::curved}) {
    make({0.0, type, 40, true});
    ASSERT_TRUE(waitUntilReady());
    SimulationRenderer* renderer = view->renderer();
    const QRect whole(QPoint(0, 0), frame().size());
    EXPECT_EQ(renderer->lastRenderedArea(), whole);
    for (const bool fromAbove : {false, true}) {
      SCOPED_TRACE(fromAbove ? "from above" : "starting view");
      // Changing the camera and changing it back draws the whole frame.
      const auto drawWhole = [&] {
        if (fromAbove) {
          view->resetView();
          frame();
          view->topView();
        } else {
          view->topView();
          frame();
          view->resetView();
        }
        return frame();
      };
      QImage shown = drawWhole();
      for (const double offset : offsets) {
        SCOPED_TRACE(offset);
        view->setParameters({offset, type, 40, true});
        const QImage drawnInParts = frame();
        const QRegion moved = renderer->lastRenderedArea();
        // The window repaints every pixel that changed.
        EXPECT_EQ(changedPixelsOutside(shown, drawnInParts, moved), 0);
        EXPECT_LT(pixelCount(moved), pixelCount(whole));
        // Seen at a slant, the car's outline covers much less than a rectangle around it.
        if (!fromAbove) {
          EXPECT_LT(pixelCount(moved), pixelCount(moved.boundingRect()) * 3 / 4);
        }
        const QImage drawnWhole = drawWhole();
        EXPECT_EQ(renderer->lastRenderedArea(), whole);
        EXPECT_EQ(drawnInParts, drawnWhole);
        shown = drawnWhole;
      }
    }
  }
}

// The window shows the frame: a move repaints the bands round the car's old and new outlines, and
// the screen then has the new frame's pixels there, where no button or readout lies over them.
TEST_F(SimulationViewportGlTest, AMovedCarIsPaintedIntoTheWindowAsTheFrameHasIt) {
  make(straight);
  ASSERT_TRUE(waitUntilReady());
  SimulationRenderer* renderer = view->renderer();
  ASSERT_EQ(renderer->devicePixelRatioF(), 1.0);
  const int drawnBefore = renderer->renderedFrameCount();
  view->setParameters({0.3, DeviceBoardType::straight, 66, true});
  ASSERT_TRUE(testing::waitFor([&] { return renderer->renderedFrameCount() > drawnBefore; }));
  const QImage drawn = frame();
  QRegion compared = renderer->lastRenderedArea();
  ASSERT_GT(compared.rectCount(), 1);
  for (const char* over :
       {"simulation-angle-readout", "simulation-top-view-button", "simulation-reset-view-button"}) {
    const auto* widget = view->findChild<QWidget*>(QLatin1String(over));
    ASSERT_NE(widget, nullptr) << over;
    compared -= QRect(renderer->mapFrom(view.get(), widget->pos()), widget->size());
  }
  ASSERT_GT(pixelCount(compared), pixelCount(renderer->lastRenderedArea()) / 2);

  QWidget* window = renderer->window();
  const QPoint inWindow = renderer->mapTo(window, QPoint(0, 0));
  const auto wrongPixels = [&] {
    const QImage shown = renderer->screen()
                             ->grabWindow(window->winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(QRect(inWindow, drawn.size()));
    int wrong = 0;
    for (const QRect& part : compared) {
      for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
          if (shown.pixel(x, y) != drawn.pixel(x, y)) ++wrong;
        }
      }
    }
    return wrong;
  };
  int wrong = -1;
  EXPECT_TRUE(testing::waitFor([&] { return (wrong = wrongPixels()) == 0; }));
  EXPECT_EQ(wrong, 0);
}

// The pixels in which two frames of the same size differ, and the largest difference of a colour
// component among them.
struct FrameDifference {
  int pixels = 0;
  int largest = 0;
};

FrameDifference differenceOf(const QImage& a, const QImage& b) {
  FrameDifference difference;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (p == q) continue;
      ++difference.pixels;
      difference.largest =
          std::max({difference.largest, std::abs(qRed(p) - qRed(q)),
                    std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return difference;
}

TEST_F(SimulationViewportGlTest, LeavingOutTheHiddenFacesOfClosedPartsChangesOnlySamplesOnEdges) {
  // Where a face turned away from the eye meets one turned towards it along an edge of the
  // outline, their depths round to about the same, and drawn, the face turned away wins a sample
  // there now and then. Left out, the face turned towards the eye shows in it, as it should. So a
  // frame may differ in a few pixels of the outline, each by one sample of four at most; a part
  // wound the wrong way round would change whole faces.
  constexpr int kOneSampleOfFour = 256 / 4;
  constexpr int kFewPixels = 30;
  // Both boards' models from all round, from just over the floor to over the top, with the car
  // on the line and off it.
  const double yaws[] = {0.0, 0.8, 1.9, 3.3, 4.6, 5.7};
  const double pitches[] = {kSimulationPitchMargin, 0.5, 1.2, kSimulationTopViewPitch, 2.4};
  for (const auto type : {DeviceBoardType::straight, DeviceBoardType::curved}) {
    make({0.0, type, 40, true});
    ASSERT_TRUE(waitUntilReady());
    SimulationRenderer* renderer = view->renderer();
    for (const double offset : {0.0, -0.9}) {
      view->setParameters({offset, type, 40, true});
      for (const double yaw : yaws) {
        for (const double pitch : pitches) {
          SCOPED_TRACE(::testing::Message() << offset << " " << yaw << " " << pitch);
          renderer->setCamera(simulationCameraPosition(yaw, pitch), simulationCameraUp(yaw, pitch));
          renderer->setCullsHiddenFaces(false);
          const QImage everyFace = frame();
          renderer->setCullsHiddenFaces(true);
          const FrameDifference difference = differenceOf(frame(), everyFace);
          EXPECT_LE(difference.pixels, kFewPixels);
          EXPECT_LE(difference.largest, kOneSampleOfFour);
        }
      }
    }
  }
}

TEST_F(SimulationViewportGlTest, BothBoardTypesHaveAModel) {
  for (const auto type : {DeviceBoardType::straight, DeviceBoardType::curved}) {
    make({0.0, type, 40, true});
    ASSERT_TRUE(waitUntilReady());
    EXPECT_FALSE(view->error().has_value());
    EXPECT_TRUE(view->renderer()->hasCarModel());
    view->topView();
    EXPECT_GT(statsOf(frame(), isBoardGreen, 420).count, 1000);
  }
}

TEST_F(SimulationViewportGlTest, UnusableModelFilesShowWhatFailed) {
  const struct {
    const char* material;  // null: no file
    const char* mesh;
    const char* error;
  } cases[] = {
      {nullptr, nullptr, "PCB material load failed"},
      {"# nothing\n", "", "PCB material load failed"},
      {"newmtl m\nKd 1 0 0\n", nullptr, "PCB model load failed"},
      {"newmtl m\nKd 1 0 0\n", "v 0 0 0\n", "PCB model load failed"},
      {"newmtl m\nKd 1 0 0\n", "v 0 -1 0\nv 0 1 0\nv 0 1 1\nf 1 2 3\n",
       "PCB model has invalid dimensions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("assets/models"));
    const QString base = root.path() + QStringLiteral("/assets/models/3D_PCB1_2026-11-10");
    for (const auto& [suffix, text] : {std::pair{".mtl", c.material}, std::pair{".obj", c.mesh}}) {
      if (!text) continue;
      QFile file(base + QLatin1String(suffix));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text);
    }
    make(straight, root.path() + QLatin1Char('/'));
    ASSERT_TRUE(waitUntilReady());
    ASSERT_TRUE(view->error().has_value());
    EXPECT_EQ(message(), uiTr("simulation.viewport.loadFailure", {{"error", c.error}}));
    EXPECT_FALSE(view->renderer()->isVisible());
    // The camera controls stay.
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("simulation-angle-readout"))->isVisible());
  }
}

TEST_F(SimulationViewportGlTest, AResizeKeepsTheRendererAndDrawsAWholeFrameAtTheNewSize) {
  make(straight);
  ASSERT_TRUE(waitUntilReady());
  SimulationRenderer* renderer = view->renderer();
  view->topView();
  frame();
  view->setParameters({0.7, DeviceBoardType::straight, 66, true});
  view->resize(800, 420);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->renderer(), renderer);
  EXPECT_TRUE(view->isRendererReady());
  EXPECT_EQ(renderer->size(), QSize(798, 418));
  const QImage wider = frame();
  EXPECT_EQ(wider.size(), QSize(798, 418) * view->devicePixelRatio());
  EXPECT_EQ(renderer->lastRenderedArea(), QRect(QPoint(0, 0), wider.size()));
  EXPECT_EQ(view->angleReadout(), QStringLiteral("Yaw 0.0° · Pitch 90.0°"));
  // The car is drawn where the offset puts it in the wider frame, and moves on from there.
  EXPECT_NEAR(statsOf(wider, isBoardGreen, wider.height()).meanX, wider.width() / 2.0 + 0.7 * 150,
              0.7 * 60);
  view->setParameters({-0.7, DeviceBoardType::straight, 66, true});
  EXPECT_LT(statsOf(frame(), isBoardGreen, wider.height()).meanX, wider.width() / 2.0 - 0.7 * 90);
}

TEST_F(SimulationViewportGlTest, WhilePollingTheViewIsDrawnOnceForEachNewOffsetAndNeverForTheSame) {
  VirtualScheduler scheduler;
  testing::SimulatedBoardLink board(scheduler);
  sim::SimulatedBoard& plugged = board.plug(testing::steadyBoard(DeviceBoardType::straight));
  auto page = std::make_unique<SimulationPage>(board.session, [] {});
  page->resize(1280, 1000);
  page->show();
  board.connect();
  SimulationViewport3d* viewport = page->viewportCard()->viewport();
  ASSERT_TRUE(testing::waitFor([&] { return viewport->isRendererReady(); }));
  SimulationRenderer* renderer = viewport->renderer();
  // Polls for `duration`, then repaints the view as the window does; gives the frames drawn.
  const auto pollAndRepaint = [&](std::chrono::milliseconds duration) {
    scheduler.advanceBy(duration);
    renderer->repaint();
    return renderer->renderedFrameCount();
  };
  const int drawn = pollAndRepaint(std::chrono::milliseconds(0));

  // The first sample moves the car off the centre; a hundred more of the same draw nothing.
  plugged.setLinePosition(20.0);
  auto* interval = page->findChild<QComboBox*>(QStringLiteral("simulation-poll-interval"));
  interval->setCurrentIndex(interval->findText(QStringLiteral("10ms")));
  emit interval->activated(interval->currentIndex());
  page->findChild<QPushButton*>(QStringLiteral("simulation-start-polling"))->click();
  EXPECT_EQ(pollAndRepaint(std::chrono::milliseconds(1000)), drawn + 1);
  EXPECT_EQ(pollAndRepaint(std::chrono::milliseconds(1000)), drawn + 1);

  int frames = 0;
  for (const double line : {12.0, -15.0, -15.0, 30.0}) {
    plugged.setLinePosition(line);
    frames = pollAndRepaint(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(frames, drawn + 4);

  // Positions that come and go between two repaints make one frame.
  for (const double line : {-5.0, 8.0, 25.0}) {
    plugged.setLinePosition(line);
    scheduler.advanceBy(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(pollAndRepaint(std::chrono::milliseconds(0)), drawn + 5);
  page.reset();
}

TEST_F(SimulationViewportGlTest, AnotherBoardOnThePageBringsANewViewWithItsOwnModel) {
  VirtualScheduler scheduler;
  testing::SimulatedBoardLink board(scheduler);
  board.plug(testing::steadyBoard(DeviceBoardType::straight));
  auto page = std::make_unique<SimulationPage>(board.session, [] {});
  page->resize(1280, 1000);
  page->show();
  board.connect();
  SimulationViewport3d* first = page->viewportCard()->viewport();
  ASSERT_TRUE(testing::waitFor([&] { return first->isRendererReady(); }));
  first->topView();

  board.disconnect();
  board.plug(testing::steadyBoard(DeviceBoardType::curved));
  board.connect();
  SimulationViewport3d* second = page->viewportCard()->viewport();
  ASSERT_TRUE(testing::waitFor([&] { return second->isRendererReady(); }));
  EXPECT_EQ(second->modelName(), "3D_PCB1_2026-11-11");
  EXPECT_TRUE(second->renderer()->hasCarModel());
  EXPECT_EQ(second->angleReadout(), QStringLiteral("Yaw 45.0° · Pitch 30.0°"));
  page.reset();
}

}  // namespace
}  // namespace vantrel
