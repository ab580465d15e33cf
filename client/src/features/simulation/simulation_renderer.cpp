#include "features/simulation/simulation_renderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPaintEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVector3D>
#include <QVector4D>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <set>
#include <tuple>

#include "features/simulation/board_model.h"
#include "features/simulation/board_model_placement.h"
#include "features/simulation/convex_footprint.h"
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
// Pixels around the car's projected corners that a redraw covers as well: the edges' smoothing
// stays within the pixels the corners fall in, one more allows for rounding.
constexpr int kFootprintMargin = 2;
// Rows of one band of the area a moved car repaints: more rows make fewer pieces for the window to
// paint and send, fewer follow the car's outline more closely.
constexpr int kFootprintBandHeight = 16;
// The kept frame is in the window's 32-bit format, so that painting it converts nothing.
constexpr QImage::Format kFrameFormat = QImage::Format_RGB32;
constexpr int kBytesPerPixel = 4;
// The kept ground is copied with its depths, so that the car is tested against the ground as in
// a whole frame.
constexpr GLbitfield kGroundBuffers =
    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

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
    : QWidget(parent), modelRoot_(std::move(modelRoot)), modelName_(std::move(modelName)) {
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
  ground_.reset();
  resolved_.reset();
  context_->doneCurrent();
}

bool SimulationRenderer::makeCurrent() {
  return context_ && context_->makeCurrent(surface_.get());
}

void SimulationRenderer::setCullsHiddenFaces(bool culls) {
  cullsHiddenFaces_ = culls;
  invalidateFrame();
}

void SimulationRenderer::setCamera(SceneVector position, SceneVector up) {
  cameraPosition_ = position;
  cameraUp_ = up;
  invalidateFrame();
}

void SimulationRenderer::setCarOffset(double x) {
  if (x == carOffset_) return;
  carOffset_ = x;
  const qreal ratio = devicePixelRatioF();
  QRegion stale;
  for (const QRect& pixels : staleArea(pixelSize())) {
    stale +=
        QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio).toAlignedRect();
  }
  update(stale);
}

void SimulationRenderer::invalidateFrame() {
  frameStale_ = true;
  footprints_.clear();
  update();
}

QImage SimulationRenderer::grabFramebuffer() {
  if (!context_) initializeGl();
  renderFrame();
  return frame_;
}

