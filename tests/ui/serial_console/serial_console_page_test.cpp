/*
 * Exercises the serial console page over the real serial and session controllers and the simulated
 * board on virtual time: quick commands, raw hex sending, the log list and its timed refresh,
 * layout, language, and saving the log as CSV. The fixture builds the link when it is constructed.
 * connect() brings the link up and clears the serial log so each test sees only its own traffic.
 * showPage() makes the page with a save-dialog callback that answers chosenLogFile. Virtual time
 * moves only through advance(), which also drains Qt's events so refreshes and layout changes show
 * before the checks. The destructor removes the page before it disposes the controllers.
 */
#include "features/serial_console/serial_console_page.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>

#include "../ui_test_support.h"
#include "features/device_session/device_session_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_console/command_panel.h"
#include "features/serial_console/hex_input_field.h"
#include "features/serial_console/hex_send_panel.h"
#include "features/serial_console/log_panel.h"
#include "features/serial_console/serial_log_model.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/page_header.h"
#include "support/error_capture.h"
#include "support/local_morning.h"
#include "support/simulated_board_link.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using serial_console::SerialLogModel;

// The two quick commands' frames as the log shows them; after a press, the first logged row is
// compared with these exactly.
const QString kSensorQuery = QStringLiteral("AA 01 01 00 21 90 BB");
const QString kRestart = QStringLiteral("AA 10 01 01 B0 55 BB");

// The page as the shell makes it, over the real serial and session controllers and the simulated
// board with its wire timing, on virtual time. Log entries are stamped from 09:05:07 on.
class SerialConsolePageTest : public ::testing::Test {
 protected:
  // English is selected before any widget is made so that texts compared by key and by literal
  // match.
  SerialConsolePageTest() { testing::useLocale(AppLocale::en()); }

  ~SerialConsolePageTest() override {
    // The page goes before the session and serial controllers are disposed. runUntilIdle then lets
    // tasks still pending after disposal finish while the scheduler member is still alive.
    page.reset();
    link.session->dispose();
    link.serial->dispose();
    scheduler.runUntilIdle();
  }

  void connect() {
    scheduler.spawn(link.serial->connect(), "connecting");
    // 100 ms of virtual time covers the handshake and the identity query; both are asserted.
    // Clearing the log afterwards makes rows start with the test's own traffic.
    scheduler.advanceBy(100ms);  // handshake and the board's identity
    ASSERT_EQ(link.serial->state(), SerialConnectionState::connected);
    ASSERT_TRUE(link.session->deviceInfoReady());
    link.serial->clearLogs();
  }

  void showPage(int width = 1100, int height = 800) {
    // The callback stands for the save dialog: it ignores the suggested name and returns whatever
    // the test put in chosenLogFile, possibly nothing.
    page = std::make_unique<SerialConsolePage>(link.serial, link.session, scheduler,
                                               [this](const QString&) { return chosenLogFile; });
    page->resize(width, height);
    page->show();
    settle();
  }

  // Lets layouts and the queued jumps of the list run.
  static void settle() {
    // Three rounds are used because handling one round of events can post more, such as a layout
    // pass followed by the list's queued scroll to the newest row.
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  }

  void advance(Duration duration) {
    scheduler.advanceBy(duration);
    settle();
  }

  // Lets the board answer and the log's next refresh (one refresh interval at most) happen.
  void advanceThroughLogRefresh() { advance(SerialConsolePage::kRefreshInterval + 5ms); }

