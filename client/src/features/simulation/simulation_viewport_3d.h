#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "features/device_session/device_board_type.h"
#include "features/simulation/simulation_orbit.h"

class QLabel;
class QTouchEvent;

namespace vantrel {

class AppButton;
class SimulationRenderer;

struct SimulationViewportParameters {
  // The car's lateral position in scene units.
  double carOffset = 0.0;
  std::optional<DeviceBoardType> boardType;
  // The raw hardware version byte.
  std::optional<int> hardwareVersion;
  bool connected = false;
};

// The 3D view of the simulation page: the connected board's model over a line, moved sideways by
// the car offset, with a camera the user orbits by dragging, a readout of the camera angles and
// buttons for the top view and the starting view. Without an identified board it shows a prompt.
class SimulationViewport3d : public QWidget {
  Q_OBJECT

 public:
  // The packaged models.
  static inline const QString kPackagedModelRoot = QStringLiteral(":/");

  explicit SimulationViewport3d(SimulationViewportParameters parameters, QWidget* parent = nullptr);
  ~SimulationViewport3d() override;

  // New parameters: a different model discards the renderer, a new car offset moves the car.
  void setParameters(const SimulationViewportParameters& parameters);
  const SimulationViewportParameters& parameters() const { return parameters_; }
  // The folder that holds "assets/models/..."; changing it rebuilds the scene.
  void setModelRoot(const QString& root);

  std::optional<std::string> modelName() const;
  SimulationRenderer* renderer() const;
  bool isRendererReady() const { return ready_; }
  const std::optional<QString>& error() const { return error_; }
  const SimulationOrbit& orbit() const { return orbit_; }
  QString angleReadout() const;

  void resetView();
  void topView();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void handleTouch(QTouchEvent* event);
  void syncRenderer();
  void initRenderer(QSize size);
  void discardRenderer();
  void updateCamera();
  void updateCarOffset();
  void rebuild();
  void arrange();
  QRect rendererArea() const;

  SimulationViewportParameters parameters_;
  QString modelRoot_ = kPackagedModelRoot;
  QPointer<SimulationRenderer> renderer_;
  std::optional<QString> error_;
  bool ready_ = false;
  SimulationOrbit orbit_;

  QWidget* body_;
  QLabel* message_;
  QWidget* frame_;
  QLabel* readout_;
  AppButton* topViewButton_;
  AppButton* resetViewButton_;
};

}  // namespace vantrel
