#pragma once

#include <exception>

#include "features/serial_connection/serial_connection_errors.h"
#include "shared/errors.h"

namespace vantrel {

// Failure texts of the device session. They are shown as fallback texts, so they never change.
inline constexpr const char* kRequestAlreadyPending = "已有待处理请求";
inline constexpr const char* kSessionClosed = "设备会话已关闭";
inline constexpr FailureText kDeviceResponseTimeout{"设备响应超时",
                                                    "errors.device.responseTimeout"};
inline constexpr const char* kDeviceInfoQueryCanceled = "设备信息查询已取消";
inline constexpr const char* kSerialDisconnected = "串口已断开";
inline constexpr const char* kDeviceNotIdentified = "设备未识别";
inline constexpr const char* kCapturesIncomplete = "请先完成底色和线色采集";

// How a failed request is shown: "设备响应超时" for any time-out, a state error's own text and
// translation, otherwise the error's text.
FailureMessage describeRequestFailure(const std::exception_ptr& error);

// True for a request that went unanswered.
bool isTimeout(const std::exception_ptr& error);

// True for the cancellation of the automatic device information query.
bool isDeviceInfoQueryCanceled(const std::exception_ptr& error);

}  // namespace vantrel
