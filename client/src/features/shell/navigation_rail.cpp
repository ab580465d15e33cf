/*
 * Draws the left navigation rail: a logo tile above a scrolling column of RailEntry buttons.
 * setEntries rebuilds the entries only when the list of destinations changes, then passes each
 * entry its label, selection, lock and tooltip. Each entry restyles itself only when its selected
 * or locked state changes. A click reports the entry's position in the list through onSelected_,
 * not its destination index.
 */
#include "features/shell/navigation_rail.h"

#include <QPainter>
#include <QScrollArea>
#include <QSvgWidget>
#include <QVBoxLayout>
#include <cmath>

#include "features/shell/shell_destinations.h"
#include "shared/ui/icons.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"
#include "shared/ui/wrapped_label.h"

namespace vantrel {

namespace {
// The pill is the size of icon_, and paintEvent draws it from icon_'s geometry.
constexpr int kIndicatorWidth = 56;
constexpr int kIndicatorHeight = 32;
constexpr int kLogoSize = 44;
constexpr int kIconSize = 24;

// The object name is the destination's label key with dots turned into dashes, so "a.b" becomes
// "a-b". at() throws std::out_of_range for a destination outside shellDestinations().
QString entryName(int destination) {
  QString name = toQString(shellDestinations().at(static_cast<std::size_t>(destination)).labelKey);
  return name.replace(QLatin1Char('.'), QLatin1Char('-'));
}
}  // namespace

RailEntry::RailEntry(int destination, QWidget* parent)
    : QAbstractButton(parent),
      destination_(destination),
      icon_(new QLabel(this)),
      label_(new WrappedLabel({}, this)) {
  setObjectName(entryName(destination));
  setCursor(Qt::PointingHandCursor);
  icon_->setAlignment(Qt::AlignCenter);
  icon_->setFixedSize(kIndicatorWidth, kIndicatorHeight);
  QFont labelFont = theme::font(theme::TextRole::label);
  label_->setFont(labelFont);
  label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 6);
  column->setSpacing(4);
  column->addWidget(icon_, 0, Qt::AlignHCenter);
  column->addWidget(label_);
}

// The label is set on every call; the accessible name and tooltip are set only when they differ.
void RailEntry::update(const QString& label, bool selected, bool locked,
                       const QString& iconTooltip) {
  label_->setText(label);
  if (accessibleName() != label) setAccessibleName(label);
  if (icon_->toolTip() != iconTooltip) icon_->setToolTip(iconTooltip);
  // Restyling costs a style sheet and an icon drawing; only a change of state needs it.
  if (styled_ && selected == selected_ && locked == locked_) return;
  styled_ = true;
  selected_ = selected;
  locked_ = locked;
  const theme::ColorScheme& c = theme::colors();
  QColor iconColor = selected ? c.onSecondaryContainer : c.onSurfaceVariant;
  QColor textColor = selected ? c.onSurface : c.onSurfaceVariant;
  // A lock overrides both colours with the disabled colour, even on the selected entry.
  if (locked) iconColor = textColor = c.disabled;
  // Rendered at the device pixel ratio, so the icon stays sharp on high-density screens.
  icon_->setPixmap(renderStyledIcon(shownIcon(), iconColor, kIconSize, devicePixelRatioF()));
  // A style sheet, not a palette: the application's style sheet would override a palette.
  label_->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(textColor)));
  QFont labelFont = label_->font();
  labelFont.setWeight(selected ? QFont::Bold : QFont::Medium);
  label_->setFont(labelFont);
  // Qualified because this class's four-argument update hides the base overload; it schedules the
  // repaint of the indicator.
  QWidget::update();
}

StyledIcon RailEntry::shownIcon() const {
  const ShellDestination& d = shellDestinations().at(static_cast<std::size_t>(destination_));
  return selected_ ? d.selectedIcon : d.icon;
}

QSize RailEntry::sizeHint() const {
  return layout()->sizeHint();
}

