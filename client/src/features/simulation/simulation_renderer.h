#pragma once

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "features/simulation/board_model_placement.h"
#include "features/simulation/scene_vector.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace vantrel {

class SceneObject;

// The 3D view of the simulation page: a pale floor, a long black line along z and the board
// model standing over it. It is made for one size; the scene is built once it is first shown
// (setupScene) and from then on only the car's x position and the camera change.
//
// The scene is drawn with OpenGL into an offscreen framebuffer, and the finished frame is shown
// as an image: a GL widget would make Qt compose the whole window through OpenGL from then on,
// which with software GL costs more than the scene itself. A frame is drawn again only when the
// car or the camera moved or the size changed; every other repaint shows the kept frame.
class SimulationRenderer : public QWidget, protected QOpenGLFunctions {
  Q_OBJECT

 public:
  // `modelRoot` holds "assets/models/<name>.mtl" and ".obj" (":/" for the packaged ones).
  // Throws StateError when this system cannot draw with OpenGL at all.
  static SimulationRenderer* create(QString modelRoot, QString modelName, QSize size,
                                    QWidget* parent);
  ~SimulationRenderer() override;

  QSize createdSize() const { return createdSize_; }
  bool isReady() const { return ready_; }
  bool hasScene() const { return sceneBuilt_; }
  bool hasCarModel() const { return placement_.has_value(); }
  double carOffset() const { return carOffset_; }

  void setCamera(SceneVector position, SceneVector up);
  void setCarOffset(double x);
  // The frame as shown, drawn first when it is out of date; null before the GL setup ran.
  QImage grabFramebuffer();
  // How many frames were drawn with GL.
  int renderedFrameCount() const { return renderedFrameCount_; }

 signals:
  // The GL surface exists and the scene setup has run.
  void ready();
  // The scene could not be built; the text says why.
  void sceneFailed(const QString& error);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SimulationRenderer(QString modelRoot, QString modelName, QSize size, QWidget* parent);

  void initializeGl();
  bool makeCurrent();
  void invalidateFrame();
  void renderFrame();
  void drawScene(QSize pixelSize);
  void setupScene();
  void drawObject(SceneObject& object, const QMatrix4x4& viewProjection, const QMatrix4x4& model);
  QMatrix4x4 carMatrix() const;
  void releaseGl();

  QString modelRoot_;
  QString modelName_;
  QSize createdSize_;
  bool ready_ = false;
  bool sceneBuilt_ = false;
  QColor clearColor_ = Qt::white;
  SceneVector cameraPosition_;
  SceneVector cameraUp_{0.0, 1.0, 0.0};
  double carOffset_ = 0.0;
  std::optional<BoardModelPlacement> placement_;

  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer_;
  QImage frame_;
  bool frameStale_ = true;
  int renderedFrameCount_ = 0;
  std::unique_ptr<QOpenGLShaderProgram> program_;
  std::vector<std::unique_ptr<SceneObject>> groundObjects_;
  std::vector<std::unique_ptr<SceneObject>> carObjects_;
};

}  // namespace vantrel
