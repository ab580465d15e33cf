/*
 * The application widget keeps the root's config and applies its locale to the translations,
 * fonts, Qt's own texts, the default QLocale and the window title. It hosts the shell as its only
 * child, edge to edge. A locale change reapplies all of that, tells the shell, and then sends a
 * LanguageChange event.
 */
#include "app/vantrel_app.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QVBoxLayout>

#include "app/qt_translations.h"
#include "features/shell/app_shell.h"
#include "i18n/app_localization.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

std::optional<std::string> readPackagedTranslation(std::string_view name) {
  QFile file(QStringLiteral(":/assets/translations/") + toQString(name));
  // A missing or unopenable asset gives none rather than an empty document.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

VantrelApp::VantrelApp(VantrelAppConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
  setObjectName(QStringLiteral("vantrel-app"));
  // Applied before the shell is built, so the shell's widgets take their first texts from the
  // current translations.
  applyLocale();
  AppShellConfig shellConfig{
      config_.serialController,  config_.session,
      config_.sessionController, config_.scheduler,
      config_.currentLocale,     {AppLocale::values().begin(), AppLocale::values().end()},
      config_.onLocaleChanged};
  shellConfig.currentPort = config_.currentPort;
  shellConfig.keptCalibration = config_.keptCalibration;
  shell_ = new AppShell(std::move(shellConfig), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(shell_);
}

void VantrelApp::setCurrentLocale(const AppLocale& locale) {
  config_.currentLocale = locale;
  applyLocale();
  shell_->setCurrentLocale(locale);
  // Every widget redraws its texts from the new translations.
  QEvent languageChange(QEvent::LanguageChange);
  QCoreApplication::sendEvent(this, &languageChange);
}

void VantrelApp::applyLocale() {
  const AppLocale& locale = config_.currentLocale;
  installLocalization(AppLocalization::load(&readPackagedTranslation, locale));
  theme::useFontsFor(toQString(locale.code()));
  useQtTranslationsFor(toQString(locale.code()));
  QLocale::setDefault(QLocale(toQString(locale.code())));
  if (window()) window()->setWindowTitle(uiTr("app.title"));
}

void VantrelApp::showEvent(QShowEvent* event) {
  // Set again on show, because once the widget is placed in the host's window its top-level window
  // may differ from the one seen at construction.
  window()->setWindowTitle(uiTr("app.title"));
  QWidget::showEvent(event);
}

}  // namespace vantrel