// Only the selected entry paints a pill, and a locked one gets a faint onSurface tint. A radius of
// half the height rounds the ends fully: 32 px high gives a radius of 16.
void RailEntry::paintEvent(QPaintEvent*) {
  if (!selected_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const theme::ColorScheme& c = theme::colors();
  painter.setBrush(locked_ ? theme::withOpacity(c.onSurface, 0.08) : c.secondaryContainer);
  const QRectF indicator = icon_->geometry();
  painter.drawRoundedRect(indicator, indicator.height() / 2, indicator.height() / 2);
}

NavigationRail::NavigationRail(std::function<void(int)> onSelected, QWidget* parent)
    : QWidget(parent), onSelected_(std::move(onSelected)), logo_(new QWidget) {
  setObjectName(QStringLiteral("navigation-rail"));
  setFixedWidth(kWidth);

  logo_->setObjectName(QStringLiteral("rail-logo"));
  // 44 + 16 gives a 60 px square tile, with the 8 px layout margins around the 44 px logo.
  logo_->setFixedSize(kLogoSize + 16, kLogoSize + 16);
  logo_->setAttribute(Qt::WA_StyledBackground);
  logo_->setStyleSheet(QStringLiteral("QWidget#rail-logo { background: %1; border-radius: %2px; }")
                           .arg(theme::css(theme::colors().primaryContainer))
                           .arg(theme::kTileRadius + 2));
  auto* svg = new QSvgWidget(QStringLiteral(":/assets/logo.svg"), logo_);
  svg->setFixedSize(kLogoSize, kLogoSize);
  auto* logoLayout = new QVBoxLayout(logo_);
  logoLayout->setContentsMargins(8, 8, 8, 8);
  logoLayout->addWidget(svg);

  auto* list = new QWidget;
  entryColumn_ = new QVBoxLayout(list);
  entryColumn_->setContentsMargins(0, 0, 0, 0);
  entryColumn_->setSpacing(theme::kSpaceXs);
  auto* scroll = new QScrollArea;
  scroll->setWidget(list);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFrameShape(QFrame::NoFrame);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 14, 0, 8);
  column->setSpacing(14);
  column->addWidget(logo_, 0, Qt::AlignHCenter);
  column->addWidget(scroll, 1);
}

// An out-of-range selectedPosition leaves every entry unselected.
void NavigationRail::setEntries(const std::vector<int>& destinations, int selectedPosition,
                                const std::function<bool(int)>& locked) {
  // Entries are kept while the visible set stays the same, so tooltips and focus survive redraws.
  const bool sameSet = entries_.size() == destinations.size() &&
                       std::equal(entries_.begin(), entries_.end(), destinations.begin(),
                                  [](RailEntry* e, int d) { return e->destination() == d; });
  // The old entries are hidden and deleted later, so an entry whose click led here stays alive
  // until control returns to the event loop.
  if (!sameSet) {
    for (RailEntry* entry : entries_) {
      entry->hide();
      entry->deleteLater();
    }
    entries_.clear();
    // Removes the layout items of the old entries and both old stretches; the entry widgets
    // themselves go through deleteLater above.
    while (QLayoutItem* item = entryColumn_->takeAt(0))
      delete item;
    for (std::size_t position = 0; position < destinations.size(); ++position) {
      auto* entry = new RailEntry(destinations[position]);
      connect(entry, &QAbstractButton::clicked, this,
              [this, position] { onSelected_(static_cast<int>(position)); });
      entryColumn_->addWidget(entry);
      entries_.push_back(entry);
    }
    // The free height divides so that the entries stand at the rail's alignment.
    const int above = static_cast<int>(std::lround((1 + kEntriesAlignment) * 50));
    entryColumn_->insertStretch(0, above);
    entryColumn_->addStretch(100 - above);
  }
  for (std::size_t position = 0; position < entries_.size(); ++position) {
    RailEntry* entry = entries_[position];
    const ShellDestination& d =
        shellDestinations().at(static_cast<std::size_t>(entry->destination()));
    const QString label = uiTr(d.labelKey);
    const bool isLocked = locked(entry->destination());
    entry->update(label, static_cast<int>(position) == selectedPosition, isLocked,
                  isLocked ? uiTr("bootloaderLock.navigationDisabled") : label);
  }
  // Set on every call, so a language change reaches the logo's texts as well.
  logo_->setToolTip(uiTr("app.title"));
  logo_->setAccessibleName(uiTr("app.logoSemantics"));
}

void NavigationRail::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), theme::colors().surface);
  painter.setPen(QPen(theme::colors().outlineVariant, 1));
  // A one-pixel outline at x = width - 1 separates the rail from the content.
  painter.drawLine(width() - 1, 0, width() - 1, height());
}

}  // namespace vantrel
