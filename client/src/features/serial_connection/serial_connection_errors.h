#pragma once

#include "shared/errors.h"

namespace vantrel {

// Failures of the serial link. Their texts are shown as fallback texts, so they never change.
inline constexpr FailureText kSerialNotConnected{"串口未连接", "errors.serial.disconnected"};
inline constexpr FailureText kSerialConnectionClosed{"串口连接已关闭",
                                                     "errors.serial.connectionClosed"};
inline constexpr FailureText kSerialNoResponse{"设备无响应", "errors.serial.noResponse"};
inline constexpr FailureText kSerialUnsupported{"当前平台不支持串口连接",
                                                "errors.serial.unsupported"};

}  // namespace vantrel
