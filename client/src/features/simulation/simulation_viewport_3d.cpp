/*
 * Lays out the 3D view of the simulation page: a rounded body holding the GL renderer and a
 * message label, a frame above them that masks the view's square corners and draws the border, an
 * angle readout, and top-view and reset buttons. rebuild is the central step: syncRenderer makes a
 * renderer once there is a model name, the widget is shown and the area is not empty, then the
 * message, the visibility and the layout are worked out again from parameters_, error_ and
 * renderer_. A failed create or a sceneFailed signal stores its text in error_, which hides the
 * renderer and shows the failure. setParameters hands a new car offset straight to the renderer,
 * rebuilds only when the board type, the hardware version or the connection changed, and discards
 * the renderer only when the model name changed. Mouse and touch drags go to orbit_, whose yaw and
 * pitch set the camera and the readout.
 */
#include "features/simulation/simulation_viewport_3d.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <exception>

#include "features/simulation/simulation_model_asset.h"
#include "features/simulation/simulation_renderer.h"
#include "shared/error_report.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

// The corner radius of the body and the frame's mask; the frame skips repaints lying more than
// this plus 1 pixel inside the edges.
constexpr int kBodyRadius = 12;
constexpr int kReadoutRadius = 8;
constexpr int kOverlayInset = 12;
// The mouse; touch points take their own ids shifted past it.
constexpr SimulationOrbit::PointerId kMousePointer = 0;

// Inset by half a pixel so the 1-pixel border drawn along this path lies on pixel centres inside
// the rect.
QPainterPath bodyShape(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kBodyRadius, kBodyRadius);
  return path;
}

// The rounded box behind everything.
class ViewportBody : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(bodyShape(rect()), theme::colors().surface);
  }
};

// Drawn over the GL view: rounds its corners off in the card's colour and draws the border.
class ViewportFrame : public QWidget {
 public:
  explicit ViewportFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // An example of the early return: a 300x200 frame with edge 13 keeps the inner rect from (13,13)
  // to (286,186), so a repaint of (100,50) 40x30 lies inside it and paints nothing.
  void paintEvent(QPaintEvent* event) override {
    // The view below repaints where the car moved, mostly away from the corners and the border.
    const int edge = kBodyRadius + 1;
    if (rect().adjusted(edge, edge, -edge, -edge).contains(event->rect())) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(rect());
    const QPainterPath inside = bodyShape(rect());
    // The area between the rect and the rounded shape is filled in the card colour, covering the
    // GL view's square corners.
    painter.fillPath(outside.subtracted(inside), theme::colors().surface);
    painter.setPen(QPen(theme::colors().outlineVariant, 1));
    painter.drawPath(inside);
  }
};

}  // namespace

SimulationViewport3d::SimulationViewport3d(SimulationViewportParameters parameters, QWidget* parent)
    : QWidget(parent),
      parameters_(std::move(parameters)),
      // Stacked bottom to top in the order they are made: the body (with the GL view in it),
      // the frame over the view's corners, the readout and the buttons.
      body_(new ViewportBody(this)),
      message_(new QLabel(body_)),
      frame_(new ViewportFrame(this)),
      readout_(new QLabel(this)),
      topViewButton_(new AppButton(ButtonKind::tonal, AppIcon::cropFree, QString(), this)),
      resetViewButton_(new AppButton(ButtonKind::tonal, AppIcon::threeDRotation, QString(), this)) {
  setObjectName(QStringLiteral("simulation-viewport"));
  setAttribute(Qt::WA_AcceptTouchEvents);
  // The body lets the mouse through so presses reach this widget, where the orbit handles them.
  body_->setAttribute(Qt::WA_TransparentForMouseEvents);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setProperty("role", "description");
  message_->setFont(theme::font(theme::TextRole::body));
  readout_->setObjectName(QStringLiteral("simulation-angle-readout"));
  readout_->setAttribute(Qt::WA_TransparentForMouseEvents);
  readout_->setFont(theme::font(theme::TextRole::label));
  readout_->setStyleSheet(
      QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; padding: 4px 8px; }")
          .arg(theme::css(theme::withOpacity(theme::colors().surface, 0.9)),
               theme::css(theme::colors().onSurface))
          .arg(kReadoutRadius));
  topViewButton_->setObjectName(QStringLiteral("simulation-top-view-button"));
  resetViewButton_->setObjectName(QStringLiteral("simulation-reset-view-button"));
  connect(topViewButton_, &QPushButton::clicked, this, &SimulationViewport3d::topView);
  connect(resetViewButton_, &QPushButton::clicked, this, &SimulationViewport3d::resetView);
  rebuild();
}

// The renderer is a child and goes with the view.
SimulationViewport3d::~SimulationViewport3d() = default;

SimulationRenderer* SimulationViewport3d::renderer() const {
  return renderer_;
}