  template <typename T = QWidget>
  T* widget(const char* name) const {
    // A missing child records a failure naming it, but null is still returned to the caller.
    T* found = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QPushButton* button(const char* name) const { return widget<QPushButton>(name); }
  QLabel* label(const char* name) const { return widget<QLabel>(name); }

  void type(const QString& text) const {
    // Setting the text drives the field's validation; the tests then read the result from the send
    // button, the error label and the send-failure label.
    widget<serial_console::HexInputField>("serial-hex-input")->setPlainText(text);
  }

  SerialLogModel* model() const { return page->logPanel()->model(); }
  QStringList rows(int role = Qt::DisplayRole) const {
    QStringList result;
    for (int row = 0; row < model()->rowCount(); ++row)
      result << model()->index(row).data(role).toString();
    return result;
  }
  QScrollBar* logScroll() const {
    return widget<QListView>("serial-log-list")->verticalScrollBar();
  }

  static QString failure(const char* key, const char* errorKey) {
    // Builds the expected failure text: the message for `key`, with the translated message for
    // `errorKey` put in as its "error" argument.
    return testing::text(key, {{"error", testing::text(errorKey).toStdString()}});
  }

  VirtualScheduler scheduler;
  // When false, log entries are stamped with the morning time plus virtual time. When true, every
  // stamp is the same moment.
  bool frozenClock = false;
  testing::SimulatedBoardLink link{
      scheduler, sim::BoardSettings{}, [this] { return toMilliseconds(scheduler.now()); },
      [this] {
        return frozenClock ? testing::localMorning() : testing::localMorning() + scheduler.now();
      }};
  // What the page's save dialog answers.
  std::optional<QString> chosenLogFile;
  std::unique_ptr<SerialConsolePage> page;
};

TEST_F(SerialConsolePageTest, WithoutALinkTheLogIsEmptyAndNothingCanBeSent) {
  // Without connect there is no link. The log shows its empty text and every command button is
  // disabled. Even text the field accepts (canSend true) leaves Send disabled.
  showPage();
  EXPECT_EQ(page->findChild<PageHeader*>()->titleLabel()->text(),
            testing::text("serialConsole.title"));
  EXPECT_TRUE(label("serial-log-empty")->isVisible());
  EXPECT_EQ(label("serial-log-empty")->text(), testing::text("serialConsole.log.empty"));
  EXPECT_FALSE(widget("serial-log-list")->isVisible());
  for (const char* name : {"serial-ping-button", "serial-read-sensors-button",
                           "serial-restart-button", "serial-clear-log-button"}) {
    EXPECT_FALSE(button(name)->isEnabled()) << name;
  }
  EXPECT_EQ(static_cast<AppButton*>(button("serial-ping-button"))->caption()->label(),
            QStringLiteral("PING"));
  type(QStringLiteral("01 02"));
  EXPECT_TRUE(page->hexSendPanel()->result().canSend());
  EXPECT_FALSE(button("serial-hex-send-button")->isEnabled());
}

TEST_F(SerialConsolePageTest, PingWritesOneRawByteAndTheLogShowsBothDirections) {
  connect();
  showPage();
  EXPECT_FALSE(button("serial-clear-log-button")->isEnabled());
  // Ping is one raw byte with no framing, so the board's received count must grow by exactly 1.
  // The rows are the CC written and the CC that comes back.
  const std::uint64_t received = link.board->bytesReceived();
  button("serial-ping-button")->click();
  advanceThroughLogRefresh();
  EXPECT_EQ(link.board->bytesReceived(), received + 1);
  EXPECT_EQ(rows(), (QStringList{"CC", "CC"}));
  EXPECT_EQ(rows(SerialLogModel::identifierRole),
            (QStringList{"serial-log-row-tx", "serial-log-row-rx"}));
  EXPECT_EQ(rows(SerialLogModel::timeRole), (QStringList{"09:05:07", "09:05:07"}));
  EXPECT_FALSE(label("serial-log-empty")->isVisible());
  EXPECT_TRUE(widget("serial-log-list")->isVisible());
  EXPECT_TRUE(button("serial-clear-log-button")->isEnabled());
  EXPECT_FALSE(label("serial-command-failure")->isVisible());
}

TEST_F(SerialConsolePageTest, QuickCommandsWriteTheirFramesAndTheAnswersAreLogged) {
  // Each quick command, with the frame it must write and the hex its answer must start with.
  const struct {
    const char* button;
    QString frame;
    const char* answerStart;
  } cases[] = {
      {"serial-read-sensors-button", kSensorQuery, "AA 81 14"},
      {"serial-restart-button", kRestart, "AA 90"},
  };
  connect();
  showPage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    link.serial->clearLogs();
    button(c.button)->click();
    // 50 ms covers the board's answer and a log refresh.
    advance(50ms);
    const QStringList log = rows();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], c.frame);
    EXPECT_TRUE(log[1].startsWith(QString::fromLatin1(c.answerStart))) << log[1].toStdString();
    EXPECT_EQ(rows(SerialLogModel::identifierRole).mid(0, 2),
              (QStringList{"serial-log-row-tx", "serial-log-row-rx"}));
    EXPECT_FALSE(label("serial-command-failure")->isVisible());
  }
  // Only the restart case sets this notice; it is checked once both cases have run.
  EXPECT_EQ(link.session->notice(), DeviceNotice::restartRequested);
}

