#pragma once

#include <exception>
#include <optional>
#include <string>

#include "i18n/user_message.h"

namespace vantrel {

// The fallback text of a failed firmware operation: the firmware errors' (and a refused package
// file's) own texts, "设备响应超时"
// for a time-out, a state error's message, else the error's text.
std::string mapFirmwareError(std::exception_ptr error);

// Its translatable form, where the failure is classified; none otherwise.
std::optional<UserMessage> mapFirmwareErrorUserMessage(std::exception_ptr error);

}  // namespace vantrel
