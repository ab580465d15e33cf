#pragma once

#include <exception>
#include <optional>
#include <string>

#include "i18n/user_message.h"

namespace vantrel {

// Failure texts of the device session. They are shown as fallback texts and some select a
// translated message, so they never change.
inline constexpr const char* kSerialNotConnected = "串口未连接";
inline constexpr const char* kRequestAlreadyPending = "已有待处理请求";
inline constexpr const char* kSessionClosed = "设备会话已关闭";
inline constexpr const char* kDeviceResponseTimeout = "设备响应超时";
inline constexpr const char* kDeviceInfoQueryCanceled = "设备信息查询已取消";
inline constexpr const char* kSerialDisconnected = "串口已断开";
inline constexpr const char* kDeviceNotIdentified = "设备未识别";
inline constexpr const char* kCapturesIncomplete = "请先完成底色和线色采集";

// The fallback text of a failed request: "设备响应超时" for any time-out, a state error's own
// message, otherwise the error's text.
std::string requestErrorMessage(const std::exception_ptr& error);

// The translatable form of a failed request, for the failures that have one.
std::optional<UserMessage> requestUserMessage(const std::exception_ptr& error);

// True for a request that went unanswered.
bool isTimeout(const std::exception_ptr& error);

// True for the cancellation of the automatic device information query.
bool isDeviceInfoQueryCanceled(const std::exception_ptr& error);

}  // namespace vantrel
