#pragma once

#include <QFrame>
#include <QLabel>

namespace vantrel {

class SensorChannelTile;

// One line of a channel card: the label at the left, the value in semi-bold at the right.
class CalibrationValueRow : public QWidget {
  Q_OBJECT

 public:
  explicit CalibrationValueRow(QWidget* parent = nullptr);

  void setContent(const QString& label, int value);

  QLabel* labelWidget() const { return label_; }
  QLabel* valueWidget() const { return value_; }

 private:
  QLabel* label_;
  QLabel* value_;
};

// The stored values of one channel: its tile, then its background and line values.
class CalibrationChannelCard : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 144;

  // `channel` counts from 1.
  explicit CalibrationChannelCard(int channel, QWidget* parent = nullptr);

  // Also sets the texts of the current language.
  void setValues(int background, int line);

  SensorChannelTile* tile() const { return tile_; }
  CalibrationValueRow* backgroundRow() const { return background_; }
  CalibrationValueRow* lineRow() const { return line_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SensorChannelTile* tile_;
  CalibrationValueRow* background_;
  CalibrationValueRow* line_;
};

}  // namespace vantrel