TEST_F(SerialConsolePageTest, ASecondCommandWhileOneWaitsIsRefusedAndTheNextCommandClearsIt) {
  connect();
  showPage();
  button("serial-read-sensors-button")->click();
  // Nothing is disabled while a command runs.
  ASSERT_TRUE(button("serial-read-sensors-button")->isEnabled());
  // Because the button stays enabled, the second click reaches the session, which refuses it while
  // the first query is pending. The refusal text is put in as the "error" argument as the session
  // gives it.
  button("serial-read-sensors-button")->click();
  settle();
  EXPECT_TRUE(label("serial-command-failure")->isVisible());
  EXPECT_EQ(label("serial-command-failure")->text(),
            testing::text("serialConsole.commands.failure", {{"error", "已有待处理请求"}}));

  advance(50ms);  // the first one is answered; success leaves the failure alone
  EXPECT_TRUE(link.session->sensorSample().has_value());
  const QStringList log = rows();
  ASSERT_EQ(log.size(), 2);  // only the first query went out
  EXPECT_EQ(log[0], kSensorQuery);
  EXPECT_TRUE(label("serial-command-failure")->isVisible());

  // Starting the next command hides the old failure at once, before any answer arrives.
  button("serial-ping-button")->click();
  EXPECT_FALSE(label("serial-command-failure")->isVisible());
}

TEST_F(SerialConsolePageTest, AnUnansweredQueryFailsAfterItsThreeAttempts) {
  connect();
  showPage();
  // Every answer is dropped, so each attempt times out.
  link.board->faults().dropEveryNthAnswer = 1;
  button("serial-read-sensors-button")->click();
  // Three attempts of 800 ms each, plus the wire time of three 7-byte frames (under 2 ms).
  advance(2399ms);
  // At 2399 ms the third attempt's 800 ms has not yet run out, so there is no failure yet and
  // three identical frames are logged. 3 ms more passes the limit.
  EXPECT_FALSE(label("serial-command-failure")->isVisible());
  EXPECT_EQ(rows(), (QStringList{kSensorQuery, kSensorQuery, kSensorQuery}));
  advance(3ms);
  EXPECT_TRUE(label("serial-command-failure")->isVisible());
  EXPECT_EQ(label("serial-command-failure")->text(),
            failure("serialConsole.commands.failure", "errors.device.responseTimeout"));
}

TEST_F(SerialConsolePageTest, ALinkLostBeforeThePressShowsTheStateErrorOnThePage) {
  connect();
  showPage();
  type(QStringLiteral("01"));
  ASSERT_TRUE(button("serial-hex-send-button")->isEnabled());
  scheduler.spawn(link.serial->disconnect(), "disconnecting");
  // One millisecond lets the disconnect land, and the page then disables every send button, Send
  // included.
  advance(1ms);
  for (const char* name : {"serial-ping-button", "serial-read-sensors-button",
                           "serial-restart-button", "serial-hex-send-button"}) {
    EXPECT_FALSE(button(name)->isEnabled()) << name;
  }

  // A press that was already on its way when the link dropped.
  page->commandPanel()->runCommand(link.session->restartDevice());
  page->hexSendPanel()->sendHex({0x01});
  settle();
  EXPECT_EQ(label("serial-command-failure")->text(),
            failure("serialConsole.commands.failure", "errors.serial.disconnected"));
  EXPECT_TRUE(label("serial-hex-send-failure")->isVisible());
  EXPECT_EQ(label("serial-hex-send-failure")->text(),
            failure("serialConsole.hex.sendFailure", "errors.serial.disconnected"));

  // Editing the field removes the send failure at once; the command failure stays.
  type(QStringLiteral("01 0"));
  EXPECT_FALSE(label("serial-hex-send-failure")->isVisible());
  EXPECT_TRUE(label("serial-command-failure")->isVisible());
}

