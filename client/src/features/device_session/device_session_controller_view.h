/*
 * Adapts the session controller to the DeviceSessionView interface, so the shell and the overview
 * page reach it only through that interface. Each override forwards straight to the held
 * controller and keeps no state of its own, so what the view reports and when its listeners fire
 * are exactly the controller's. Accessors that return references pass on the references the
 * controller returns.
 */
#pragma once

#include <memory>

#include "features/device_session/device_session_controller.h"
#include "features/device_session/device_session_view.h"

namespace vantrel {

// The device session as the shell and the overview page see it, over the session controller.
class DeviceSessionControllerView final : public DeviceSessionView {
 public:
  // The controller must not be null: every forwarding call dereferences it without a check.
  explicit DeviceSessionControllerView(std::shared_ptr<DeviceSessionController> controller)
      : controller_(std::move(controller)) {}

  // Gives code that needs more than the view's narrow set of calls the controller itself.
  const std::shared_ptr<DeviceSessionController>& controller() const { return controller_; }

  bool isConnected() const override { return controller_->isConnected(); }
  const std::optional<DeviceInfo>& deviceInfo() const override { return controller_->deviceInfo(); }
  bool isLoadingDeviceInfo() const override { return controller_->isLoadingDeviceInfo(); }
  bool deviceInfoReady() const override { return controller_->deviceInfoReady(); }
  DeviceNotice notice() const override { return controller_->notice(); }
  const std::optional<std::string>& errorMessage() const override {
    return controller_->errorMessage();
  }
  const std::optional<UserMessage>& errorUserMessage() const override {
    return controller_->errorUserMessage();
  }
  const std::optional<CalibrationData>& calibrationData() const override {
    return controller_->calibrationData();
  }
  LinkHealth linkHealth() const override { return controller_->linkHealth(); }
  // Listeners are registered on the controller itself, so they run after each change the
  // controller notifies, including ones made outside this view.
  ListenerSubscription subscribe(std::function<void()> listener) override {
    return controller_->subscribe(std::move(listener));
  }
  Task<void> queryDeviceInfo() override { return controller_->queryDeviceInfo(); }
  Task<void> queryCalibrationDataInBackground() override {
    return controller_->queryCalibrationDataInBackground();
  }
  void openSystemAction(DeviceSystemAction action) override {
    controller_->openSystemAction(action);
  }
  Task<void> confirmSystemAction() override { return controller_->confirmSystemAction(); }
  void closeSystemAction() override { controller_->closeSystemAction(); }

 private:
  // Shared ownership keeps the controller alive for as long as this view exists.
  std::shared_ptr<DeviceSessionController> controller_;
};

}  // namespace vantrel