void SimulationRenderer::paintEvent(QPaintEvent* event) {
  if (!context_) initializeGl();
  renderFrame();
  QPainter painter(this);
  if (frame_.isNull()) {
    painter.fillRect(rect(), clearColor_);
    return;
  }
  // One rectangle at a time: the toolkit copies an image into a clip of many rectangles (a moved
  // car's bands) row by row and hands the rows to helper threads, whose wake-ups cost more than
  // the copy; into one rectangle it copies on this thread.
  for (const QRect& part : event->region()) {
    painter.setClipRect(part);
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

QSize SimulationRenderer::pixelSize() const {
  const qreal ratio = devicePixelRatioF();
  return {qRound(width() * ratio), qRound(height() * ratio)};
}

// What the next frame must draw (top-left origin, in pixels): nothing, the car's old and new
// places, or everything.
QRegion SimulationRenderer::staleArea(QSize pixels) {
  const QRect whole(QPoint(0, 0), pixels);
  if (frameStale_ || frame_.size() != pixels) return whole;
  if (carOffset_ == drawnCarOffset_) return {};
  const std::optional<QRegion> left = keptCarFootprint(drawnCarOffset_, pixels);
  const std::optional<QRegion> entered = keptCarFootprint(carOffset_, pixels);
  if (!left || !entered) return whole;
  return (*left | *entered) & whole;
}

void SimulationRenderer::renderFrame() {
  const QSize pixels = pixelSize();
  // The GL work goes by calls more than by pixels: the stale area's bounding rectangle is drawn
  // and read in one piece, and only the stale area itself is repainted.
  const QRegion stale = staleArea(pixels);
  const QRect area = stale.boundingRect();
  if (area.isEmpty() || !makeCurrent()) return;
  const bool wholeScene = frameStale_ || frame_.size() != pixels;
  prepareFramebuffers(pixels);
  framebuffer_->bind();
  if (sceneBuilt_ && program_) setSceneUniforms(pixels);
  if (wholeScene) {
    drawGround(pixels);
  } else {
    // The ground under the area as it was drawn, sample for sample.
    QOpenGLFramebufferObject::blitFramebuffer(framebuffer_.get(), glRect(area), ground_.get(),
                                              glRect(area), kGroundBuffers);
    framebuffer_->bind();
  }
  drawCar(area);
  framebuffer_->release();
  readBack(area);
  context_->doneCurrent();
  frameStale_ = false;
  drawnCarOffset_ = carOffset_;
  lastRenderedArea_ = stale;
  ++renderedFrameCount_;
}

void SimulationRenderer::prepareFramebuffers(QSize pixels) {
  if (framebuffer_ && framebuffer_->size() == pixels) return;
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  format.setSamples(kSamples);
  framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(pixels, format);
  // The kept ground is copied sample for sample, so it has the drawn framebuffer's samples.
  QOpenGLFramebufferObjectFormat groundFormat;
  groundFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  groundFormat.setSamples(framebuffer_->format().samples());
  ground_ = std::make_unique<QOpenGLFramebufferObject>(pixels, groundFormat);
  // Without multisampling on this system the drawn framebuffer is read itself.
  resolved_.reset();
  if (framebuffer_->format().samples() > 0) {
    resolved_ = std::make_unique<QOpenGLFramebufferObject>(pixels);
  }
  frame_ = QImage(pixels, kFrameFormat);
  frame_.setDevicePixelRatio(devicePixelRatioF());
}

// GL counts rows from the bottom.
QRect SimulationRenderer::glRect(const QRect& area) const {
  return {area.x(), framebuffer_->height() - 1 - area.bottom(), area.width(), area.height()};
}

void SimulationRenderer::readBack(const QRect& area) {
  const QRect glArea = glRect(area);
  QOpenGLFramebufferObject* source = framebuffer_.get();
  if (resolved_) {
    QOpenGLFramebufferObject::blitFramebuffer(resolved_.get(), glArea, framebuffer_.get(), glArea);
    source = resolved_.get();
  }
  const auto rowBytes = static_cast<std::size_t>(area.width()) * kBytesPerPixel;
  readBuffer_.resize(rowBytes * static_cast<std::size_t>(area.height()));
  source->bind();
  // Blue, green, red, alpha in memory is the window's own 32-bit pixel: shown without conversion.
  glReadPixels(glArea.x(), glArea.y(), glArea.width(), glArea.height(), GL_BGRA, GL_UNSIGNED_BYTE,
               readBuffer_.data());
  source->release();
  for (int row = 0; row < area.height(); ++row) {
    std::memcpy(frame_.scanLine(area.bottom() - row) + kBytesPerPixel * area.x(),
                readBuffer_.data() + rowBytes * static_cast<std::size_t>(row), rowBytes);
  }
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
  inputs_.modelMatrix = program_->uniformLocation("modelMatrix");
  inputs_.viewProjection = program_->uniformLocation("viewProjection");
  inputs_.normalMatrix = program_->uniformLocation("normalMatrix");
  inputs_.albedo = program_->uniformLocation("albedo");
  inputs_.roughness = program_->uniformLocation("roughness");
  inputs_.lightDirection = program_->uniformLocation("lightDirection");
  inputs_.lightIntensity = program_->uniformLocation("lightIntensity");
  inputs_.ambient = program_->uniformLocation("ambient");
  inputs_.cameraPosition = program_->uniformLocation("cameraPosition");
  inputs_.position = program_->attributeLocation("position");
  inputs_.normal = program_->attributeLocation("normal");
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
  std::set<std::tuple<float, float, float>> corners;
  for (const ModelMesh& part : model.meshes) {
    for (std::size_t i = 0; i + 2 < part.positions.size(); i += 3) {
      corners.emplace(part.positions[i], part.positions[i + 1], part.positions[i + 2]);
    }
  }
  carPoints_.clear();
  footprints_.clear();
  for (const auto& [x, y, z] : corners) {
    carPoints_.push_back(toQt(uprightModelPoint({x, y, z})));
  }
}

// The upright model scaled and stood where the car is; the car's own matrix turns the authored
// model upright first.
QMatrix4x4 SimulationRenderer::carPlacement(double carOffset) const {
  QMatrix4x4 matrix;
  if (!placement_) return matrix;
  matrix.translate(static_cast<float>(carOffset), static_cast<float>(placement_->y),
                   static_cast<float>(placement_->z));
  matrix.scale(static_cast<float>(placement_->scale));
  return matrix;
}

QMatrix4x4 SimulationRenderer::viewProjection(QSize pixels) const {
  QMatrix4x4 matrix;
  const float aspect = static_cast<float>(pixels.width()) / pixels.height();
  matrix.perspective(kFieldOfViewDegrees, aspect, kNearPlane, kFarPlane);
  matrix.lookAt(toQt(cameraPosition_), toQt(kSimulationCameraTarget), toQt(cameraUp_));
  return matrix;
}

// The pixels (top-left origin) the car covers at `carOffset`: around the outline of its projected
// corners, which its triangles lie within. None without a model, or when a corner is not in front
// of the camera.
std::optional<QRegion> SimulationRenderer::carFootprint(double carOffset, QSize pixels) const {
  if (carPoints_.empty() || pixels.isEmpty()) return std::nullopt;
  const QMatrix4x4 toClip = viewProjection(pixels) * carPlacement(carOffset);
  std::vector<QPointF> projected;
  projected.reserve(carPoints_.size());
  for (const QVector3D& point : carPoints_) {
    const QVector4D clip = toClip * QVector4D(point, 1.0f);
    if (clip.w() <= kNearPlane) return std::nullopt;
    projected.emplace_back((clip.x() / clip.w() + 1.0) / 2.0 * pixels.width(),
                           (1.0 - clip.y() / clip.w()) / 2.0 * pixels.height());
  }
  return convexFootprint(projected, kFootprintBandHeight, kFootprintMargin) &
         QRect(QPoint(0, 0), pixels);
}

// A move asks for the car's place in the kept frame and its new one when it is made and again when
// it is drawn, and the new place is the kept one of the next move: each is projected once.
std::optional<QRegion> SimulationRenderer::keptCarFootprint(double carOffset, QSize pixels) {
  const auto kept = std::ranges::find_if(footprints_, [&](const CarFootprint& footprint) {
    return footprint.carOffset == carOffset && footprint.pixels == pixels;
  });
  if (kept != footprints_.end()) return kept->area;
  std::erase_if(footprints_, [&](const CarFootprint& footprint) {
    return footprint.pixels != pixels ||
           (footprint.carOffset != drawnCarOffset_ && footprint.carOffset != carOffset_);
  });
  footprints_.push_back({carOffset, pixels, carFootprint(carOffset, pixels)});
  return footprints_.back().area;
}

void SimulationRenderer::setSceneUniforms(QSize pixels) {
  program_->bind();
  program_->setUniformValue(inputs_.viewProjection, viewProjection(pixels));
  program_->setUniformValue(inputs_.lightDirection, kLightPosition.normalized());
  program_->setUniformValue(inputs_.lightIntensity, kLightIntensity);
  program_->setUniformValue(inputs_.ambient, kAmbientIntensity);
  program_->setUniformValue(inputs_.cameraPosition, toQt(cameraPosition_));
  program_->release();
}

// The background, the floor and the line over the whole framebuffer, kept in `ground_`.
void SimulationRenderer::drawGround(QSize pixels) {
  glViewport(0, 0, pixels.width(), pixels.height());
  glClearColor(clearColor_.redF(), clearColor_.greenF(), clearColor_.blueF(), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (sceneBuilt_ && program_) {
    glEnable(GL_DEPTH_TEST);
    program_->bind();
    for (const auto& object : groundObjects_)
      drawObject(*object, QMatrix4x4());
    program_->release();
  }
  const QRect whole(QPoint(0, 0), pixels);
  QOpenGLFramebufferObject::blitFramebuffer(ground_.get(), whole, framebuffer_.get(), whole,
                                            kGroundBuffers);
  framebuffer_->bind();
}

// The car inside `area`, over the ground's colours and depths there as the whole frame has them.
void SimulationRenderer::drawCar(const QRect& area) {
  if (!sceneBuilt_ || !program_ || carObjects_.empty()) return;
  const QRect glArea = glRect(area);
  glViewport(0, 0, framebuffer_->width(), framebuffer_->height());
  glEnable(GL_SCISSOR_TEST);
  glScissor(glArea.x(), glArea.y(), glArea.width(), glArea.height());
  glEnable(GL_DEPTH_TEST);
  program_->bind();
  QMatrix4x4 car = carPlacement(carOffset_);
  car.rotate(-90.0f, 1.0f, 0.0f, 0.0f);
  for (const auto& object : carObjects_)
    drawObject(*object, car);
  program_->release();
  glDisable(GL_SCISSOR_TEST);
}

void SimulationRenderer::drawObject(SceneObject& object, const QMatrix4x4& model) {
  program_->setUniformValue(inputs_.modelMatrix, model);
  program_->setUniformValue(inputs_.normalMatrix, model.normalMatrix());
  program_->setUniformValue(inputs_.albedo, QVector3D(static_cast<float>(object.color().redF()),
                                                      static_cast<float>(object.color().greenF()),
                                                      static_cast<float>(object.color().blueF())));
  program_->setUniformValue(inputs_.roughness, object.roughness());
  if (cullsHiddenFaces_ && object.isClosed()) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
  object.bind();
  program_->enableAttributeArray(inputs_.position);
  program_->enableAttributeArray(inputs_.normal);
  program_->setAttributeBuffer(inputs_.position, GL_FLOAT, 0, 3, SceneObject::kStrideBytes);
  program_->setAttributeBuffer(inputs_.normal, GL_FLOAT, 3 * sizeof(float), 3,
                               SceneObject::kStrideBytes);
  glDrawArrays(GL_TRIANGLES, 0, object.vertexCount());
  program_->disableAttributeArray(inputs_.position);
  program_->disableAttributeArray(inputs_.normal);
  object.release();
}

}  // namespace vantrel
