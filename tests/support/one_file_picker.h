#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "features/firmware/firmware_file_picker.h"

namespace vantrel::testing {

// Hands out one file, as a user who always picks the same package would.
class OneFilePicker final : public FirmwareFilePicker {
 public:
  explicit OneFilePicker(FirmwareFileSelection file)
      : read_([file = std::move(file)] { return file; }) {}
  // Reads the file each time the dialog closes, as the platform's picker does.
  explicit OneFilePicker(std::function<FirmwareFileSelection()> read) : read_(std::move(read)) {}

  Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() override { co_return read_(); }

 private:
  std::function<FirmwareFileSelection()> read_;
};

}  // namespace vantrel::testing
