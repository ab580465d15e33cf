#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "features/qc_info/qc_record_type.h"
#include "shared/bytes.h"

namespace vantrel {

// Turns a translation key into text in the current language.
using QcTranslate = std::function<std::string(std::string_view key)>;

// The display text of one QC reply payload for the requested entry type (the page's `decode`).
// Words such as "empty" or "yes" come from `translate`; numbers are formatted here. Throws
// FormatError with "Invalid QC response", "Invalid QC status", "Unknown QC status",
// "Invalid QC data length" or "Invalid QC flag".
std::string decodeQcReply(QcRecordType type, ByteView payload, const QcTranslate& translate);

}  // namespace vantrel
