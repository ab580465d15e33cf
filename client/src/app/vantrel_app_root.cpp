/*
 * Builds the device link from the given transport factory, wrapped around the root's own port
 * picker. It then restores the saved locale and creates the application widget with the link's
 * controllers, a locale callback and the last picked port. Locale changes come back through
 * changeLocale, which updates the widget and stores the code. Destruction deletes the widget
 * before disposing the link.
 */
#include "app/vantrel_app_root.h"

#include "app/vantrel_app.h"
#include "features/device_session/device_session_controller_view.h"
#include "features/shell/serial_port_picker_dialog.h"
#include "platform/settings_kept_calibration_store.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

VantrelAppRoot::VantrelAppRoot(Scheduler& scheduler, VantrelAppRootOptions options)
    : scheduler_(scheduler),
      options_(std::move(options)),
      link_(options_.createTransportFactory(
                [this](SerialPortListing listPorts) { return pickPort(std::move(listPorts)); }),
            scheduler_, options_.serialWallClock, options_.sessionWallClock),
      sessionView_(std::make_shared<DeviceSessionControllerView>(link_.session())) {
  loadSavedLocale();
  VantrelAppConfig config{link_.serial(),
                          sessionView_,
                          link_.session(),
                          &scheduler_,
                          currentLocale_,
                          [this](const AppLocale& locale) { changeLocale(locale); },
                          [picked = pickedPort_] { return *picked; }};
  // Without preferences, no calibrations are kept between sessions.
  if (options_.preferences) {
    config.keptCalibration = std::make_shared<SettingsKeptCalibrationStore>(options_.preferences);
  }
  app_ = new VantrelApp(std::move(config), options_.viewParent);
}

VantrelAppRoot::~VantrelAppRoot() {
  delete app_.data();
  link_.dispose();
}

void VantrelAppRoot::loadSavedLocale() {
  // A store that cannot be read leaves the default locale.
  if (!options_.preferences || options_.preferences->status() != QSettings::NoError) return;
  const QVariant stored = options_.preferences->value(QString::fromLatin1(kLocaleKey));
  std::optional<std::string> code;
  if (stored.isValid()) code = stored.toString().toStdString();
  // A missing key passes none to fromCode.
  currentLocale_ = AppLocale::fromCode(code);
}

void VantrelAppRoot::changeLocale(const AppLocale& locale) {
  currentLocale_ = locale;
  if (app_) app_->setCurrentLocale(locale);
  if (!options_.preferences) return;
  options_.preferences->setValue(QString::fromLatin1(kLocaleKey), toQString(locale.code()));
  options_.preferences->sync();
}

Task<std::optional<SerialPortDescriptor>> VantrelAppRoot::pickPort(SerialPortListing listPorts) {
  // A guarded pointer, so a deleted app reads as null. An app that is gone or hidden gives none
  // without showing any dialog.
  QPointer<VantrelApp> host = app_;
  if (!host || !host->isVisible()) co_return std::nullopt;
  auto port = co_await showSerialPortPickerDialog(host, scheduler_, std::move(listPorts));
  // A cancelled pick keeps the port recorded earlier.
  if (port) *pickedPort_ = port;
  co_return port;
}

}  // namespace vantrel
