#include "features/recording/recording_file_name.h"

namespace vantrel {

std::string defaultRecordingFileName(const std::optional<DeviceInfo>& board,
                                     const std::string& localTime) {
  std::string name = "vantrel-";
  if (board) {
    name += board->boardType() == DeviceBoardType::straight ? "straight" : "curved";
    // An unprogrammed hardware version ("--") says nothing worth a file name.
    if (board->hardwareVersionRaw() != 0xFF) name += "-hw" + board->hardwareVersion();
  } else {
    name += "board";
  }
  return name + "-" + localTime + ".csv";
}

}  // namespace vantrel
