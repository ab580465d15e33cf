/*
 * Answers the factory QC read command from its own QcSettings. isValidRequest checks the fixed
 * request shape. reply looks up the entry's state and appends entryData's encoding only for a
 * present entry. setEntryState changes a state for types 1 to 7.
 */
#include "simulator/qc_record.h"

#include <array>

namespace vantrel::sim {

namespace {

void appendLe32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Wire status codes run 0 to 3. A value outside the enum falls past the switch and reads as
// unavailable.
std::uint8_t statusByte(QcEntryState state) {
  switch (state) {
    case QcEntryState::present:
      return 0;
    case QcEntryState::empty:
      return 1;
    case QcEntryState::corrupt:
      return 2;
    case QcEntryState::unavailable:
      return 3;
  }
  return 3;
}

}  // namespace

bool QcRecord::isValidRequest(ByteView payload) {
  static constexpr std::array<std::uint8_t, 6> kPrefix{'G', 'Q', 'C', '1', 0xA5, 0x5A};
  if (payload.size() != 8) return false;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    if (payload[i] != kPrefix[i]) return false;
  }
  // The last byte must be the type byte inverted, so type 0x03 needs 0xFC.
  return payload[7] == static_cast<std::uint8_t>(payload[6] ^ 0xFF);
}

Bytes QcRecord::reply(std::uint8_t type) const {
  // Types outside 1..7 never index entries; entries[type - 1] maps type 1 to slot 0.
  if (type < kFirstType || type > kLastType) return {type, statusByte(QcEntryState::unavailable)};
  const QcEntryState state = settings_.entries[static_cast<std::size_t>(type - 1)];
  Bytes payload{type, statusByte(state)};
  if (state == QcEntryState::present) {
    const Bytes data = entryData(type);
    payload.insert(payload.end(), data.begin(), data.end());
  }
  return payload;
}

void QcRecord::setEntryState(int type, QcEntryState state) {
  if (type >= kFirstType && type <= kLastType) {
    settings_.entries[static_cast<std::size_t>(type - 1)] = state;
  }
}

// Values are little-endian. Type 1 sends each analog value as two bytes, and types 3 and 4 send
// four bytes each, with the signed current as its two's-complement bits. Type 7 sends the time
// code as stored, and an unknown type gives no data.
Bytes QcRecord::entryData(int type) const {
  Bytes data;
  switch (type) {
    case 1:
      for (std::uint16_t value : settings_.analog) {
        data.push_back(static_cast<std::uint8_t>(value & 0xFF));
        data.push_back(static_cast<std::uint8_t>(value >> 8));
      }
      break;
    case 2:
      data.push_back(settings_.overexposureMask);
      break;
    case 3:
      appendLe32(data, settings_.voltageMicrovolts);
      break;
    case 4:
      appendLe32(data, static_cast<std::uint32_t>(settings_.currentMicroamps));
      break;
    case 5:
      data.push_back(settings_.iicPassed);
      break;
    case 6:
      data.push_back(settings_.resultPassed);
      break;
    case 7:
      data.assign(settings_.timeCode.begin(), settings_.timeCode.end());
      break;
    default:
      break;
  }
  return data;
}

}  // namespace vantrel::sim
