#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/serial_connection/serial_port_descriptor.h"
#include "i18n/app_locale.h"

namespace vantrel {

class AppShell;
class DeviceSessionController;
class DeviceSessionView;
class KeptCalibrationStore;
class Scheduler;
class SerialConnectionController;

// Reads a translation document ("en.json") from the application's packaged assets.
std::optional<std::string> readPackagedTranslation(std::string_view name);

// What the root hands to the application object on every rebuild.
struct VantrelAppConfig {
  std::shared_ptr<SerialConnectionController> serialController;
  std::shared_ptr<DeviceSessionView> session;
  std::shared_ptr<DeviceSessionController> sessionController;
  Scheduler* scheduler = nullptr;
  AppLocale currentLocale = AppLocale::zhCN();
  std::function<void(const AppLocale&)> onLocaleChanged;
  // The port of the current or last connection, when known.
  std::function<std::optional<SerialPortDescriptor>()> currentPort;
  // Where board calibrations are kept across upgrades; none keeps nothing between sessions.
  std::shared_ptr<KeptCalibrationStore> keptCalibration = {};
};

// The application object: installs the translations and fonts of the current locale and the
// window title, and shows the shell as its only screen. A new locale re-localizes every widget.
class VantrelApp : public QWidget {
  Q_OBJECT

 public:
  explicit VantrelApp(VantrelAppConfig config, QWidget* parent = nullptr);

  void setCurrentLocale(const AppLocale& locale);
  const AppLocale& currentLocale() const { return config_.currentLocale; }
  AppShell* shell() const { return shell_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyLocale();

  VantrelAppConfig config_;
  AppShell* shell_ = nullptr;
};

}  // namespace vantrel
