/*
 * Checks one QC reply payload and turns it into display text. decodeQcReply checks the echoed
 * type, requires a bare two-byte payload for a status other than present and an exact per-type
 * length for a present entry, then hands the bytes after the two header bytes to a per-type
 * formatter. Words come from the translate callback and numbers are built here. Each rejection
 * throws FormatError.
 */
#include "features/qc_info/qc_reply_decoder.h"

#include <cstddef>
#include <cstdint>

#include "shared/errors.h"

namespace vantrel {
namespace {

// Payload length of a present entry: type, status and the entry's data.
std::size_t presentPayloadLength(QcRecordType type) {
  // The lengths include the two header bytes: analog is 2 plus 16 for eight 16-bit channels,
  // voltage and current 2 plus 4, timeCode 2 plus 6, and the flag types 2 plus 1.
  switch (type) {
    case QcRecordType::analog:
      return 18;
    case QcRecordType::overexposure:
    case QcRecordType::iic:
    case QcRecordType::result:
      return 3;
    case QcRecordType::voltage:
    case QcRecordType::current:
      return 6;
    case QcRecordType::timeCode:
      return 8;
  }
  // Zero for a value outside the enum; no payload can match it, because shorter than two bytes is
  // rejected first.
  return 0;
}

// Little-endian: the bytes 10 27 00 00 give 10000.
std::uint32_t readUint32(ByteView bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// "-1.500" from -1500: integer thousandths with exactly three decimals, no rounding drift.
std::string withThreeDecimals(std::int64_t thousandths) {
  const bool negative = thousandths < 0;
  // Negated in unsigned arithmetic, so the most negative int64 does not overflow.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(thousandths)
                                           : static_cast<std::uint64_t>(thousandths);
  std::string fraction = std::to_string(magnitude % 1000);
  // Pads the remainder to three digits: 5 becomes 005, so 1005 prints as 1.005.
  fraction.insert(0, 3 - fraction.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / 1000) + "." + fraction;
}

std::string statusText(QcRecordType type, std::uint8_t status, const QcTranslate& translate) {
  switch (static_cast<QcStatus>(status)) {
    case QcStatus::empty:
      return translate(type == QcRecordType::timeCode ? "qcInfo.timeCodeUnavailable"
                                                      : "qcInfo.empty");
    case QcStatus::corrupt:
      return translate("qcInfo.corrupt");
    case QcStatus::unavailable:
      return translate("qcInfo.unavailable");
    case QcStatus::present:
      break;
  }
  // Reached for status bytes above 3, and for present, which decodeQcReply never passes here.
  throw FormatError("Unknown QC status");
}

std::string analogText(ByteView data) {
  std::string text;
  for (std::size_t channel = 0; channel < 8; ++channel) {
    // Channel n takes bytes 2n and 2n+1, low byte first.
    const unsigned value = data[2 * channel] | data[2 * channel + 1] << 8;
    if (channel > 0) text += "  \u00B7  ";
    text += std::to_string(channel + 1) + ": " + std::to_string(value);
  }
  return text;
}

std::string overexposureText(std::uint8_t mask, const QcTranslate& translate) {
  if (mask == 0) return translate("qcInfo.noOverexposure");
  std::string channels;
  for (int channel = 0; channel < 8; ++channel) {
    // Bit 0 is channel 1: mask 0x05 lists channels 1, 3.
    if (((mask >> channel) & 1U) == 0) continue;
    if (!channels.empty()) channels += ", ";
    channels += std::to_string(channel + 1);
  }
  return translate("qcInfo.overexposedChannels") + ": " + channels;
}

std::string flagText(std::uint8_t flag, const QcTranslate& translate) {
  // Only 0 and 1 are accepted; 2 or more throws.
  if (flag > 1) throw FormatError("Invalid QC flag");
  return translate(flag == 1 ? "qcInfo.yes" : "qcInfo.no");
}

std::string timeCodeText(ByteView data) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t byte : data) {
    // Each byte becomes two uppercase hex digits, high nibble first: 0x3A gives 3A.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace

std::string decodeQcReply(QcRecordType type, ByteView payload, const QcTranslate& translate) {
  if (payload.size() < 2 || payload[0] != static_cast<std::uint8_t>(type)) {
    throw FormatError("Invalid QC response");
  }
  const std::uint8_t status = payload[1];
  if (status != static_cast<std::uint8_t>(QcStatus::present)) {
    // A status other than present must come without data bytes.
    if (payload.size() != 2) throw FormatError("Invalid QC status");
    return statusText(type, status, translate);
  }
  if (payload.size() != presentPayloadLength(type)) throw FormatError("Invalid QC data length");

  const ByteView data = payload.subspan(2);
  switch (type) {
    case QcRecordType::analog:
      return analogText(data);
    case QcRecordType::overexposure:
      return overexposureText(data[0], translate);
    // For example 1234567 microvolts plus 500 is 1235067, divided by 1000 is 1235, shown as 1.235
    // V.
    case QcRecordType::voltage:
      // Microvolts to volts, rounded half up to whole millivolts.
      return withThreeDecimals((static_cast<std::int64_t>(readUint32(data, 0)) + 500) / 1000) +
             " V";
    // Read as signed 32-bit, so 0xFFFFFC18 is -1000 and shows as -1.000 mA.
    case QcRecordType::current:
      // Microamperes are exactly thousandths of a milliampere.
      return withThreeDecimals(static_cast<std::int32_t>(readUint32(data, 0))) + " mA";
    case QcRecordType::iic:
    case QcRecordType::result:
      return flagText(data[0], translate);
    case QcRecordType::timeCode:
      return timeCodeText(data);
  }
  // Not reached in practice, because a type outside the enum already failed the length check.
  throw FormatError("Invalid QC response");
}

}  // namespace vantrel
