/*
 * Drives a SimulationViewport3d with synthetic mouse and touch input on a platform where it may
 * not be able to draw, and checks the widgets it lays over the drawing area: the prompt, the angle
 * readout, the two view buttons and the message label. Each test builds the view through make,
 * which shows it and runs pending events so the layout and any renderer attempt have happened
 * before the checks. Children are found by object name, so renaming one breaks these tests.
 */
#include "features/simulation/simulation_viewport_3d.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "features/simulation/simulation_renderer.h"
#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

// The view without drawing: pointers, readout, buttons and prompts work whether or not this
// platform can draw with OpenGL.
class SimulationViewport3dTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::useLocale(AppLocale::en()); }
  void TearDown() override {
    view.reset();
    testing::flushDeletes();
  }

  // Shows the view at a fixed size, 640 by 420 unless another is given, then runs pending events
  // once so the checks see what showing it produced.
  void make(SimulationViewportParameters parameters, QSize size = {640, 420}) {
    view = std::make_unique<SimulationViewport3d>(parameters);
    view->resize(size);
    view->show();
    QCoreApplication::processEvents();
  }
  QLabel* label(const char* name) const {
    return view->findChild<QLabel*>(QString::fromLatin1(name));
  }
  QLabel* readout() const { return label("simulation-angle-readout"); }
  // Press, one move straight to the end point, then release, so each drag moves by the full
  // difference between the two points.
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view.get(), to);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
  }

  // With a board type and the third value set, unlike the prompt cases, the view has a model; the
  // last field is the connected flag those cases vary.
  const SimulationViewportParameters straight{0.0, DeviceBoardType::straight, 66, true};
  std::unique_ptr<SimulationViewport3d> view;
};

