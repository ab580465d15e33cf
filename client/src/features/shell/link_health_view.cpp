/*
 * Shows LinkHealth figures as a two-column grid of names and values. The rows are laid out once
 * from the first reading and are keyed by labelKey. The timer then calls refresh every
 * kRefreshIntervalMs, which fills the values by position. valueText finds a row's shown value by
 * key.
 */
#include "features/shell/link_health_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "features/device_session/link_health_rows.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

LinkHealthView::LinkHealthView(std::function<LinkHealth()> readHealth, QWidget* parent)
    : QWidget(parent), readHealth_(std::move(readHealth)), timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("link-health-view"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpaceM);
  auto* subtitle = new QLabel(uiTr("linkHealth.subtitle"));
  subtitle->setObjectName(QStringLiteral("link-health-subtitle"));
  subtitle->setFont(theme::font(theme::TextRole::label));
  subtitle->setProperty("role", QStringLiteral("subtitle"));
  subtitle->setWordWrap(true);
  column->addWidget(subtitle);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(theme::kSpaceL);
  grid->setVerticalSpacing(theme::kSpaceS);
  // The set of rows is fixed by this reading; the value texts stay empty until the refresh below.
  const auto rows = linkHealthRows(readHealth_());
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    auto* label = new QLabel(uiTr(rows[row].labelKey));
    label->setFont(theme::font(theme::TextRole::body));
    auto* value = new QLabel;
    // The object name is derived from labelKey, so each value label can be found by its row.
    value->setObjectName(QString::fromStdString("link-health-value-" + rows[row].labelKey));
    QFont valueFont = theme::font(theme::TextRole::body);
    valueFont.setBold(true);
    value->setFont(valueFont);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    values_.emplace_back(rows[row].labelKey, value);
  }
  grid->setColumnStretch(0, 1);
  column->addLayout(grid);

  connect(timer_, &QTimer::timeout, this, &LinkHealthView::refresh);
  // The timer is a child of the view, so it stops when the view is destroyed.
  timer_->start(kRefreshIntervalMs);
  refresh();
}

void LinkHealthView::refresh() {
  const auto rows = linkHealthRows(readHealth_());
  // Rows and labels are matched by index, and the shorter list bounds the loop: extra rows of a
  // later reading are not shown, and labels with no row keep their old text.
  for (std::size_t i = 0; i < rows.size() && i < values_.size(); ++i)
    values_[i].second->setText(QString::fromStdString(rows[i].value));
}

// A linear search that returns the first label with a matching key.
QString LinkHealthView::valueText(const std::string& labelKey) const {
  for (const auto& [key, label] : values_) {
    if (key == labelKey) return label->text();
  }
  return {};
}

}  // namespace vantrel
