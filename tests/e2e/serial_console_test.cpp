// The serial console on the simulated board: raw bytes sent and their answer, and the log as it
// shows when the page opens after earlier traffic.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>

#include "e2e/running_program.h"
#include "features/debug_dashboard/offset_line_chart.h"
#include "features/serial_console/serial_log_model.h"
#include "features/shell/shell_destinations.h"
#include "shared/ui/button_icon_label.h"

namespace vantrel::testing {
namespace {

using serial_console::SerialLogModel;

bool isReceived(const QModelIndex& row) {
  // Any direction other than rx counts as not received, so sent rows fall on that side.
  return row.data(SerialLogModel::directionRole).toInt() ==
         static_cast<int>(SerialLogDirection::rx);
}

// Whether the row is wholly inside the list's visible area.
bool wholeRowShown(const QListView& list, const QModelIndex& row) {
  // True only when the whole rectangle fits: a row cut off at the viewport's edge fails.
  return list.viewport()->rect().contains(list.visualRect(row));
}

TEST(SerialConsole, SentBytesAndTheBoardsAnswerAppearInTheLog) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  ASSERT_TRUE(program.openDestination(destination::kSerial));
  auto* input = program.waitForShown<QPlainTextEdit>(QStringLiteral("serial-hex-input"));
  auto* list = program.shown<QListView>(QStringLiteral("serial-log-list"));
  ASSERT_NE(input, nullptr);
  ASSERT_NE(list, nullptr);

  // The click gives the input focus, so the key clicks that follow land in it.
  ASSERT_TRUE(program.click(input));
  QTest::keyClicks(input, QStringLiteral("AA 04 00 03 70 BB"));
  // Rows logged before the send are skipped by the search below.
  const int before = list->model()->rowCount();
  ASSERT_TRUE(program.click(QStringLiteral("serial-hex-send-button")));

  // The bytes as sent, then the board's answer below them, in view.
  QModelIndex sent;
  QModelIndex answer;
  EXPECT_TRUE(waitUntil([&] {
    const QAbstractItemModel& rows = *list->model();
    for (int row = before; row < rows.rowCount(); ++row) {
      const QModelIndex index = rows.index(row, 0);
      // `sent` is kept across polls, and `answer` becomes the last received row after it.
      if (!sent.isValid() && !isReceived(index)) sent = index;
      if (sent.isValid() && row > sent.row() && isReceived(index)) answer = index;
    }
    // The answer must also be wholly in view, so the log has to have scrolled to it.
    return answer.isValid() && wholeRowShown(*list, answer);
  }));
  ASSERT_TRUE(sent.isValid());
  EXPECT_EQ(sent.data().toString(), QStringLiteral("AA 04 00 03 70 BB"));
  EXPECT_EQ(program.visibleErrorTexts(), QStringList());
}

TEST(SerialConsole, OpenedAfterEarlierTrafficItShowsTheNewestRowsWhole) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  // Sensor replies (long rows that wrap) logged while another page is shown.
  ASSERT_TRUE(program.openDestination(destination::kRealtime));
  auto* interval = program.waitForShown<QComboBox>(QStringLiteral("debug-dashboard-interval"));
  ASSERT_NE(interval, nullptr);
  // findData(20) picks the entry whose item data is 20.
  ASSERT_TRUE(program.choose(interval, interval->findData(20)));
  ASSERT_TRUE(program.click(QStringLiteral("debug-dashboard-start-button")));
  auto* chart =
      program.waitForShown<OffsetLineChart>(QStringLiteral("debug-dashboard-offset-chart"));
  ASSERT_NE(chart, nullptr);
  // Thirty chart points mean many sensor replies have reached the serial log.
  ASSERT_TRUE(waitUntil([&] { return chart->points().size() >= 30; }));
  ASSERT_TRUE(program.click(QStringLiteral("debug-dashboard-stop-button")));
  // The start button enabled again marks polling as stopped before the pages are switched.
  ASSERT_TRUE(waitUntil([&] {
    const QWidget* start = program.shown(QStringLiteral("debug-dashboard-start-button"));
    return start && start->isEnabled();
  }));
  ASSERT_TRUE(program.openDestination(destination::kOverview));
  // Going through the overview first means the serial page opens after the traffic has been
  // logged.
  ASSERT_TRUE(program.openDestination(destination::kSerial));
  auto* list = program.waitForShown<QListView>(QStringLiteral("serial-log-list"));
  ASSERT_NE(list, nullptr);

  QString failure;
  const bool settled = waitUntil(
      [&] {
        const QAbstractItemModel& rows = *list->model();
        const QModelIndex newest = rows.index(rows.rowCount() - 1, 0);
        if (!wholeRowShown(*list, newest)) {
          failure = QStringLiteral("the newest row is not in view (scroll %1 of %2)")
                        .arg(list->verticalScrollBar()->value())
                        .arg(list->verticalScrollBar()->maximum());
          return false;
        }
        // Every row in view is as tall as its wrapped text needs, and none covers the next.
        QStyleOptionViewItem option;
        // option takes the viewport's style state. Its rect is then set to each row, so sizeHint
        // is computed at that row's width.
        option.initFrom(list->viewport());
        for (int row = 0; row < rows.rowCount(); ++row) {
          const QModelIndex index = rows.index(row, 0);
          const QRect rect = list->visualRect(index);
          // Only rows touching the viewport are checked.
          if (!rect.intersects(list->viewport()->rect())) continue;
          option.rect = rect;
          const int needed = list->itemDelegate()->sizeHint(option, index).height();
          const QRect next = list->visualRect(rows.index(row + 1, 0));
          if (rect.height() < needed ||
              (row + 1 < rows.rowCount() && next.top() <= rect.bottom())) {
            failure = QStringLiteral("row %1 is %2 px tall, needs %3 px; the next starts at %4")
                          .arg(row)
                          .arg(rect.height())
                          .arg(needed)
                          .arg(next.top());
            return false;
          }
        }
        return true;
      },
      3s);
  // failure holds the reason from the last poll that did not settle within the 3 s bound.
  EXPECT_TRUE(settled) << failure.toStdString();
}

}  // namespace
}  // namespace vantrel::testing
