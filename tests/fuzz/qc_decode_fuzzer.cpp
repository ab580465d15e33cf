// Decodes arbitrary QC reply payloads. The first input byte is the requested entry type (any
// value, not only the seven known ones); the rest is the payload. A reply either gives a text or
// a FormatError; anything else escapes and fails the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "features/qc_info/qc_reply_decoder.h"
#include "shared/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  if (size == 0) return 0;
  const auto type = static_cast<QcRecordType>(data[0]);
  const ByteView payload(data + 1, size - 1);
  try {
    const std::string text =
        decodeQcReply(type, payload, [](std::string_view key) { return std::string(key); });
    if (text.empty()) std::abort();
  } catch (const FormatError&) {
  }
  return 0;
}