TEST_F(SimulationViewport3dTest, WithoutAModelOnlyAPromptShows) {
  const struct {
    bool connected;
    const char* key;
  } cases[] = {{false, "simulation.viewport.connectToLoadModel"},
               {true, "simulation.viewport.loading"}};
  for (const auto& c : cases) {
    // Without a board type there is no model: the prompt text depends only on the connected flag,
    // and no renderer is made.
    make({0.0, std::nullopt, std::nullopt, c.connected});
    QLabel* prompt = label("simulation-connect-model-prompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->text(), testing::text(c.key));
    EXPECT_FALSE(readout()->isVisible());
    EXPECT_FALSE(
        view->findChild<QPushButton*>(QStringLiteral("simulation-top-view-button"))->isVisible());
    EXPECT_FALSE(
        view->findChild<QPushButton*>(QStringLiteral("simulation-reset-view-button"))->isVisible());
    EXPECT_EQ(view->renderer(), nullptr);
  }
}

TEST_F(SimulationViewport3dTest, AModelBringsTheReadoutAndTheViewButtons) {
  make(straight);
  EXPECT_EQ(view->modelName(), "3D_PCB1_2026-11-10");
  EXPECT_EQ(label("simulation-connect-model-prompt"), nullptr);
  EXPECT_TRUE(readout()->isVisible());
  EXPECT_EQ(readout()->text(), QStringLiteral("Yaw 45.0° · Pitch 30.0°"));
  // The readout sits 12 pixels from the top and right edges, the buttons 12 from the bottom.
  EXPECT_EQ(readout()->geometry().top(), 12);
  // QRect::right() is left + width − 1, so a 12-pixel gap to the right edge puts it at width − 13;
  // bottom() below follows the same rule.
  EXPECT_EQ(readout()->geometry().right(), view->width() - 13);
  auto* reset = view->findChild<QPushButton*>(QStringLiteral("simulation-reset-view-button"));
  auto* top = view->findChild<QPushButton*>(QStringLiteral("simulation-top-view-button"));
  EXPECT_EQ(reset->geometry().bottom(), view->height() - 13);
  EXPECT_LT(top->geometry().right(), reset->geometry().left());
}

TEST_F(SimulationViewport3dTest, DraggingTurnsTheCameraAndTheButtonsSetFixedViews) {
  make(straight);
  drag({100, 100}, {200, 100});
  // 100 pixels to the right take 0.8 radian off the yaw: π/4 − 0.8 ≈ −0.0146 rad, which the
  // readout shows in degrees as −0.8°.
  EXPECT_DOUBLE_EQ(view->orbit().yaw(), std::numbers::pi / 4 - 0.8);
  EXPECT_EQ(readout()->text(), QStringLiteral("Yaw -0.8° · Pitch 30.0°"));
  // Two drags of 390 pixels down would add far more than 180°, yet the pitch stops at 174.3°; the
  // second drag shows that the limit holds rather than wrapping.
  drag({100, 10}, {100, 400});
  drag({100, 10}, {100, 400});
  EXPECT_EQ(readout()->text(), QStringLiteral("Yaw -0.8° · Pitch 174.3°"));
  // Dragged up the same way, the pitch stops at 5.7°, as far from 0° as 174.3° is from 180°.
  drag({100, 400}, {100, 10});
  drag({100, 400}, {100, 10});
  EXPECT_EQ(readout()->text(), QStringLiteral("Yaw -0.8° · Pitch 5.7°"));

  view->findChild<QPushButton*>(QStringLiteral("simulation-top-view-button"))->click();
  EXPECT_EQ(readout()->text(), QStringLiteral("Yaw 0.0° · Pitch 90.0°"));
  view->findChild<QPushButton*>(QStringLiteral("simulation-reset-view-button"))->click();
  EXPECT_EQ(readout()->text(), QStringLiteral("Yaw 45.0° · Pitch 30.0°"));
}

TEST_F(SimulationViewport3dTest, ASecondFingerDoesNotDisturbTheDrag) {
  make(straight);
  // The test owns the device; deleting it takes it off the application's list of devices.
  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* screen = device.get();
  // Finger 1 starts the drag; finger 2 comes and goes without turning the camera, and finger 1's
  // later move turns it by the same 0.8 radian as a 100-pixel mouse drag.
  QTest::touchEvent(view.get(), screen).press(1, {100, 100});
  QTest::touchEvent(view.get(), screen).stationary(1).press(2, {300, 300});
  QTest::touchEvent(view.get(), screen).stationary(1).move(2, {400, 400});
  EXPECT_EQ(readout()->text(), QStringLiteral("Yaw 45.0° · Pitch 30.0°"));
  QTest::touchEvent(view.get(), screen).stationary(1).release(2, {400, 400});
  QTest::touchEvent(view.get(), screen).move(1, {200, 100});
  EXPECT_EQ(readout()->text(), QStringLiteral("Yaw -0.8° · Pitch 30.0°"));
  QTest::touchEvent(view.get(), screen).release(1, {200, 100});
  EXPECT_EQ(view->orbit().dragPointer(), std::nullopt);
}

TEST_F(SimulationViewport3dTest, AnEmptyAreaMakesNoRendererAndSaysLoading) {
  QWidget host;
  host.resize(300, 500);
  auto* empty = new SimulationViewport3d(straight, &host);
  // A zero width leaves no area to draw in, and the message keeps the loading text.
  empty->setGeometry(0, 0, 0, 420);
  host.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(empty->renderer(), nullptr);
  // Not even tried: on this platform a try would have failed.
  EXPECT_FALSE(empty->error().has_value());
  auto* message = empty->findChild<QLabel*>(QStringLiteral("simulation-viewport-message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), testing::text("simulation.viewport.loading"));
}

// The offscreen platform offers widgets no GL surface.
TEST_F(SimulationViewport3dTest, WithoutOpenGLTheFailureIsShownInTheView) {
  // The expected failure text belongs to this platform, so the test stops on any other.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  make(straight);
  EXPECT_EQ(view->renderer(), nullptr);
  ASSERT_TRUE(view->error().has_value());
  EXPECT_EQ(
      label("simulation-viewport-message")->text(),
      testing::text("simulation.viewport.loadFailure", {{"error", "OpenGL is not available"}}));
  // The rest of the view still works.
  EXPECT_TRUE(readout()->isVisible());
}

}  // namespace
}  // namespace vantrel
