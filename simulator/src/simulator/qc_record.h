#pragma once

#include <cstdint>

#include "shared/bytes.h"
#include "simulator/board_settings.h"

namespace vantrel::sim {

// The factory QC record and its read command.
class QcRecord {
 public:
  static constexpr int kFirstType = 1;
  static constexpr int kLastType = 7;

  explicit QcRecord(QcSettings settings) : settings_(std::move(settings)) {}

  // True for the 8-byte request "GQC1", A5, 5A, type, type XOR FF.
  static bool isValidRequest(ByteView payload);
  // The reply payload for an entry: type, status, then the data when present. A type the record
  // does not have reads as unavailable.
  Bytes reply(std::uint8_t type) const;

  void setEntryState(int type, QcEntryState state);
  const QcSettings& settings() const { return settings_; }

 private:
  Bytes entryData(int type) const;

  QcSettings settings_;
};

}  // namespace vantrel::sim
