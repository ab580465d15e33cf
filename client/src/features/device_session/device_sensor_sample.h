#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "features/device_session/record_decode_result.h"
#include "shared/bytes.h"

namespace vantrel {

inline constexpr std::size_t kSensorChannelCount = 8;
// Sensor answers may be longer; only the first 20 bytes are read.
inline constexpr std::size_t kSensorRecordLength = 20;

// One reading of the eight channels, channel 1 first.
class DeviceSensorSample {
 public:
  using Flags = std::array<bool, kSensorChannelCount>;
  using Values = std::array<int, kSensorChannelCount>;

  DeviceSensorSample(Flags digital, Values analog, Values normalized, int offset)
      : digital_(digital), analog_(analog), normalized_(normalized), offset_(offset) {}

  const Flags& digital() const { return digital_; }
  const Values& analog() const { return analog_; }
  const Values& normalized() const { return normalized_; }
  // Signed line offset, -32768 to 32767.
  int offset() const { return offset_; }

  friend bool operator==(const DeviceSensorSample&, const DeviceSensorSample&) = default;

 private:
  Flags digital_;
  Values analog_;
  Values normalized_;
  int offset_;
};

// The status byte of a sensor record, read only before a calibration capture.
class DeviceSensorStatus {
 public:
  explicit DeviceSensorStatus(std::uint8_t flags) : flags_(flags) {}

  bool overexposed() const { return (flags_ & 0x01U) != 0; }
  bool calibrationLocked() const { return (flags_ & 0x02U) != 0; }

 private:
  std::uint8_t flags_;
};

// The sample of a sensor record (bytes 1 to 19); "cmd=129 code=bad-length" below 20 bytes.
RecordDecodeResult<DeviceSensorSample> decodeDeviceSensorSample(ByteView payload);

// The status byte of a sensor record; "cmd=129 code=bad-length" below 20 bytes.
RecordDecodeResult<DeviceSensorStatus> decodeDeviceSensorStatus(ByteView payload);

}  // namespace vantrel
