#pragma once

#include <QFrame>
#include <QLabel>
#include <QSize>
#include <string>

namespace vantrel {

// The picture of a wizard step, scaled to fit 480 by 300 with its proportions kept and centred
// in a rounded frame; a picture that cannot be loaded is replaced by a short error text.
class StepImageFrame : public QFrame {
  Q_OBJECT

 public:
  static constexpr QSize kMaxImageSize{480, 300};

  explicit StepImageFrame(QWidget* parent = nullptr);

  // A packaged asset path ("assets/calibration_step_image/...").
  void setImage(const std::string& assetPath);
  void retranslate();

  const std::string& assetPath() const { return assetPath_; }
  bool imageLoaded() const { return loaded_; }
  QLabel* imageLabel() const { return image_; }
  QLabel* failureLabel() const { return failure_; }

 private:
  std::string assetPath_;
  bool loaded_ = false;
  QLabel* image_;
  QLabel* failure_;
};

}  // namespace vantrel