TEST_F(SerialConsolePageTest, TheFieldsResultDecidesItsErrorAndTheSendButton) {
  connect();
  showPage();
  // Separators such as spaces, commas, semicolons, underscores, colons, hyphens and an ideographic
  // space are accepted, and so are 0x prefixes. A single digit is an incomplete byte; letters past
  // F and full-width digits are invalid characters. Text with no bytes (empty, separators only, a
  // bare 0x) shows no error yet cannot be sent.
  const struct {
    const char* text;
    const char* errorKey;
    bool canSend;
  } cases[] = {
      {"0x01 0x02", nullptr, true},
      {"01,02;03_04:05-06", nullptr, true},
      {"01\u300002", nullptr, true},
      {"A0x1", nullptr, true},
      {"a", "serialConsole.hex.incompleteByte", false},
      {"12 G4", "serialConsole.hex.invalidCharacters", false},
      {"ghij", "serialConsole.hex.invalidCharacters", false},
      {"\uFF10\uFF11", "serialConsole.hex.invalidCharacters", false},
      {"0x", nullptr, false},
      {"", nullptr, false},
      {" ,; ;,", nullptr, false},
  };
  auto* field = widget<serial_console::HexInputField>("serial-hex-input");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    type(QString::fromUtf8(c.text));
    EXPECT_EQ(button("serial-hex-send-button")->isEnabled(), c.canSend);
    EXPECT_EQ(field->hasError(), c.errorKey != nullptr);
    EXPECT_EQ(label("serial-hex-error")->isVisible(), c.errorKey != nullptr);
    if (c.errorKey) {
      EXPECT_EQ(label("serial-hex-error")->text(), testing::text(c.errorKey));
    }
  }
}

TEST_F(SerialConsolePageTest, TheFieldGrowsWithItsTextFromTwoToFourLines) {
  showPage();
  auto* field = widget<serial_console::HexInputField>("serial-hex-input");
  const struct {
    const char* text;
    int lines;
  } cases[] = {
      {"", 2}, {"01", 2}, {"01\n02\n03", 3}, {"01\n02\n03\n04", 4}, {"01\n02\n03\n04\n05\n06", 4}};
  // The first case is empty, so its height becomes the two-line baseline. More than two lines must
  // make the field taller, and six lines stay at four.
  int emptyHeight = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    type(QString::fromLatin1(c.text));
    settle();
    EXPECT_EQ(field->visibleLines(), c.lines);
    if (emptyHeight == 0) emptyHeight = field->height();
    EXPECT_EQ(field->height() > emptyHeight, c.lines > 2);
  }
}

TEST_F(SerialConsolePageTest, SendingWritesTheBytesUnframedAndKeepsTheText) {
  connect();
  showPage();
  // Send is pressed twice with the same text. At 3 bytes each the board receives 6 more. Both rows
  // are tx with nothing in reply, the bytes are logged as upper-case spaced hex, and the field
  // keeps what was typed.
  const QString typed = QStringLiteral("0x01 0x02, aa");
  type(typed);
  const std::uint64_t received = link.board->bytesReceived();
  button("serial-hex-send-button")->click();
  advance(5ms);
  button("serial-hex-send-button")->click();
  advanceThroughLogRefresh();
  EXPECT_EQ(link.board->bytesReceived(), received + 6);
  EXPECT_EQ(rows(), (QStringList{"01 02 AA", "01 02 AA"}));
  EXPECT_EQ(rows(SerialLogModel::identifierRole),
            (QStringList{"serial-log-row-tx", "serial-log-row-tx"}));
  EXPECT_EQ(widget<serial_console::HexInputField>("serial-hex-input")->toPlainText(), typed);
  EXPECT_FALSE(label("serial-hex-send-failure")->isVisible());
}

TEST_F(SerialConsolePageTest, AFullLogStillJumpsToTheNewestEntry) {
  frozenClock = true;  // every entry alike: only the logged count tells them apart
  connect();
  // 205 one-byte writes, 1 ms apart, are more than the log holds, so it is cut to kMaxLogEntries.
  for (int i = 0; i < 205; ++i) {
    scheduler.spawn(link.serial->writeBytes({0x00}), "filling the log");
    scheduler.advanceBy(1ms);
  }
  ASSERT_EQ(link.serial->logs().size(), SerialConnectionController::kMaxLogEntries);
  showPage();
  // First shown: at the newest entry.
  ASSERT_GT(logScroll()->maximum(), 0);
  EXPECT_EQ(logScroll()->value(), logScroll()->maximum());

  // A user who scrolled up stays there while nothing new arrives.
  logScroll()->setValue(0);
  // A refresh with nothing new must leave the user's scroll position where it is.
  page->refresh();
  settle();
  EXPECT_EQ(logScroll()->value(), 0);

  // One more write keeps the row count at its cap, so following the newest entry cannot rest on
  // the row count changing.
  scheduler.spawn(link.serial->writeBytes({0x00}), "one more");
  advance(1ms);
  EXPECT_EQ(model()->rowCount(), 200);
  EXPECT_EQ(logScroll()->value(), logScroll()->maximum());
}

