/*
 * Shows one channel's stored calibration values as a fixed-width card that paints its own rounded
 * tint behind a channel tile and two label/value rows. setValues writes the numbers and their
 * translated labels together, so a caller that calls it on every redraw also picks up a language
 * change.
 */
#include "features/calibration/calibration_channel_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "shared/ui/sensor_channel_tile.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

CalibrationValueRow::CalibrationValueRow(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), value_(new QLabel(this)) {
  label_->setFont(theme::font(theme::TextRole::label));
  label_->setProperty("role", QStringLiteral("description"));
  QFont valueFont = theme::font(theme::TextRole::body);
  valueFont.setWeight(QFont::DemiBold);
  value_->setFont(valueFont);
  // Together with the label's stretch factor of 1 below, this pins the number to the right edge
  // however wide the label is.
  value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(theme::kSpaceXs);
  row->addWidget(label_, 1);
  row->addWidget(value_);
}

void CalibrationValueRow::setContent(const QString& label, int value) {
  label_->setText(label);
  value_->setText(QString::number(value));
}

CalibrationChannelCard::CalibrationChannelCard(int channel, QWidget* parent)
    : QFrame(parent),
      tile_(new SensorChannelTile(channel, false, QString())),
      background_(new CalibrationValueRow),
      line_(new CalibrationValueRow) {
  // kWidth is 144 px with a fixed size policy, so a wrapping layout places every card at the same
  // width.
  setFixedWidth(kWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpaceM, theme::kSpaceM, theme::kSpaceM, theme::kSpaceM);
  column->setSpacing(theme::kSpaceS);
  column->addWidget(tile_);
  column->addWidget(background_);
  column->addWidget(line_);
}

void CalibrationChannelCard::paintEvent(QPaintEvent*) {
  // A quiet tint rather than a border: the tile inside already has one.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme::colors().windowBackground);
  // Drawn over the whole widget with antialiasing; with no pen there is no outline.
  painter.drawRoundedRect(QRectF(rect()), theme::kTileRadius, theme::kTileRadius);
}

void CalibrationChannelCard::setValues(int background, int line) {
  tile_->setLabel(uiTr("calibration.data.channel"));
  background_->setContent(uiTr("calibration.data.background"), background);
  line_->setContent(uiTr("calibration.data.line"), line);
}

}  // namespace vantrel
