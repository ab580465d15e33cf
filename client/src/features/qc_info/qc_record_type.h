#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vantrel {

// The entries of the board's factory QC record, in the order they are read and listed.
enum class QcRecordType : std::uint8_t {
  analog = 1,
  overexposure = 2,
  voltage = 3,
  current = 4,
  iic = 5,
  result = 6,
  timeCode = 7,
};

inline constexpr std::array<QcRecordType, 7> kQcRecordTypes = {
    QcRecordType::analog, QcRecordType::overexposure, QcRecordType::voltage,  QcRecordType::current,
    QcRecordType::iic,    QcRecordType::result,       QcRecordType::timeCode,
};

// The translation key of the entry's title ("qcInfo.analog").
std::string_view qcRecordLabelKey(QcRecordType type);

// The status byte of a QC reply.
enum class QcStatus : std::uint8_t { present = 0, empty = 1, corrupt = 2, unavailable = 3 };

}  // namespace vantrel
