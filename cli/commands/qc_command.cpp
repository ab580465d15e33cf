/*
 * Reads the board's QC records through a QcInfoReader after connecting and identifying, then
 * prints them as a JSON array or as translated "label: text" lines.
 */
#include <memory>
#include <string>

#include "commands.h"
#include "features/qc_info/qc_info_reader.h"
#include "features/record_json/record_json.h"

namespace vantrel::cli {
namespace {

void printEntries(CliOutput& output, const QcInfoReader& reader) {
  if (output.json()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& entry : reader.entries())
      list.push_back(qcEntryJson(entry));
    output.document(list);
    return;
  }
  for (const auto& entry : reader.entries()) {
    output.line(output.tr(qcRecordLabelKey(entry.type)) + ": " + entry.text);
  }
}

}  // namespace

Task<void> runQcCommand(CliContext context) {
  BoardLink& link = *context.link;
  CliOutput* output = context.output;
  co_await link.connect();
  co_await link.identify();
  const auto reader = std::make_shared<QcInfoReader>(
      link.session(), [output](std::string_view key) { return output->tr(key); });
  co_await reader->refresh();
  // The reader is disposed before its error and entries are read; both are read from it
  // afterwards.
  reader->dispose();
  // A failure left in the reader becomes a CliFailure, and entries are printed only when there is
  // none.
  if (reader->errorMessage()) {
    throw CliFailure(ExitCode::failed, *reader->errorMessage(), reader->errorUserMessage());
  }
  printEntries(*output, *reader);
}

}  // namespace vantrel::cli
