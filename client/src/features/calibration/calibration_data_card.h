#pragma once

#include <QFrame>
#include <QLabel>
#include <array>
#include <optional>

#include "features/device_session/calibration_data.h"

namespace vantrel {

class AppButton;
class CalibrationChannelCard;

// The eight channel cards in a wrapping run.
class CalibrationValueGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSpacing = 12;

  explicit CalibrationValueGrid(QWidget* parent = nullptr);

  void setData(const CalibrationData& data);
  CalibrationChannelCard* channelCard(int index) const { return cards_[index]; }

 private:
  std::array<CalibrationChannelCard*, 8> cards_{};
};

// The calibration values stored in the board, with the button that reads them.
class CalibrationDataCard : public QFrame {
  Q_OBJECT

 public:
  explicit CalibrationDataCard(QWidget* parent = nullptr);

  // `errorText` is empty when no error is to be shown.
  void refresh(bool ready, bool loading, const QString& errorText,
               const std::optional<CalibrationData>& data);

  AppButton* readButton() const { return readButton_; }
  QLabel* errorLabel() const { return error_; }
  QLabel* emptyLabel() const { return empty_; }
  CalibrationValueGrid* grid() const { return grid_; }

 private:
  QLabel* title_;
  AppButton* readButton_;
  QLabel* error_;
  QLabel* empty_;
  CalibrationValueGrid* grid_;
};

}  // namespace vantrel
