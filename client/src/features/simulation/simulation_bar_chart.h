#pragma once

#include <QWidget>
#include <array>

class QVariantAnimation;

namespace vantrel {

// The eight channel values as bars on a fixed 0..255 scale, each labelled with its value; a
// change of values glides there over 150 ms.
class SimulationBarChart : public QWidget {
  Q_OBJECT

 public:
  using Values = std::array<int, 8>;
  static constexpr int kHeight = 260;
  static constexpr int kMaxValue = 255;
  static constexpr int kAxisLabelWidth = 32;
  static constexpr int kChannelLabelHeight = 28;
  static constexpr int kBarWidth = 18;
  static constexpr int kAnimationMs = 150;

  explicit SimulationBarChart(QWidget* parent = nullptr);

  void setValues(const Values& values);
  // The values the bars are heading to.
  const Values& values() const { return target_; }
  // Where the top of each bar is drawn, in widget coordinates, once the animation has ended.
  QRectF barRect(int channel) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF plotArea() const;
  double channelCentreX(int channel) const;
  QRectF barRectFor(int channel, double value) const;

  Values target_{};
  std::array<double, 8> from_{};
  std::array<double, 8> shown_{};
  QVariantAnimation* animation_;
};

}  // namespace vantrel
