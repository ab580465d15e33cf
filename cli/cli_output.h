#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli_failure.h"
#include "i18n/app_localization.h"
#include "i18n/user_message.h"

namespace vantrel::cli {

// Where the tool's words go: results on standard output (text for people, or JSON for programs
// with --json), progress, prompts and failures for people on standard error. Every write is
// flushed at once, so a program reading line by line sees each sample as it is taken.
class CliOutput {
 public:
  CliOutput(std::ostream& out, std::ostream& err, bool json, AppLocalization texts)
      : out_(out), err_(err), json_(json), texts_(std::move(texts)) {}

  bool json() const { return json_; }
  std::string tr(std::string_view key, const MessageParams& params = {}) const {
    return texts_.tr(key, params);
  }
  // The English translation of `message`, or `fallback` when there is none.
  std::string text(const std::optional<UserMessage>& message, std::string_view fallback) const {
    return texts_.userMessage(message, fallback);
  }

  // One JSON document (or one line of a JSON stream) on standard output.
  void document(const nlohmann::ordered_json& value);
  // One line for people on standard output.
  void line(std::string_view text);
  // One line for people on standard error.
  void note(std::string_view text);
  // The failure for people on standard error: the English text and the fallback text behind
  // it; with --json also as a document {"status": "error", ...} on standard output.
  void failure(const CliFailure& failure);

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool json_;
  AppLocalization texts_;
};

}  // namespace vantrel::cli
