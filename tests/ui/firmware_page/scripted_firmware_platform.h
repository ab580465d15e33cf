#pragma once

// Scripted stand-ins for what the firmware upgrade takes from the machine (the file dialog and
// the compatibility document), for the firmware page and shell tests.

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "features/firmware/firmware_upgrade_controller.h"
#include "shared/async/timeouts.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "simulator/firmware_package_writer.h"
#include "support/compatibility_document.h"

namespace vantrel::testing {

// Answers the next pick with the file the test set (none: the user cancels), or raises the error
// the test set (a chosen path that the picker refuses).
class ScriptedFilePicker final : public FirmwareFilePicker {
 public:
  Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() override {
    ++picks;
    if (error) std::rethrow_exception(error);
    co_return next;
  }

  std::optional<FirmwareFileSelection> next;
  std::exception_ptr error;
  int picks = 0;
};

// The compatibility document as the test sets it: a body, or none for a server that cannot be
// reached. Records every address asked for.
class ScriptedDocument {
 public:
  static constexpr const char* kUrl = kCompatibilityDocumentUrl;
  static constexpr std::int64_t kWallClock = 1700000000000;

  FirmwareCompatibilityService::Fetch fetch() {
    return [this](std::string url) -> Task<std::string> {
      urls.push_back(url);
      if (slowOn_) co_await delay(*slowOn_, answerTime_);
      if (!body) throw StateError("Compatibility map HTTP 503");
      co_return *body;
    };
  }

  // A slow server: each answer comes `wait` after the request.
  void answerAfter(Scheduler& scheduler, Duration wait) {
    slowOn_ = &scheduler;
    answerTime_ = wait;
  }

  std::optional<std::string> body;
  std::vector<std::string> urls;

 private:
  Scheduler* slowOn_ = nullptr;
  Duration answerTime_{};
};

inline FirmwareUpgradeController::Platform scriptedPlatform(
    std::shared_ptr<ScriptedFilePicker> picker, ScriptedDocument& document) {
  return FirmwareUpgradeController::Platform{std::move(picker), document.fetch(),
                                             ScriptedDocument::kUrl,
                                             [] { return ScriptedDocument::kWallClock; }};
}

}  // namespace vantrel::testing
