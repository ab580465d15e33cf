#pragma once

#include <QPushButton>
#include <functional>
#include <vector>

#include "i18n/app_locale.h"

class QMenu;

namespace vantrel {

// The globe button of the top bar and its menu of the four UI languages, each by its own name.
// The current one carries a check mark; choosing any entry calls back with its locale.
class LanguageMenu : public QPushButton {
  Q_OBJECT

 public:
  using LocaleChanged = std::function<void(const AppLocale&)>;

  LanguageMenu(AppLocale currentLocale, std::vector<AppLocale> locales, LocaleChanged onChanged,
               QWidget* parent = nullptr);

  void setCurrentLocale(const AppLocale& locale);
  QMenu* languageMenu() const { return menu_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void rebuildMenu();

  AppLocale currentLocale_;
  std::vector<AppLocale> locales_;
  LocaleChanged onChanged_;
  QMenu* menu_;
};

}  // namespace vantrel
