#pragma once

#include <cstdint>

#include "features/device_session/device_commands.h"
#include "features/qc_info/qc_record_type.h"
#include "shared/bytes.h"

namespace vantrel {

inline constexpr std::uint8_t kQcReadCommand = device_command::kQcRead;
inline constexpr std::uint8_t kQcReplyCommand = device_command::answerTo(kQcReadCommand);

// The 8-byte payload that asks for one entry: "GQC1", A5 5A, the type and its ones' complement.
Bytes qcReadRequestPayload(QcRecordType type);

}  // namespace vantrel
