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
  static constexpr const char* kUrl = "https://maker.example/firmware-compatibility.json";
  static constexpr std::int64_t kWallClock = 1700000000000;

  // A document for the simulated board's straight board with hardware 0x12 that lists
  // `versions` and names `newest` as the newest firmware.
  static std::string listing(int newest, const std::vector<int>& versions) {
    std::string list;
    for (int version : versions) {
      if (!list.empty()) list += ", ";
      list += "\"" + hex(version) + "\"";
    }
    return R"({"schemaVersion": 2, "productId": "0x01", "new": ")" + hex(newest) +
           R"(", "compatibility": {"straight": {"0x12": [)" + list + R"(]}, "bow": {}}})";
  }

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

  static std::string hex(int value) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[(value >> 4) & 0xF] + digits[value & 0xF];
  }
};

inline FirmwareUpgradeController::Platform scriptedPlatform(
    std::shared_ptr<ScriptedFilePicker> picker, ScriptedDocument& document) {
  return FirmwareUpgradeController::Platform{std::move(picker), document.fetch(),
                                             ScriptedDocument::kUrl,
                                             [] { return ScriptedDocument::kWallClock; }};
}

}  // namespace vantrel::testing
