/*
 * Checks that serial log entries render as plain text or CSV and that the file name's extension
 * picks the format. It also checks that saving writes the rendered document or throws a
 * runtime_error carrying the system's reason.
 */
#include "features/serial_console/serial_log_export.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include "support/local_morning.h"

namespace vantrel {
namespace {

using std::chrono::milliseconds;

// The entries lie 1042 ms apart, so the second stamp shows the next second with 042 milliseconds.
const std::vector<SerialLogEntry> kEntries = {
    {SerialLogDirection::tx, "AA 01 01 00 21 90 BB", testing::localMorning()},
    {SerialLogDirection::rx, "CC", testing::localMorning() + milliseconds(1042)},
};

TEST(SerialLogExportTest, WritesTimeDirectionAndHexAsTextOrCsv) {
  // Text columns are separated by two blanks, and every line ends in a newline.
  EXPECT_EQ(serialLogDocument(kEntries, SerialLogFileFormat::text),
            "2026-12-16 09:05:07.000  TX  AA 01 01 00 21 90 BB\n"
            "2026-12-16 09:05:08.042  RX  CC\n");
  EXPECT_EQ(serialLogDocument(kEntries, SerialLogFileFormat::csv),
            "time,direction,hex\n"
            "2026-12-16 09:05:07.000,TX,AA 01 01 00 21 90 BB\n"
            "2026-12-16 09:05:08.042,RX,CC\n");
  // CSV always begins with its header, so an empty log still gives one line, while empty text is
  // an empty string.
  EXPECT_EQ(serialLogDocument({}, SerialLogFileFormat::csv), "time,direction,hex\n");
  EXPECT_EQ(serialLogDocument({}, SerialLogFileFormat::text), "");
}

// Only a .csv ending, in either case, selects CSV; anything else is text, including a name that
// only begins with csv.
TEST(SerialLogExportTest, TheFileNameChoosesTheFormat) {
  const struct {
    const char* path;
    SerialLogFileFormat format;
  } cases[] = {
      {"log.csv", SerialLogFileFormat::csv},  {"LOG.CSV", SerialLogFileFormat::csv},
      {"log.txt", SerialLogFileFormat::text}, {"log", SerialLogFileFormat::text},
      {"csv.log", SerialLogFileFormat::text},
  };
  for (const auto& c : cases)
    EXPECT_EQ(serialLogFileFormatFor(c.path), c.format) << c.path;
}

TEST(SerialLogExportTest, SavesTheFileOrThrowsTheSystemsReason) {
  const auto path = std::filesystem::temp_directory_path() / "vantrel-serial-log-export-test.csv";
  saveSerialLog(kEntries, path.string());
  std::ifstream file(path);
  std::stringstream content;
  content << file.rdbuf();
  // The path ends in .csv, so the saved file must equal the CSV rendering.
  EXPECT_EQ(content.str(), serialLogDocument(kEntries, SerialLogFileFormat::csv));
  file.close();  // an open file cannot be removed on Windows
  std::filesystem::remove(path);

  const struct {
    const char* path;
    const char* reason;
  } failures[] = {
#ifdef __linux__
      {"/dev/full", "No space left on device"},
#endif
      {"/nonexistent-folder/log.txt", "No such file or directory"},
  };
  for (const auto& failure : failures) {
    try {
      saveSerialLog(kEntries, failure.path);
      ADD_FAILURE() << failure.path << " was written";
    } catch (const std::runtime_error& error) {
      // The message must be exactly the system's text, with no path or prefix added.
      EXPECT_STREQ(error.what(), failure.reason) << failure.path;
    }
  }
}

}  // namespace
}  // namespace vantrel