TEST_F(SerialConsolePageTest, APolledLinkRedrawsTheLogAtMostOncePerRefreshInterval) {
  connect();
  showPage();
  int redraws = 0;
  // Each rowsInserted counts as one redraw of the log.
  QObject::connect(model(), &QAbstractItemModel::rowsInserted, [&] { ++redraws; });
  link.session->setSensorPollInterval(10);
  link.session->startSensorPolling();
  advance(195ms);
  // Forty entries (a query and its answer every 10 ms), redrawn at 0, 20, ... 180 ms.
  EXPECT_EQ(link.serial->logs().size(), 40u);
  EXPECT_EQ(redraws, 10);
  link.session->stopSensorPolling();
  // After polling stops, 100 ms lets a last refresh bring the model level with the log.
  advance(100ms);
  EXPECT_EQ(model()->rowCount(), static_cast<int>(link.serial->logs().size()));
}

TEST_F(SerialConsolePageTest, AHiddenPageLeavesTheLogAloneAndCatchesUpWhenShown) {
  connect();
  showPage();
  // The page is hidden before polling starts, so every entry arrives while it is hidden.
  page->hide();
  int redraws = 0;
  QObject::connect(model(), &QAbstractItemModel::rowsInserted, [&] { ++redraws; });
  link.session->setSensorPollInterval(10);
  link.session->startSensorPolling();
  advance(95ms);
  link.session->stopSensorPolling();
  advance(100ms);
  EXPECT_EQ(link.serial->logs().size(), 20u);
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(model()->rowCount(), 0);

  // Showing the page again brings the whole backlog in with a single insertion.
  page->show();
  settle();
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(model()->rowCount(), 20);
}

TEST_F(SerialConsolePageTest, ClearingTheLogShowsTheEmptyTextAndDisablesItself) {
  connect();
  showPage();
  button("serial-ping-button")->click();
  advance(5ms);
  ASSERT_TRUE(button("serial-clear-log-button")->isEnabled());
  // Clearing empties both the serial log and the model. The list gives way to the empty text, and
  // the clear button disables itself.
  button("serial-clear-log-button")->click();
  advanceThroughLogRefresh();
  EXPECT_TRUE(link.serial->logs().empty());
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_TRUE(label("serial-log-empty")->isVisible());
  EXPECT_FALSE(widget("serial-log-list")->isVisible());
  EXPECT_FALSE(button("serial-clear-log-button")->isEnabled());
}

TEST_F(SerialConsolePageTest, RowsAreColouredByDirection) {
  connect();
  showPage();
  button("serial-ping-button")->click();
  advanceThroughLogRefresh();
  auto* list = widget<QListView>("serial-log-list");
  const QImage image = list->viewport()->grab().toImage();
  // Inside each row's box, clear of its text.
  auto fillOf = [&](int row) {
    const QRect rect = list->visualRect(model()->index(row));
    return image.pixelColor(rect.right() - 8, rect.center().y());
  };
  EXPECT_EQ(fillOf(1), QColor(0xE7, 0xF6, 0xEA));
  const QColor sent = fillOf(0);
  EXPECT_NE(sent, QColor(0xE7, 0xF6, 0xEA));
  EXPECT_GT(sent.blue(), sent.red());
}

TEST_F(SerialConsolePageTest, TheLayoutFollowsTheAvailableSpace) {
  showPage();
  // Between 1000 and 900 px wide, the page switches from the log and operation panel side by side,
  // with the panel at its fixed width, to the panel stacked below the log at the log's width.
  const struct {
    int width;
    bool sideBySide;
  } widths[] = {{1100, true}, {1000, true}, {900, false}, {700, false}};
  for (const auto& c : widths) {
    SCOPED_TRACE(c.width);
    page->resize(c.width, 800);
    settle();
    EXPECT_EQ(page->sideBySide(), c.sideBySide);
    const QWidget* operations = widget("serial-operation-panel");
    if (c.sideBySide) {
      EXPECT_EQ(operations->width(), SerialConsolePage::kOperationPanelWidth);
      EXPECT_LT(page->logPanel()->geometry().right(), operations->geometry().left());
    } else {
      EXPECT_EQ(operations->width(), page->logPanel()->width());
      EXPECT_LT(page->logPanel()->geometry().bottom(), operations->geometry().top());
    }
  }
  // In this table the list's height cap is two fifths of the window height, kept between 240 and
  // 400. So 800 gives 320, while 500 stays at 240 and 1400 at 400.
  const struct {
    int windowHeight;
    int listHeight;
  } heights[] = {{500, 240}, {600, 240}, {800, 320}, {1000, 400}, {1400, 400}};
  for (const auto& c : heights) {
    SCOPED_TRACE(c.windowHeight);
    page->resize(1100, c.windowHeight);
    settle();
    EXPECT_EQ(widget("serial-log-list")->maximumHeight(), c.listHeight);
  }
}

