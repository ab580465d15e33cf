#pragma once

#include <QPointer>
#include <QSettings>
#include <functional>
#include <memory>
#include <optional>

#include "features/device_session/device_link.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_connection/windows_serial_transport_factory.h"
#include "i18n/app_locale.h"

namespace vantrel {

class DeviceSessionControllerView;
class Scheduler;
class VantrelApp;

// How start-up configures the root.
struct VantrelAppRootOptions {
  // Makes the serial transport factory around the root's port picker.
  std::function<std::shared_ptr<SerialTransportFactory>(SerialPortPicker)> createTransportFactory;
  // The key-value store that keeps the chosen UI language under "app_locale_code".
  std::shared_ptr<QSettings> preferences;
  SerialConnectionController::WallClock serialWallClock;
  DeviceSessionController::WallClock sessionWallClock;
  // The widget the application's view is made in; none for a view of its own.
  QWidget* viewParent = nullptr;
};

// The one owner of process-wide state: the serial and session controllers, the UI locale (restored
// at start, stored on every change) and the application object that shows the shell.
class VantrelAppRoot {
 public:
  static constexpr const char* kLocaleKey = "app_locale_code";

  VantrelAppRoot(Scheduler& scheduler, VantrelAppRootOptions options);
  // Closes the application, then disposes the link.
  ~VantrelAppRoot();
  VantrelAppRoot(const VantrelAppRoot&) = delete;
  VantrelAppRoot& operator=(const VantrelAppRoot&) = delete;

  VantrelApp* app() const { return app_; }
  const AppLocale& currentLocale() const { return currentLocale_; }
  const std::shared_ptr<SerialConnectionController>& serialController() const {
    return link_.serial();
  }
  const std::shared_ptr<DeviceSessionController>& sessionController() const {
    return link_.session();
  }

  // Switches the UI at once, then stores the choice.
  void changeLocale(const AppLocale& locale);

  // Shows the port picker over the application; none when nothing is shown yet or the user
  // cancelled.
  Task<std::optional<SerialPortDescriptor>> pickPort(SerialPortListing listPorts);

 private:
  void loadSavedLocale();

  Scheduler& scheduler_;
  VantrelAppRootOptions options_;
  AppLocale currentLocale_ = AppLocale::zhCN();
  DeviceLink link_;
  std::shared_ptr<DeviceSessionControllerView> sessionView_;
  // The port the user picked last, for the support report.
  std::shared_ptr<std::optional<SerialPortDescriptor>> pickedPort_ =
      std::make_shared<std::optional<SerialPortDescriptor>>();
  QPointer<VantrelApp> app_;
};

}  // namespace vantrel
