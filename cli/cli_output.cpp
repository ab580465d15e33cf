/*
 * Writes results to standard output and text for people to standard error, flushing each write.
 * failure prints the translated error, its fallback text and any hint to standard error, and with
 * --json repeats them as an error document on standard output.
 */
#include "cli_output.h"

#include "cli_exit_code.h"

namespace vantrel::cli {

void CliOutput::document(const nlohmann::ordered_json& value) {
  // Compact, on one line; invalid UTF-8 in a string is replaced instead of making dump throw.
  out_ << value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n'
       << std::flush;
}

void CliOutput::line(std::string_view text) {
  out_ << text << '\n' << std::flush;
}

void CliOutput::note(std::string_view text) {
  err_ << text << '\n' << std::flush;
}

void CliOutput::failure(const CliFailure& failure) {
  const std::string translated = text(failure.userMessage(), failure.message());
  // When the translation equals the fallback, the text is printed once; otherwise the English text
  // comes first, with the fallback in parentheses.
  if (translated == failure.message()) {
    note("error: " + failure.message());
  } else {
    note("error: " + translated + " (" + failure.message() + ")");
  }
  const std::optional<std::string> hint =
      failure.hint() ? std::optional(text(failure.hint(), "")) : std::nullopt;
  if (hint) note("hint: " + *hint);
  if (!json_) return;
  nlohmann::ordered_json error = {{"status", "error"},
                                  {"exitCode", toInt(failure.code())},
                                  {"message", failure.message()},
                                  {"messageKey", nullptr},
                                  {"text", translated}};
  // messageKey stays null unless the failure has a translatable message.
  if (failure.userMessage()) error["messageKey"] = failure.userMessage()->key;
  if (hint) error["hint"] = *hint;
  document(error);
}

}  // namespace vantrel::cli
