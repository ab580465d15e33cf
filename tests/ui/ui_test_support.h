#pragma once

// Helpers of the widget tests: the offscreen application, translations, and a scripted device
// session.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <optional>
#include <string>

#include "app/vantrel_app.h"
#include "features/device_session/device_session_view.h"
#include "i18n/app_locale.h"
#include "i18n/app_localization.h"
#include "shared/change_notifier.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"
#include "support/themed_test_application.h"

namespace vantrel::testing {

// The one application object of the test program, on the offscreen platform.
inline QApplication& uiApplication() {
  return themedTestApplication("offscreen");
}

// Installs the packaged translations of `locale`, as the application object does.
inline void useLocale(const AppLocale& locale) {
  uiApplication();
  installLocalization(AppLocalization::load(&readPackagedTranslation, locale));
  theme::useFontsFor(toQString(locale.code()));
}

// The text of a key in the installed translations.
inline QString text(std::string_view key, const MessageParams& params = {}) {
  return uiTr(key, params);
}

// Counts the events of one type that a widget receives.
class EventCounter : public QObject {
 public:
  EventCounter(QWidget& widget, QEvent::Type type) : type_(type) {
    widget.installEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }

 private:
  QEvent::Type type_;
};

// Runs what deleteLater() queued.
inline void flushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The dialog's button whose caption is the text of `captionKey`; null when there is none.
inline AppButton* dialogButton(const AppDialog& dialog, const char* captionKey) {
  for (auto* button : dialog.findChildren<AppButton*>()) {
    if (button->caption()->label() == text(captionKey)) return button;
  }
  return nullptr;
}

// A device session whose state the test sets; it records the operations the pages ask for.
class FakeDeviceSession final : public DeviceSessionView, public ChangeNotifier {
 public:
  bool isConnected() const override { return connected_; }
  const std::optional<DeviceInfo>& deviceInfo() const override { return deviceInfo_; }
  bool isLoadingDeviceInfo() const override { return loading_; }
  bool deviceInfoReady() const override { return ready_; }
  DeviceNotice notice() const override { return notice_; }
  const std::optional<std::string>& errorMessage() const override { return errorMessage_; }
  const std::optional<UserMessage>& errorUserMessage() const override { return errorUserMessage_; }
  // A scripted session has no calibration values to read.
  const std::optional<CalibrationData>& calibrationData() const override { return calibration_; }
  LinkHealth linkHealth() const override { return linkHealthFigures; }
  ListenerSubscription subscribe(std::function<void()> listener) override {
    return ChangeNotifier::subscribe(std::move(listener));
  }
  Task<void> queryDeviceInfo() override {
    ++queryCount;
    co_return;
  }
  Task<void> queryCalibrationDataInBackground() override {
    ++calibrationQueryCount;
    co_return;
  }
  void openSystemAction(DeviceSystemAction action) override {
    pendingSystemAction = action;
    ++openCount;
  }
  Task<void> confirmSystemAction() override {
    ++confirmCount;
    co_return;
  }
  void closeSystemAction() override {
    pendingSystemAction.reset();
    ++closeCount;
  }

  // --- script ---
  void setConnected(bool connected) {
    connected_ = connected;
    notifyListeners();
  }
  // A board that has identified itself.
  void identify(DeviceInfo info) {
    connected_ = true;
    deviceInfo_ = std::move(info);
    loading_ = false;
    ready_ = true;
    notice_ = DeviceNotice::deviceInfoLoaded;
    notifyListeners();
  }
  void setLoading(bool loading) {
    loading_ = loading;
    notifyListeners();
  }
  void disconnect() {
    connected_ = false;
    deviceInfo_.reset();
    ready_ = false;
    loading_ = false;
    notice_ = DeviceNotice::disconnected;
    notifyListeners();
  }
  void setError(std::optional<std::string> message, std::optional<UserMessage> userMessage) {
    errorMessage_ = std::move(message);
    errorUserMessage_ = std::move(userMessage);
    notifyListeners();
  }

  std::optional<DeviceSystemAction> pendingSystemAction;
  // What linkHealth() reports; the session never notifies for it.
  LinkHealth linkHealthFigures;
  int queryCount = 0;
  int calibrationQueryCount = 0;
  int openCount = 0;
  int confirmCount = 0;
  int closeCount = 0;

 private:
  bool connected_ = false;
  std::optional<DeviceInfo> deviceInfo_;
  bool loading_ = false;
  bool ready_ = false;
  DeviceNotice notice_ = DeviceNotice::initial;
  std::optional<std::string> errorMessage_;
  std::optional<UserMessage> errorUserMessage_;
  std::optional<CalibrationData> calibration_;
};

// Boards as the sessions in the tests report them.
inline DeviceInfo normalBoard(std::uint32_t runtimeSeconds = 256) {
  return DeviceInfo(0x12, 0x21, DeviceBoardType::straight, runtimeSeconds, DeviceRunMode::normal);
}
inline DeviceInfo bootloaderBoard() {
  return DeviceInfo(0x12, std::nullopt, DeviceBoardType::curved, 3, DeviceRunMode::bootloader);
}

}  // namespace vantrel::testing
