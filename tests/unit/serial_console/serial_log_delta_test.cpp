/*
 * Checks the plan for bringing a shown log up to date with the live one. It takes how many entries
 * are shown and the running total logged when they were shown, plus the current count and total.
 * From these it gives how many entries to drop from the front and how many to append.
 */
#include "features/serial_console/serial_log_delta.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(SerialLogDeltaTest, FollowsTheLogByItsLoggedCount) {
  const struct {
    const char* name;
    std::size_t shownCount;
    std::uint64_t shownLogged;
    std::size_t count;
    std::uint64_t logged;
    // For example, a full 200-entry log whose total moves from 300 to 303 has three new entries,
    // so three are appended and three leave the front. Going from 300 to 700 replaces all 200.
    SerialLogDelta expected;
  } cases[] = {
      {"nothing happened", 5, 9, 5, 9, {0, 0}},
      {"empty and still empty", 0, 0, 0, 0, {0, 0}},
      {"one new entry", 5, 9, 6, 10, {0, 1}},
      {"first entries of a fresh log", 0, 0, 2, 2, {0, 2}},
      {"full log moves on by one", 200, 300, 200, 301, {1, 1}},
      {"full log moves on by three", 200, 300, 200, 303, {3, 3}},
      {"cleared", 5, 9, 0, 9, {5, 0}},
      {"cleared, then two new", 5, 9, 2, 11, {5, 2}},
      {"more new entries than the log keeps", 200, 300, 200, 700, {200, 200}},
      {"a log that went backwards is taken anew", 4, 9, 3, 3, {4, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SerialLogDelta delta = planSerialLogDelta(c.shownCount, c.shownLogged, c.count, c.logged);
    EXPECT_EQ(delta, c.expected);
    EXPECT_EQ(delta.changed(), c.expected.removeFront + c.expected.append > 0);
  }
}

}  // namespace
}  // namespace vantrel
