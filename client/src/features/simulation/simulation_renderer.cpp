#include "features/simulation/simulation_renderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVector3D>
#include <cmath>
#include <exception>

#include "features/simulation/board_model.h"
#include "features/simulation/scene_object.h"
#include "features/simulation/simulation_camera.h"
#include "features/simulation/simulation_model_asset.h"
#include "shared/error_report.h"
#include "shared/errors.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

const QColor kBackground(0xB9, 0xBA, 0xB7);
const QColor kFloorColor(0xFA, 0xF7, 0xED);
const QColor kLineColor(0x05, 0x07, 0x0A);
constexpr float kFloorRoughness = 0.9f;
constexpr float kLineRoughness = 0.55f;
// The floor reaches far past the view; the line runs its whole length.
const float kFloorWidth = static_cast<float>(6.0 * std::sqrt(10.0));
const float kFloorLength = static_cast<float>(12.0 * std::sqrt(10.0));
constexpr float kFloorHeight = -0.09f;
constexpr float kLineWidth = 0.28f;
constexpr float kLineHeight = 0.018f;
constexpr float kLineCentreY = -0.055f;
const QVector3D kLightPosition(3.0f, 4.0f, 5.0f);
constexpr float kLightIntensity = 1.2f;
constexpr float kAmbientIntensity = 0.24f;
constexpr float kFieldOfViewDegrees = 42.0f;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 100.0f;
constexpr int kSamples = 4;

const char kVertexShader[] = R"(
attribute highp vec3 position;
attribute highp vec3 normal;
uniform highp mat4 modelMatrix;
uniform highp mat4 viewProjection;
uniform highp mat3 normalMatrix;
varying highp vec3 worldPosition;
varying highp vec3 worldNormal;
void main() {
  highp vec4 world = modelMatrix * vec4(position, 1.0);
  worldPosition = world.xyz;
  worldNormal = normalMatrix * normal;
  gl_Position = viewProjection * world;
}
)";

// Lambert with a roughness-driven highlight, a white directional light and white ambient light.
const char kFragmentShader[] = R"(
uniform highp vec3 albedo;
uniform highp float roughness;
uniform highp vec3 lightDirection;
uniform highp float lightIntensity;
uniform highp float ambient;
uniform highp vec3 cameraPosition;
varying highp vec3 worldPosition;
varying highp vec3 worldNormal;
void main() {
  highp vec3 n = normalize(worldNormal);
  highp vec3 v = normalize(cameraPosition - worldPosition);
  if (dot(n, v) < 0.0) n = -n;
  highp float diffuse = max(dot(n, lightDirection), 0.0);
  highp vec3 h = normalize(lightDirection + v);
  highp float r4 = max(roughness * roughness * roughness * roughness, 0.0005);
  highp float shininess = 2.0 / r4 - 2.0;
  highp float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), shininess) : 0.0;
  specular *= (1.0 - roughness) * 0.3;
  highp vec3 color = albedo * (ambient + lightIntensity * diffuse) + vec3(specular);
  gl_FragColor = vec4(min(color, vec3(1.0)), 1.0);
}
)";

QVector3D toQt(SceneVector v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

std::unique_ptr<SceneObject> floorObject() {
  const float x = kFloorWidth / 2;
  const float z = kFloorLength / 2;
  const float y = kFloorHeight;
  const std::vector<float> positions{-x, y, z, x, y, z, x, y, -z, -x, y, z, x, y, -z, -x, y, -z};
  std::vector<float> normals;
  for (int i = 0; i < 6; ++i)
    normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
  return std::make_unique<SceneObject>(positions, normals, kFloorColor, kFloorRoughness);
}

std::unique_ptr<SceneObject> lineObject() {
  const float min[3] = {-kLineWidth / 2, kLineCentreY - kLineHeight / 2, -kFloorLength / 2};
  const float max[3] = {kLineWidth / 2, kLineCentreY + kLineHeight / 2, kFloorLength / 2};
  std::vector<float> positions;
  std::vector<float> normals;
  appendBox(positions, normals, min, max);
  return std::make_unique<SceneObject>(positions, normals, kLineColor, kLineRoughness);
}

}  // namespace