std::optional<std::string> SimulationViewport3d::modelName() const {
  return simulationModelAssetName(parameters_.boardType, parameters_.hardwareVersion);
}

QString SimulationViewport3d::angleReadout() const {
  return toQString(simulationAngleReadout(orbit_.yaw(), orbit_.pitch()));
}

void SimulationViewport3d::setParameters(const SimulationViewportParameters& parameters) {
  // The old parameters are kept so they can be compared once the new ones are in place.
  const SimulationViewportParameters old = parameters_;
  parameters_ = parameters;
  // The offset is passed on before the early return, so a change with only a new sample still
  // moves the car.
  if (old.carOffset != parameters_.carOffset) updateCarOffset();
  // A new sample moves the car and nothing else.
  if (old.boardType == parameters_.boardType &&
      old.hardwareVersion == parameters_.hardwareVersion &&
      old.connected == parameters_.connected) {
    return;
  }
  // A new connection state or version that maps to the same model name keeps the renderer and its
  // scene; rebuild only updates the overlay.
  if (simulationModelAssetName(old.boardType, old.hardwareVersion) != modelName()) {
    discardRenderer();
  }
  rebuild();
}

void SimulationViewport3d::setModelRoot(const QString& root) {
  modelRoot_ = root;
  discardRenderer();
  rebuild();
}

// The GL view sits one pixel inside the body on each side, under the 1-pixel border the frame
// draws.
QRect SimulationViewport3d::rendererArea() const {
  return body_->rect().adjusted(1, 1, -1, -1);
}

void SimulationViewport3d::syncRenderer() {
  // Until it is shown the view has no size of its own yet; showing it runs this again.
  if (!modelName() || !isVisible()) return;
  const QSize size = rendererArea().size();
  if (size.width() <= 0 || size.height() <= 0) return;
  // A renderer follows the view's size itself (arrange), keeping its GL context and scene.
  if (renderer_) return;
  // A failed create leaves renderer_ null, so each later rebuild clears the error and tries again.
  error_.reset();
  ready_ = false;
  initRenderer(size);
}

void SimulationViewport3d::initRenderer(QSize size) {
  // Per its declaration create throws StateError when OpenGL cannot draw here; any exception is
  // turned into text in error_ and shown by rebuild.
  try {
    renderer_ = SimulationRenderer::create(modelRoot_, toQString(*modelName()), size, body_);
  } catch (...) {
    error_ = toQString(describeError(std::current_exception()));
    return;
  }
  renderer_->setAttribute(Qt::WA_TransparentForMouseEvents);
  renderer_->setGeometry(rendererArea());
  // Both signals rebuild so the message and the renderer's visibility follow the renderer's state.
  connect(renderer_, &SimulationRenderer::ready, this, [this] {
    ready_ = true;
    rebuild();
  });
  connect(renderer_, &SimulationRenderer::sceneFailed, this, [this](const QString& error) {
    error_ = error;
    rebuild();
  });
  // Earlier camera and offset changes had no renderer to go to, so the new one gets the current
  // ones at once.
  updateCamera();
  updateCarOffset();
}

// The error and ready state are cleared even without a renderer, so the next syncRenderer starts
// afresh.
void SimulationViewport3d::discardRenderer() {
  error_.reset();
  ready_ = false;
  if (!renderer_) return;
  // Hidden at once, freed once the event that led here has been handled.
  renderer_->hide();
  // A late ready or sceneFailed from this renderer would otherwise change error_ or rebuild for a
  // renderer no longer in use.
  renderer_->disconnect(this);
  renderer_->deleteLater();
  renderer_ = nullptr;
}

void SimulationViewport3d::updateCamera() {
  if (!renderer_) return;
  renderer_->setCamera(simulationCameraPosition(orbit_.yaw(), orbit_.pitch()),
                       simulationCameraUp(orbit_.yaw(), orbit_.pitch()));
}

void SimulationViewport3d::updateCarOffset() {
  if (renderer_) renderer_->setCarOffset(parameters_.carOffset);
}

// rebuild refreshes the readout text and its place for the new angles.
void SimulationViewport3d::resetView() {
  orbit_.resetView();
  updateCamera();
  rebuild();
}

void SimulationViewport3d::topView() {
  orbit_.topView();
  updateCamera();
  rebuild();
}

