#pragma once

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QRegion>
#include <QVector3D>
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
// model standing over it. The scene is built once it is first shown (setupScene) and from then on
// only the car's x position, the camera and the size change; a new size keeps the GL context and
// the scene and draws a whole frame at that size.
//
// The scene is drawn with OpenGL into an offscreen framebuffer, and the finished frame is shown
// as an image: a GL widget would make Qt compose the whole window through OpenGL from then on,
// which with software GL costs more than the scene itself. A frame is drawn again only when the
// car or the camera moved or the size changed; every other repaint shows the kept frame. When
// only the car moved, only the area it left and the area it entered are drawn, read back and
// repainted: nothing else in the scene depends on the car, and the ground under it is copied from
// the last whole frame instead of being drawn again. GL draws and reads the rectangle round those
// areas in one piece (its cost goes by calls more than by pixels), while the window repaints only
// bands round the outline of the car's corners, which seen at a slant cover much less.
class SimulationRenderer : public QWidget, protected QOpenGLFunctions {
  Q_OBJECT

 public:
  // `modelRoot` holds "assets/models/<name>.mtl" and ".obj" (":/" for the packaged ones).
  // Throws StateError when this system cannot draw with OpenGL at all.
  static SimulationRenderer* create(QString modelRoot, QString modelName, QSize size,
                                    QWidget* parent);
  ~SimulationRenderer() override;

  bool isReady() const { return ready_; }
  bool hasScene() const { return sceneBuilt_; }
  bool hasCarModel() const { return placement_.has_value(); }
  double carOffset() const { return carOffset_; }

  // Whether the triangles of closed parts that face away from the eye are left out (the default).
  // They are hidden behind the others, so the frames are the same either way.
  void setCullsHiddenFaces(bool culls);
  void setCamera(SceneVector position, SceneVector up);
  void setCarOffset(double x);
  // The frame as shown, drawn first when it is out of date; null before the GL setup ran.
  QImage grabFramebuffer();
  // How many frames were drawn with GL, and the area (in pixels) the last one repainted.
  int renderedFrameCount() const { return renderedFrameCount_; }
  const QRegion& lastRenderedArea() const { return lastRenderedArea_; }

 signals:
  // The GL surface exists and the scene setup has run.
  void ready();
  // The scene could not be built; the text says why.
  void sceneFailed(const QString& error);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SimulationRenderer(QString modelRoot, QString modelName, QSize size, QWidget* parent);

  // Where the shader program takes its inputs.
  struct ShaderInputs {
    int modelMatrix = -1;
    int viewProjection = -1;
    int normalMatrix = -1;
    int albedo = -1;
    int roughness = -1;
    int lightDirection = -1;
    int lightIntensity = -1;
    int ambient = -1;
    int cameraPosition = -1;
    int position = -1;
    int normal = -1;
  };

  void initializeGl();
  bool makeCurrent();
  QSize pixelSize() const;
  void invalidateFrame();
  void renderFrame();
  QRegion staleArea(QSize pixels);
  void prepareFramebuffers(QSize pixels);
  QRect glRect(const QRect& area) const;
  void setSceneUniforms(QSize pixels);
  void drawGround(QSize pixels);
  void drawCar(const QRect& area);
  void readBack(const QRect& area);
  void setupScene();
  void drawObject(SceneObject& object, const QMatrix4x4& model);
  QMatrix4x4 viewProjection(QSize pixels) const;
  QMatrix4x4 carPlacement(double carOffset) const;
  std::optional<QRegion> carFootprint(double carOffset, QSize pixels) const;
  std::optional<QRegion> keptCarFootprint(double carOffset, QSize pixels);
  void releaseGl();

  QString modelRoot_;
  QString modelName_;
  bool ready_ = false;
  bool sceneBuilt_ = false;
  QColor clearColor_ = Qt::white;
  SceneVector cameraPosition_;
  SceneVector cameraUp_{0.0, 1.0, 0.0};
  double carOffset_ = 0.0;
  bool cullsHiddenFaces_ = true;
  // The car offset of the kept frame.
  double drawnCarOffset_ = 0.0;
  std::optional<BoardModelPlacement> placement_;
  // The corners of the upright model's triangles, each once, before it is placed.
  std::vector<QVector3D> carPoints_;
  // The car's footprints at the kept frame's offset and at the latest one, while the view stays.
  struct CarFootprint {
    double carOffset;
    QSize pixels;
    std::optional<QRegion> area;
  };
  std::vector<CarFootprint> footprints_;

  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
  // Drawn into multisampled when the system can, then resolved into a plain one to be read.
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer_;
  std::unique_ptr<QOpenGLFramebufferObject> resolved_;
  // The ground as last drawn (everything but the car), with the drawn framebuffer's samples: a
  // frame in which only the car moved copies it under the car's old and new places.
  std::unique_ptr<QOpenGLFramebufferObject> ground_;
  QImage frame_;
  // The pixels of one read, bottom row first, kept between frames.
  std::vector<uchar> readBuffer_;
  bool frameStale_ = true;
  int renderedFrameCount_ = 0;
  QRegion lastRenderedArea_;
  std::unique_ptr<QOpenGLShaderProgram> program_;
  ShaderInputs inputs_;
  std::vector<std::unique_ptr<SceneObject>> groundObjects_;
  std::vector<std::unique_ptr<SceneObject>> carObjects_;
};

}  // namespace vantrel