SimulationRenderer* SimulationRenderer::create(QString modelRoot, QString modelName, QSize size,
                                               QWidget* parent) {
  // Without a usable OpenGL the view would stay blank. The platforms that draw windows into
  // memory are taken as having none even when they can make a context.
  const QString platform = QGuiApplication::platformName();
  QOpenGLContext probe;
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
      !probe.create()) {
    throw StateError("OpenGL is not available");
  }
  return new SimulationRenderer(std::move(modelRoot), std::move(modelName), size, parent);
}

SimulationRenderer::SimulationRenderer(QString modelRoot, QString modelName, QSize size,
                                       QWidget* parent)
    : QWidget(parent),
      modelRoot_(std::move(modelRoot)),
      modelName_(std::move(modelName)),
      createdSize_(size) {
  setObjectName(QStringLiteral("simulation-renderer"));
  // Every paint covers the whole area with the frame (or the clear colour before there is one).
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(size);
  const SceneVector start =
      simulationCameraPosition(kSimulationInitialYaw, kSimulationInitialPitch);
  setCamera(start, simulationCameraUp(kSimulationInitialYaw, kSimulationInitialPitch));
}

SimulationRenderer::~SimulationRenderer() {
  releaseGl();
}

void SimulationRenderer::releaseGl() {
  if (!makeCurrent()) return;
  groundObjects_.clear();
  carObjects_.clear();
  program_.reset();
  framebuffer_.reset();
  context_->doneCurrent();
}

bool SimulationRenderer::makeCurrent() {
  return context_ && context_->makeCurrent(surface_.get());
}

void SimulationRenderer::setCamera(SceneVector position, SceneVector up) {
  cameraPosition_ = position;
  cameraUp_ = up;
  invalidateFrame();
}

void SimulationRenderer::setCarOffset(double x) {
  if (x == carOffset_) return;
  carOffset_ = x;
  invalidateFrame();
}

void SimulationRenderer::invalidateFrame() {
  frameStale_ = true;
  update();
}

QImage SimulationRenderer::grabFramebuffer() {
  if (!context_) initializeGl();
  renderFrame();
  return frame_;
}

void SimulationRenderer::paintEvent(QPaintEvent*) {
  if (!context_) initializeGl();
  renderFrame();
  QPainter painter(this);
  if (frame_.isNull()) {
    painter.fillRect(rect(), clearColor_);
  } else {
    painter.drawImage(QPoint(0, 0), frame_);
  }
}

void SimulationRenderer::initializeGl() {
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(QSurfaceFormat::defaultFormat());
  surface_ = std::make_unique<QOffscreenSurface>();
  std::optional<QString> failure;
  if (context_->create()) {
    surface_->setFormat(context_->format());
    surface_->create();
  }
  if (!makeCurrent()) {
    failure = QStringLiteral("OpenGL is not available");
  } else {
    initializeOpenGLFunctions();
    try {
      setupScene();
    } catch (...) {
      failure = toQString(describeError(std::current_exception()));
    }
    context_->doneCurrent();
  }
  // The view replaces this widget on failure, which must not happen inside its own paint.
  QMetaObject::invokeMethod(
      this,
      [this, failure] {
        if (failure) {
          emit sceneFailed(*failure);
          return;
        }
        ready_ = true;
        emit ready();
      },
      Qt::QueuedConnection);
}

void SimulationRenderer::renderFrame() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
  if (!frameStale_ && frame_.size() == pixels) return;
  if (pixels.isEmpty() || !makeCurrent()) return;
  if (!framebuffer_ || framebuffer_->size() != pixels) {
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setSamples(kSamples);
    framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(pixels, format);
  }
  framebuffer_->bind();
  drawScene(pixels);
  framebuffer_->release();
  frame_ = framebuffer_->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  frame_.setDevicePixelRatio(ratio);
  context_->doneCurrent();
  frameStale_ = false;
  ++renderedFrameCount_;
}

