/*
 * Builds the top bar's language button and its drop-down list of locale rows. The menu starts
 * empty and is filled by rebuildMenu when it is first about to show; after that, setCurrentLocale
 * rebuilds it so the check mark moves. Each row is a styled QPushButton inside a QWidgetAction.
 * Clicking a row triggers its action, which closes the menu and reports the locale through
 * onChanged_. The tooltip and accessible name are read again from uiTr at construction, on
 * setCurrentLocale and on LanguageChange.
 */
#include "features/shell/language_menu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include "shared/ui/icons.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
// The check column keeps this width even without a mark, so the labels of all rows line up.
constexpr int kCheckWidth = 24;

// One menu row: a check mark (or the same width of space) and the locale's own name.
QPushButton* makeLocaleRow(const AppLocale& locale, bool current, QWidget* parent) {
  auto* row = new QPushButton(parent);
  row->setObjectName(QStringLiteral("language-option-") + toQString(locale.code()));
  const theme::ColorScheme& c = theme::colors();
  row->setStyleSheet(
      QStringLiteral("QPushButton#%1 { background: %2; border: none; border-radius: 6px; } "
                     "QPushButton#%1:hover { background: %3; } "
                     "QLabel { color: %4; background: transparent; }")
          .arg(row->objectName(),
               current ? theme::css(c.secondaryContainer) : QStringLiteral("transparent"),
               current ? theme::css(c.secondaryContainer.darker(104))
                       : theme::css(theme::withOpacity(c.onSurface, 0.06)),
               theme::css(current ? c.onSecondaryContainer : c.onSurface)));
  auto* check = new QLabel(current ? iconGlyph(AppIcon::check) : QString(), row);
  check->setObjectName(QStringLiteral("language-check"));
  check->setFont(iconFont(20));
  check->setFixedWidth(kCheckWidth);
  check->setAlignment(Qt::AlignCenter);
  auto* label = new QLabel(toQString(locale.label()), row);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(10, 8, 24, 8);
  layout->setSpacing(theme::kSpaceS);
  layout->addWidget(check);
  layout->addWidget(label, 1);
  row->setCursor(Qt::PointingHandCursor);
  // Rows are at least 180 px wide, so a short locale name still gives a comfortable target; the
  // height comes from the layout.
  row->setMinimumSize(layout->sizeHint().expandedTo(QSize(180, 0)));
  return row;
}
}  // namespace

LanguageMenu::LanguageMenu(AppLocale currentLocale, std::vector<AppLocale> locales,
                           LocaleChanged onChanged, QWidget* parent)
    : QPushButton(parent),
      currentLocale_(std::move(currentLocale)),
      locales_(std::move(locales)),
      onChanged_(std::move(onChanged)),
      menu_(new QMenu(this)) {
  setObjectName(QStringLiteral("language-menu-button"));
  setProperty("kind", QStringLiteral("icon"));
  setCursor(Qt::PointingHandCursor);
  setFixedSize(40, 40);
  auto* glyph = new QLabel(iconGlyph(AppIcon::language), this);
  glyph->setFont(iconFont(20));
  glyph->setAlignment(Qt::AlignCenter);
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(glyph);
  menu_->setObjectName(QStringLiteral("language-menu"));
  // The button opens the menu, and a press while it is open closes it again.
  setMenu(menu_);
  // The rows, each in its own language's face, are built when the menu first opens: the faces of
  // the other languages stay unloaded until then.
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    // The rows are built only once here; later openings reuse them.
    if (menu_->isEmpty()) rebuildMenu();
  });
  setToolTip(uiTr("topBar.language"));
  setAccessibleName(toolTip());
}

void LanguageMenu::setCurrentLocale(const AppLocale& locale) {
  currentLocale_ = locale;
  // A menu that was never opened stays empty, and its first opening builds the rows with this
  // locale.
  if (!menu_->isEmpty()) rebuildMenu();
  setToolTip(uiTr("topBar.language"));
  setAccessibleName(toolTip());
}

void LanguageMenu::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    setToolTip(uiTr("topBar.language"));
    setAccessibleName(toolTip());
  }
  QPushButton::changeEvent(event);
}

void LanguageMenu::rebuildMenu() {
  // Removes the previous rows, so repeated rebuilds never duplicate entries.
  menu_->clear();
  for (const AppLocale& locale : locales_) {
    auto* action = new QWidgetAction(menu_);
    action->setText(toQString(locale.label()));
    action->setCheckable(true);
    action->setChecked(locale == currentLocale_);
    QPushButton* row = makeLocaleRow(locale, locale == currentLocale_, menu_);
    connect(row, &QPushButton::clicked, action, &QAction::trigger);
    action->setDefaultWidget(row);
    // The locale is captured by value, so each action reports its own entry. The menu is closed
    // before the callback runs.
    connect(action, &QAction::triggered, this, [this, locale] {
      menu_->close();
      if (onChanged_) onChanged_(locale);
    });
    menu_->addAction(action);
  }
}

}  // namespace vantrel
