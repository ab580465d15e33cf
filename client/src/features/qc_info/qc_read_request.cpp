#include "features/qc_info/qc_read_request.h"

namespace vantrel {

// For type 3 the last two bytes are 03 FC: the code and the code XOR 0xFF.
Bytes qcReadRequestPayload(QcRecordType type) {
  const auto code = static_cast<std::uint8_t>(type);
  return Bytes{'G', 'Q', 'C', '1', 0xA5, 0x5A, code, static_cast<std::uint8_t>(code ^ 0xFFU)};
}

}  // namespace vantrel
