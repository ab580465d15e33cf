/*
 * Checks that SerialLogModel's rows, display text, time role and entries match a rolling log after
 * each update. It also checks that an emptied log followed by a new entry shows only that entry.
 * Each update passes the whole current log together with a count of all entries logged so far.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "features/serial_console/log_time_format.h"
#include "features/serial_console/serial_log_model.h"

namespace vantrel::serial_console {
namespace {

// Entry `number` alternates direction (an even number is tx) and carries the number both as one
// hex byte and as seconds of wall-clock time, so 0x0E shows as "0E".
SerialLogEntry entryNumber(int number) {
  const std::uint8_t byte = static_cast<std::uint8_t>(number);
  return {number % 2 == 0 ? SerialLogDirection::tx : SerialLogDirection::rx,
          formatSerialHex(ByteView(&byte, 1)), WallClockTime(std::chrono::seconds(number))};
}

// The model follows a log of at most `capacity` entries as `count` entries are logged one by one;
// every row then shows its own entry's text.
void expectRowsFollowTheLog(int capacity, int count) {
  SerialLogModel model;
  std::deque<SerialLogEntry> log;
  for (int logged = 1; logged <= count; ++logged) {
    log.push_back(entryNumber(logged));
    if (static_cast<int>(log.size()) > capacity) log.pop_front();
    // The count keeps rising after the log rolls, so it can exceed the row count: with capacity 4
    // and 7 logged, there are four rows and the count is 7.
    model.update({log.begin(), log.end()}, static_cast<std::uint64_t>(logged));
    ASSERT_EQ(model.rowCount(), static_cast<int>(log.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
      SCOPED_TRACE(testing::Message() << "logged " << logged << ", row " << row);
      EXPECT_EQ(model.data(model.index(row), Qt::DisplayRole).toString().toStdString(),
                log[static_cast<std::size_t>(row)].hex);
      EXPECT_EQ(model.data(model.index(row), SerialLogModel::timeRole).toString().toStdString(),
                formatLogTime(log[static_cast<std::size_t>(row)].timestamp));
      EXPECT_EQ(model.entry(row), log[static_cast<std::size_t>(row)]);
    }
  }
}

TEST(SerialLogModelTest, RowsShowTheirEntriesWhileTheLogGrowsAndRolls) {
  expectRowsFollowTheLog(4, 11);
}

TEST(SerialLogModelTest, RowsShowTheNewEntriesAfterAClear) {
  SerialLogModel model;
  model.update({entryNumber(0xAB), entryNumber(0xCD)}, 2);
  // Clearing keeps the count at 2; the next update raises it to 3 and passes one entry.
  model.update({}, 2);
  EXPECT_EQ(model.rowCount(), 0);
  model.update({entryNumber(0x0E)}, 3);
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("0E"));
}

}  // namespace
}  // namespace vantrel::serial_console
