#pragma once

#include <optional>
#include <utility>

#include "features/firmware/firmware_file_picker.h"

namespace vantrel::testing {

// Hands out one file, as a user who always picks the same package would.
class OneFilePicker final : public FirmwareFilePicker {
 public:
  explicit OneFilePicker(FirmwareFileSelection file) : file_(std::move(file)) {}
  Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() override { co_return file_; }

 private:
  FirmwareFileSelection file_;
};

}  // namespace vantrel::testing
