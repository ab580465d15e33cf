/*
 * Shows whether the board is ready for calibration: a status pill whose label, icon and tone
 * follow readiness, over a rounded backdrop whose colour follows it as well. The constructor calls
 * setReady(false), so the pill starts with the not-ready text, icon and tone; paintEvent reads
 * only ready_, which setReady keeps.
 */
#include "features/calibration/connection_banner.h"

#include <QHBoxLayout>
#include <QPainter>

#include "shared/ui/status_pill.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

ConnectionBanner::ConnectionBanner(QWidget* parent)
    : QFrame(parent), pill_(new StatusPill(QString(), AppIcon::info, StatusPillTone::neutral)) {
  setObjectName(QStringLiteral("calibration-connection-banner"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(theme::kSpaceL, theme::kSpaceM, theme::kSpaceL, theme::kSpaceM);
  row->addWidget(pill_);
  row->addStretch(1);
  setReady(false);
}

void ConnectionBanner::setReady(bool ready) {
  // The pill is set on every call, while the backdrop below only repaints when readiness flips.
  pill_->setLabel(uiTr(ready ? "calibration.connection.ready" : "calibration.connection.notReady"));
  pill_->setIcon(ready ? AppIcon::checkCircle : AppIcon::info);
  pill_->setTone(ready ? StatusPillTone::success : StatusPillTone::neutral);
  // The page refreshes on every sample; the backdrop changes with readiness alone.
  if (ready == ready_) return;
  ready_ = ready;
  update();
}

void ConnectionBanner::paintEvent(QPaintEvent*) {
  const theme::ColorScheme& c = theme::colors();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ready_ ? theme::withOpacity(c.primaryContainer, 0.45)
                          : theme::withOpacity(c.surfaceContainerHighest, 0.5));
  // Fills the whole frame with corners at the tile radius; the colour is faded to 45% when ready
  // and 50% otherwise.
  painter.drawRoundedRect(QRectF(rect()), theme::kTileRadius, theme::kTileRadius);
}

}  // namespace vantrel
