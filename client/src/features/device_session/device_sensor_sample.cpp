/*
 * Decodes the first 20 bytes of a sensor record into an eight-channel sample, or into its status
 * byte alone; a shorter payload fails either way.
 */
#include "features/device_session/device_sensor_sample.h"

#include "features/device_session/device_diagnostics.h"

namespace vantrel {

RecordDecodeResult<DeviceSensorSample> decodeDeviceSensorSample(ByteView payload) {
  using Result = RecordDecodeResult<DeviceSensorSample>;
  if (payload.size() < kSensorRecordLength) return Result::failure(kSensorBadLength);

  DeviceSensorSample::Flags digital{};
  DeviceSensorSample::Values analog{};
  DeviceSensorSample::Values normalized{};
  for (std::size_t channel = 0; channel < kSensorChannelCount; ++channel) {
    // Byte 1 holds the digital flags with channel 1 in bit 0, so 0x05 sets channels 1 and 3.
    digital[channel] = ((payload[1] >> channel) & 1U) != 0;
    analog[channel] = payload[2 + channel];
    normalized[channel] = payload[10 + channel];
  }
  // Bytes 18–19 are little-endian. The cast to int16_t makes values above 0x7FFF negative, so 0xFE
  // 0xFF gives 0xFFFE = −2.
  const auto offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(payload[18]) |
                                                static_cast<std::uint16_t>(payload[19] << 8));
  return Result::success(DeviceSensorSample(digital, analog, normalized, offset));
}

RecordDecodeResult<DeviceSensorStatus> decodeDeviceSensorStatus(ByteView payload) {
  using Result = RecordDecodeResult<DeviceSensorStatus>;
  if (payload.size() < kSensorRecordLength) return Result::failure(kSensorBadLength);
  return Result::success(DeviceSensorStatus(payload[0]));
}

}  // namespace vantrel
