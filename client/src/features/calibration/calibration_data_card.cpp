/*
 * Shows the board's stored calibration values: a title with a read button, an optional error line,
 * and either a "no data" note or a grid of eight channel cards. The card keeps no state of its
 * own; everything shown comes from refresh, which the page calls with the session's current
 * status, so the same arguments always give the same display.
 */
#include "features/calibration/calibration_data_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/calibration/calibration_channel_card.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

CalibrationValueGrid::CalibrationValueGrid(QWidget* parent) : QWidget(parent) {
  auto* flow = new FlowLayout(this, kSpacing, kSpacing);
  flow->setContentsMargins(0, 0, 0, 0);
  // Cards are numbered 1 to 8 in both their channel and their object name, while cards_ counts
  // from 0.
  for (int i = 0; i < 8; ++i) {
    cards_[i] = new CalibrationChannelCard(i + 1);
    cards_[i]->setObjectName(QStringLiteral("calibration-channel-card-%1").arg(i + 1));
    flow->addWidget(cards_[i]);
  }
}

void CalibrationValueGrid::setData(const CalibrationData& data) {
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    // Expects background() and line() to hold at least eight entries each, one per card.
    cards_[i]->setValues(data.background()[i], data.line()[i]);
  }
}

CalibrationDataCard::CalibrationDataCard(QWidget* parent)
    : QFrame(parent),
      title_(new QLabel),
      readButton_(new AppButton(ButtonKind::filled, AppIcon::download, QString())),
      error_(new QLabel),
      empty_(new QLabel),
      grid_(new CalibrationValueGrid) {
  setObjectName(QStringLiteral("calibration-data-card"));
  setProperty("card", true);
  readButton_->setObjectName(QStringLiteral("calibration-read-button"));
  error_->setObjectName(QStringLiteral("calibration-data-error"));
  empty_->setObjectName(QStringLiteral("calibration-data-empty"));
  grid_->setObjectName(QStringLiteral("calibration-value-grid"));
  title_->setFont(theme::font(theme::TextRole::cardTitle));
  title_->setWordWrap(true);
  error_->setProperty("role", QStringLiteral("error"));
  error_->setWordWrap(true);
  empty_->setProperty("role", QStringLiteral("description"));
  empty_->setWordWrap(true);

  auto* header = new QHBoxLayout;
  header->setSpacing(theme::kSpaceM);
  header->addWidget(title_, 1);
  header->addWidget(readButton_, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpaceXl - 4, theme::kSpaceL + 2, theme::kSpaceXl - 4,
                             theme::kSpaceXl - 4);
  column->setSpacing(theme::kSpaceM);
  column->addLayout(header);
  column->addWidget(error_);
  column->addWidget(empty_);
  column->addWidget(grid_);
}

void CalibrationDataCard::refresh(bool ready, bool loading, const QString& errorText,
                                  const std::optional<CalibrationData>& data) {
  title_->setText(uiTr("calibration.data.title"));
  readButton_->setCaption(AppIcon::download,
                          uiTr(loading ? "calibration.data.loading" : "calibration.data.read"));
  readButton_->caption()->setBusy(loading);
  // Enabled only when the board is ready and no read is running, so a second read cannot start
  // while one is in flight.
  readButton_->setEnabled(ready && !loading);
  error_->setText(errorText);
  error_->setVisible(!errorText.isEmpty());
  empty_->setText(uiTr("calibration.data.empty"));
  // Exactly one of the empty note and the grid is visible; the error line is independent and can
  // appear with either.
  empty_->setVisible(!data);
  grid_->setVisible(data.has_value());
  if (data) grid_->setData(*data);
}

}  // namespace vantrel
