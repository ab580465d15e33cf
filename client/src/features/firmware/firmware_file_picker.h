#pragma once

#include <optional>
#include <string>

#include "shared/async/task.h"
#include "shared/bytes.h"

namespace vantrel {

// A picked firmware package file: its name without the folder, and its whole content.
struct FirmwareFileSelection {
  std::string name;
  Bytes bytes;

  friend bool operator==(const FirmwareFileSelection&, const FirmwareFileSelection&) = default;
};

// Asks the user for a firmware package file. The platform's file-open dialog implements it; the
// file is read but not checked here.
class FirmwareFilePicker {
 public:
  virtual ~FirmwareFilePicker() = default;
  // None when the user cancels.
  virtual Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() = 0;
};

}  // namespace vantrel