void SimulationRenderer::setupScene() {
  if (modelName_.isEmpty()) return;
  clearColor_ = kBackground;

  program_ = std::make_unique<QOpenGLShaderProgram>();
  if (!program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
      !program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) ||
      !program_->link()) {
    throw StateError("OpenGL shader failed: " + program_->log().toStdString());
  }
  groundObjects_.push_back(floorObject());
  groundObjects_.push_back(lineObject());
  sceneBuilt_ = true;

  const std::string name = modelName_.toStdString();
  const QString material = readText(modelRoot_ + toQString(simulationModelMaterialPath(name)));
  const QString mesh = readText(modelRoot_ + toQString(simulationModelMeshPath(name)));
  const BoardModel model = loadBoardModel(material.toStdString(), mesh.toStdString());
  const BoardModelPlacement placement = placeBoardModel(model);
  for (const ModelMesh& part : model.meshes) {
    const QColor color =
        QColor::fromRgbF(part.material.red, part.material.green, part.material.blue);
    carObjects_.push_back(std::make_unique<SceneObject>(part.positions, part.normals, color,
                                                        part.material.roughness));
  }
  placement_ = placement;
}

QMatrix4x4 SimulationRenderer::carMatrix() const {
  QMatrix4x4 matrix;
  if (!placement_) return matrix;
  matrix.translate(static_cast<float>(carOffset_), static_cast<float>(placement_->y),
                   static_cast<float>(placement_->z));
  matrix.scale(static_cast<float>(placement_->scale));
  matrix.rotate(-90.0f, 1.0f, 0.0f, 0.0f);
  return matrix;
}

void SimulationRenderer::drawScene(QSize pixelSize) {
  glViewport(0, 0, pixelSize.width(), pixelSize.height());
  glClearColor(clearColor_.redF(), clearColor_.greenF(), clearColor_.blueF(), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!sceneBuilt_ || !program_) return;
  glEnable(GL_DEPTH_TEST);

  QMatrix4x4 viewProjection;
  const float aspect = static_cast<float>(pixelSize.width()) / pixelSize.height();
  viewProjection.perspective(kFieldOfViewDegrees, aspect, kNearPlane, kFarPlane);
  viewProjection.lookAt(toQt(cameraPosition_), toQt(kSimulationCameraTarget), toQt(cameraUp_));

  program_->bind();
  program_->setUniformValue("lightDirection", kLightPosition.normalized());
  program_->setUniformValue("lightIntensity", kLightIntensity);
  program_->setUniformValue("ambient", kAmbientIntensity);
  program_->setUniformValue("cameraPosition", toQt(cameraPosition_));
  for (const auto& object : groundObjects_)
    drawObject(*object, viewProjection, QMatrix4x4());
  const QMatrix4x4 car = carMatrix();
  for (const auto& object : carObjects_)
    drawObject(*object, viewProjection, car);
  program_->release();
}

void SimulationRenderer::drawObject(SceneObject& object, const QMatrix4x4& viewProjection,
                                    const QMatrix4x4& model) {
  program_->setUniformValue("modelMatrix", model);
  program_->setUniformValue("viewProjection", viewProjection);
  program_->setUniformValue("normalMatrix", model.normalMatrix());
  program_->setUniformValue("albedo", QVector3D(static_cast<float>(object.color().redF()),
                                                static_cast<float>(object.color().greenF()),
                                                static_cast<float>(object.color().blueF())));
  program_->setUniformValue("roughness", object.roughness());
  object.bind();
  program_->enableAttributeArray("position");
  program_->enableAttributeArray("normal");
  program_->setAttributeBuffer("position", GL_FLOAT, 0, 3, SceneObject::kStrideBytes);
  program_->setAttributeBuffer("normal", GL_FLOAT, 3 * sizeof(float), 3, SceneObject::kStrideBytes);
  glDrawArrays(GL_TRIANGLES, 0, object.vertexCount());
  program_->disableAttributeArray("position");
  program_->disableAttributeArray("normal");
  object.release();
}

}  // namespace vantrel