TEST_F(SerialConsolePageTest, ACommandStillRunningWhenThePageGoesIsDroppedQuietly) {
  // ErrorCapture collects the error reports made while it lives. None may appear when the page is
  // destroyed with a query retrying and a hex send pending.
  testing::ErrorCapture errors;
  connect();
  showPage();
  link.board->faults().dropEveryNthAnswer = 1;
  button("serial-read-sensors-button")->click();
  type(QStringLiteral("01"));
  button("serial-hex-send-button")->click();
  // Destroying the page does not stop work already started: 3 s lets all three query attempts and
  // the hex write reach the log.
  page.reset();
  advance(3s);
  EXPECT_EQ(link.serial->logs().size(), 4u);  // three query attempts and the hex byte
  EXPECT_TRUE(errors.reports().empty());
}

TEST_F(SerialConsolePageTest, TextsFollowTheLanguage) {
  connect();
  showPage();
  // Expectations go through keys, so they follow the new locale. PING is the one caption that
  // stays the same in both languages.
  testing::useLocale(AppLocale::zhCN());
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(page.get(), &change);
  EXPECT_EQ(page->findChild<PageHeader*>()->titleLabel()->text(),
            testing::text("serialConsole.title"));
  EXPECT_EQ(static_cast<AppButton*>(button("serial-read-sensors-button"))->caption()->label(),
            testing::text("serialConsole.commands.readSensors"));
  EXPECT_EQ(static_cast<AppButton*>(button("serial-ping-button"))->caption()->label(),
            QStringLiteral("PING"));
  EXPECT_EQ(label("serial-log-empty")->text(), testing::text("serialConsole.log.empty"));
}

TEST_F(SerialConsolePageTest, SavesTheLogAsCsvOrSaysWhyItCouldNot) {
  showPage();
  // Save stays disabled while the log is empty.
  EXPECT_FALSE(button("serial-save-log-button")->isEnabled());
  connect();
  button("serial-read-sensors-button")->click();
  advance(100ms);
  ASSERT_TRUE(button("serial-save-log-button")->isEnabled());

  QTemporaryDir directory;
  // An upper-case .CSV name is used; the file is written at that path as given and read back from
  // it.
  chosenLogFile = QDir(directory.path()).filePath(QStringLiteral("link.CSV"));
  button("serial-save-log-button")->click();
  QFile saved(*chosenLogFile);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(saved.readAll()).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 4);  // header, query, answer, and the empty rest after the last end
  EXPECT_EQ(lines[0], QStringLiteral("time,direction,hex"));
  // Each row holds the local time with fractional seconds, the direction and the hex, here the
  // sensor query. The date and time come from the link's morning clock.
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2026-12-16 09:05:07.")) &&
              lines[1].endsWith(QStringLiteral(",TX,") + kSensorQuery))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[2].contains(QStringLiteral(",RX,AA 81 14 "))) << lines[2].toStdString();
  QLabel* status = label("serial-log-save-status");
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->text(),
            testing::text("serialConsole.commands.saveLogDone",
                          {{"path", QDir::toNativeSeparators(*chosenLogFile).toStdString()}}));
  EXPECT_EQ(status->property("role").toString(), QStringLiteral("description"));

  // A path in a directory that does not exist. The status shows the system's error text and
  // switches its role property to error.
  chosenLogFile = QDir(directory.path()).filePath(QStringLiteral("missing/link.txt"));
  button("serial-save-log-button")->click();
  EXPECT_EQ(status->text(), testing::text("serialConsole.commands.saveLogFailure",
                                          {{"error", "No such file or directory"}}));
  EXPECT_EQ(status->property("role").toString(), QStringLiteral("error"));
}

}  // namespace
}  // namespace vantrel