void SimulationViewport3d::rebuild() {
  syncRenderer();
  const bool hasModel = modelName().has_value();
  QString message;
  // Without a model name the prompt depends on the connection: connected reads as loading,
  // disconnected asks to connect.
  if (!hasModel) {
    message = uiTr(parameters_.connected ? "simulation.viewport.loading"
                                         : "simulation.viewport.connectToLoadModel");
  } else if (error_) {
    message = uiTr("simulation.viewport.loadFailure", {{"error", error_->toStdString()}});
  } else if (!renderer_) {
    message = uiTr("simulation.viewport.loading");
  }
  // The label's object name switches between the model prompt and the viewport message with
  // hasModel.
  message_->setObjectName(hasModel ? QStringLiteral("simulation-viewport-message")
                                   : QStringLiteral("simulation-connect-model-prompt"));
  message_->setText(message);
  message_->setVisible(!message.isEmpty());
  // A renderer that failed stays in place but hidden behind the error message.
  if (renderer_) renderer_->setVisible(!error_);

  readout_->setText(angleReadout());
  readout_->setVisible(hasModel);
  // The labels are set on each rebuild, so a language change reaches them.
  topViewButton_->setLabel(uiTr("simulation.viewport.topView"));
  resetViewButton_->setLabel(uiTr("simulation.viewport.resetView"));
  topViewButton_->setVisible(hasModel);
  resetViewButton_->setVisible(hasModel);
  arrange();
}

void SimulationViewport3d::arrange() {
  body_->setGeometry(rect());
  frame_->setGeometry(rect());
  message_->setGeometry(rendererArea().adjusted(theme::kSpaceXl, 0, -theme::kSpaceXl, 0));
  if (renderer_) renderer_->setGeometry(rendererArea());
  readout_->adjustSize();
  // The readout keeps to the top-right corner: width 400 and a 90-pixel readout put it at x
  // 400-12-90 = 298, y 12.
  readout_->move(width() - kOverlayInset - readout_->width(), kOverlayInset);
  const QSize reset = resetViewButton_->sizeHint();
  const QSize top = topViewButton_->sizeHint();
  resetViewButton_->setGeometry(width() - kOverlayInset - reset.width(),
                                height() - kOverlayInset - reset.height(), reset.width(),
                                reset.height());
  // The top-view button sits left of the reset button, kSpaceS apart, both kOverlayInset from the
  // bottom.
  topViewButton_->setGeometry(resetViewButton_->x() - theme::kSpaceS - top.width(),
                              height() - kOverlayInset - top.height(), top.width(), top.height());
}

void SimulationViewport3d::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // arrange first gives the body its new size, so syncRenderer in rebuild measures the new
  // rendererArea.
  arrange();
  rebuild();
}

void SimulationViewport3d::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  rebuild();
}

void SimulationViewport3d::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) rebuild();
  QWidget::changeEvent(event);
}

void SimulationViewport3d::mousePressEvent(QMouseEvent* event) {
  // Mouse events Qt makes from touch are skipped, since handleTouch already drives the orbit from
  // the same touch.
  if (event->source() != Qt::MouseEventNotSynthesized) return;
  orbit_.pointerDown(kMousePointer, {event->position().x(), event->position().y()});
}

void SimulationViewport3d::mouseMoveEvent(QMouseEvent* event) {
  if (event->source() != Qt::MouseEventNotSynthesized) return;
  // pointerMove reports whether the view turned; only then are the camera, the readout and its
  // place updated.
  if (orbit_.pointerMove(kMousePointer, {event->position().x(), event->position().y()})) {
    updateCamera();
    readout_->setText(angleReadout());
    arrange();
  }
}

void SimulationViewport3d::mouseReleaseEvent(QMouseEvent* event) {
  if (event->source() != Qt::MouseEventNotSynthesized) return;
  orbit_.pointerEnd(kMousePointer);
}

bool SimulationViewport3d::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      handleTouch(static_cast<QTouchEvent*>(event));
      // Touch events are taken here and reported as handled, so QWidget::event never sees them.
      return true;
    default:
      return QWidget::event(event);
  }
}

void SimulationViewport3d::handleTouch(QTouchEvent* event) {
  // Accepting the touch keeps Qt sending this touch sequence's later events to this widget.
  event->accept();
  if (event->type() == QEvent::TouchCancel) {
    // A cancelled touch ends a drag by touch; a mouse drag goes on.
    const auto dragging = orbit_.dragPointer();
    if (dragging && *dragging != kMousePointer) orbit_.pointerEnd(*dragging);
    return;
  }
  bool moved = false;
  for (const QEventPoint& point : event->points()) {
    // Touch point id 0 becomes pointer 1, id 1 becomes 2, and so on, so no touch shares the
    // mouse's pointer 0.
    const SimulationOrbit::PointerId pointer = kMousePointer + 1 + point.id();
    const SimulationOrbit::Point position{point.position().x(), point.position().y()};
    switch (point.state()) {
      case QEventPoint::Pressed:
        orbit_.pointerDown(pointer, position);
        break;
      case QEventPoint::Updated:
        // pointerMove runs for every point before the OR, and any one moving is enough to update
        // the camera.
        moved = orbit_.pointerMove(pointer, position) || moved;
        break;
      case QEventPoint::Released:
        orbit_.pointerEnd(pointer);
        break;
      default:
        break;
    }
  }
  if (moved) {
    updateCamera();
    readout_->setText(angleReadout());
    arrange();
  }
}

}  // namespace vantrel
