/*
 * Drives the QC information page end to end: a real session controller and serial controller talk
 * to the in-process simulated board on virtual time. Each test checks the seven entry cards, the
 * error label, the progress bar, the refresh button and the QC read frames in the serial log.
 * SetUp fills the board's QC settings, and a test may change them further before connectBoard
 * builds the link from them. showPage then makes the page, and the scheduler running past its
 * first frame starts the read. A read counts as finished when all seven entries are in or the
 * reader has stopped with an error.
 */
#include "features/qc_info/qc_info_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "features/device_session/device_session_controller.h"
#include "features/qc_info/qc_entry_card.h"
#include "features/qc_info/qc_info_reader.h"
#include "features/qc_info/qc_read_request.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/ui/page_header.h"
#include "simulator/simulated_board.h"
#include "support/simulated_board_link.h"
#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

using sim::QcEntryState;

// The first entry's text as the page shows it for the default simulated board: eight numbered
// readings, each pair joined by a middle dot with two spaces on either side.
constexpr const char* kAnalogText =
    "1: 812  \u00B7  2: 790  \u00B7  3: 805  \u00B7  4: 798  \u00B7  5: 821  \u00B7  6: 786  "
    "\u00B7  7: 809  \u00B7  8: 801";

// The page on a real session controller and serial controller, connected to the in-process
// simulated board, on virtual time.
class QcInfoPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // English is selected so that literal expectations such as "Yes", "3.300 V" and "Overexposed
    // channels: 1, 3" match.
    testing::useLocale(AppLocale::en());
    // These values give the expected texts. Mask 0x05 has its lowest and third-lowest bits set and
    // shows as channels 1, 3. 3'300'000 µV shows as 3.300 V, -500 µA as -0.500 mA, and a result
    // flag of 0 as No.
    settings.qc.overexposureMask = 0x05;
    settings.qc.voltageMicrovolts = 3'300'000;
    settings.qc.currentMicroamps = -500;
    settings.qc.resultPassed = 0;
  }

  void TearDown() override {
    // The page was built on the link's session, so it goes first. Its deferred deletions are
    // flushed before the link itself is dropped.
    page.reset();
    testing::flushDeletes();
    link.reset();
  }

  // Connects to a board with the current settings and waits until it has identified itself.
  void connectBoard() {
    // The link is built here rather than in the fixture so that it reads the settings as the test
    // has left them. The lambda hands the board the virtual time in milliseconds.
    link.emplace(scheduler, settings, [this] { return toMilliseconds(scheduler.now()); });
    scheduler.spawn(link->serial->connect(), "connecting");
    ASSERT_TRUE(advanceUntil([this] { return link->session->deviceInfoReady(); }));
  }

  void showPage() {
    // No QC request goes out when the page is made; the read waits until the scheduler runs after
    // the first frame, as the first test checks.
    page = std::make_unique<QcInfoPage>(link->session, scheduler);
    page->resize(1100, 900);
    page->show();
  }

  bool advanceUntil(const std::function<bool()>& done) {
    // Each wait gets at most 20 s of virtual time; false means the condition never held in that
    // time.
    return testing::advanceUntil(scheduler, done, 20s);
  }

  // Seven entries means every request was answered. A stop with an error message ends the read
  // early, with fewer entries.
  bool readFinished() const { return page->reader().entries().size() == 7 || readStopped(); }
  bool readStopped() const { return !page->reader().loading() && page->reader().errorMessage(); }

  QString entryText(int type) const {
    // Cards are looked up by the record type's number, 1 to 7.
    return page->card(static_cast<QcRecordType>(type))->textLabel()->text();
  }
  QStringList entryTexts() const {
    QStringList texts;
    for (int type = 1; type <= 7; ++type)
      texts << entryText(type);
    return texts;
  }
  QPushButton* refreshButton() const {
    return page->findChild<QPushButton*>(QStringLiteral("qc-refresh-button"));
  }
  QLabel* errorLabel() const { return page->findChild<QLabel*>(QStringLiteral("qc-error")); }
  bool progressShown() const {
    return !page->findChild<QProgressBar*>(QStringLiteral("qc-progress"))->isHidden();
  }

  // The QC read frames written so far, as the serial log shows them.
  std::vector<std::string> qcRequestsWritten() const {
    std::vector<std::string> result;
    for (const SerialLogEntry& entry : link->serial->logs()) {
      // Only transmitted entries whose hex starts with "AA 5A" count; that is the start every
      // frame built by requestFrame has in these tests. rfind at position 0 tests for the prefix
      // without scanning the whole string.
      if (entry.direction == SerialLogDirection::tx && entry.hex.rfind("AA 5A", 0) == 0) {
        result.push_back(entry.hex);
      }
    }
    return result;
  }
  static std::string requestFrame(int type) {
    // Builds the exact hex that a QC read for `type` must appear as in the log, using the
    // protocol's frame encoder and the QC request payload.
    return formatSerialHex(
        encodeStandardFrame(kQcReadCommand, qcReadRequestPayload(static_cast<QcRecordType>(type))));
  }

  VirtualScheduler scheduler;
  sim::BoardSettings settings;
  // Optional so that connectBoard can build the link after a test has adjusted settings, and
  // TearDown can destroy it after the page.
  std::optional<testing::SimulatedBoardLink> link;
  std::unique_ptr<QcInfoPage> page;
};

TEST_F(QcInfoPageTest, ReadsTheRecordOnceAfterTheFirstFrameAndShowsEveryEntry) {
  connectBoard();
  showPage();
  // Nothing is read before the first frame has been drawn.
  EXPECT_TRUE(qcRequestsWritten().empty());
  EXPECT_EQ(page->findChild<PageHeader*>()->titleLabel()->text(), testing::text("qcInfo.title"));

  // Running the scheduler lets the first frame pass, which starts the read. While the read runs,
  // refresh is disabled, the progress bar shows and every card says loading.
  scheduler.runUntilIdle();
  EXPECT_TRUE(page->reader().loading());
  EXPECT_FALSE(refreshButton()->isEnabled());
  EXPECT_TRUE(progressShown());
  EXPECT_TRUE(errorLabel()->isHidden());
  for (const QString& text : entryTexts())
    EXPECT_EQ(text, testing::text("qcInfo.loading"));
  // A second start while the read runs does nothing.
  page->readRecord();

  ASSERT_TRUE(advanceUntil([this] { return !page->reader().loading(); }));
  EXPECT_EQ(entryTexts(), (QStringList{QString::fromUtf8(kAnalogText), "Overexposed channels: 1, 3",
                                       "3.300 V", "-0.500 mA", "Yes", "No", "240517093012"}));
  EXPECT_EQ(page->card(QcRecordType::voltage)->titleLabel()->text(),
            testing::text("qcInfo.voltage"));
  // One request per entry, in type order; the one for the supply voltage is
  // 47 51 43 31 A5 5A 03 FC.
  const std::vector<std::string> requests = qcRequestsWritten();
  // Seven requests in all also shows that the second readRecord call added none.
  ASSERT_EQ(requests.size(), 7u);
  for (int type = 1; type <= 7; ++type)
    EXPECT_EQ(requests[static_cast<std::size_t>(type - 1)], requestFrame(type));
  EXPECT_NE(requests[2].find("47 51 43 31 A5 5A 03 FC"), std::string::npos);
  EXPECT_TRUE(refreshButton()->isEnabled());
  EXPECT_FALSE(progressShown());
  EXPECT_TRUE(errorLabel()->isHidden());
}

TEST_F(QcInfoPageTest, EntriesTheBoardReportsEmptyCorruptOrUnavailableSaySoAndTheReadGoesOn) {
  // Each entry that is not present becomes a status text instead of a value, and the reader moves
  // on to the next request. So all seven requests still go out and no error shows. The seventh
  // entry has its own unavailable text.
  settings.qc.entries = {QcEntryState::empty,   QcEntryState::corrupt, QcEntryState::unavailable,
                         QcEntryState::present, QcEntryState::empty,   QcEntryState::present,
                         QcEntryState::empty};
  connectBoard();
  showPage();
  scheduler.runUntilIdle();
  ASSERT_TRUE(advanceUntil([this] { return readFinished(); }));

  EXPECT_EQ(
      entryTexts(),
      (QStringList{testing::text("qcInfo.empty"), testing::text("qcInfo.corrupt"),
                   testing::text("qcInfo.unavailable"), "-0.500 mA", testing::text("qcInfo.empty"),
                   "No", testing::text("qcInfo.timeCodeUnavailable")}));
  EXPECT_TRUE(errorLabel()->isHidden());
  EXPECT_EQ(qcRequestsWritten().size(), 7u);
}

TEST_F(QcInfoPageTest, ABoardThatStopsAnsweringEndsTheReadAtThatEntryAfterThreeAttempts) {
  connectBoard();
  showPage();
  scheduler.runUntilIdle();
  // The fault is set only after two entries are in, so the third request, for the voltage, is the
  // one left waiting. A 10 s answer delay outlasts every attempt.
  ASSERT_TRUE(advanceUntil([this] { return page->reader().entries().size() == 2; }));
  link->board->faults().answerDelay = 10s;
  ASSERT_TRUE(advanceUntil([this] { return readStopped(); }));

  EXPECT_EQ(entryTexts().mid(0, 2),
            (QStringList{QString::fromUtf8(kAnalogText), "Overexposed channels: 1, 3"}));
  // Every entry from the third on, the unanswered one included, shows as unavailable.
  for (const QString& text : entryTexts().mid(2))
    EXPECT_EQ(text, testing::text("qcInfo.unavailable"));
  EXPECT_FALSE(errorLabel()->isHidden());
  EXPECT_EQ(errorLabel()->text(), testing::text("errors.device.responseTimeout"));
  // The voltage request went out three times, nothing after it.
  const std::vector<std::string> requests = qcRequestsWritten();
  EXPECT_EQ(requests, (std::vector<std::string>{requestFrame(1), requestFrame(2), requestFrame(3),
                                                requestFrame(3), requestFrame(3)}));
  EXPECT_TRUE(refreshButton()->isEnabled());
  EXPECT_FALSE(progressShown());
}

TEST_F(QcInfoPageTest, AReplyThatDoesNotDecodeShowsItsMessageAndTheRestStayUnavailable) {
  // An iicPassed value of 2 does not decode, so entry 5's reply fails. Its message goes to the
  // error label, entry 4 still shows, and with five requests sent, nothing after entry 5 is asked
  // for.
  settings.qc.iicPassed = 2;
  connectBoard();
  showPage();
  scheduler.runUntilIdle();
  ASSERT_TRUE(advanceUntil([this] { return readStopped(); }));

  EXPECT_EQ(errorLabel()->text(), QStringLiteral("Invalid QC flag"));
  EXPECT_EQ(entryText(4), QStringLiteral("-0.500 mA"));
  for (int type : {5, 6, 7})
    EXPECT_EQ(entryText(type), testing::text("qcInfo.unavailable"));
  EXPECT_EQ(qcRequestsWritten().size(), 5u);
}

TEST_F(QcInfoPageTest, RefreshWithoutALinkShowsTheDisconnectedErrorAndKeepsTheValues) {
  connectBoard();
  showPage();
  scheduler.runUntilIdle();
  ASSERT_TRUE(advanceUntil([this] { return !page->reader().loading(); }));
  const QStringList before = entryTexts();

  // The link is dropped after a complete read, then refresh is pressed. The stale values stay, no
  // request is written (the count is still seven) and the button stays usable.
  scheduler.spawn(link->serial->disconnect(), "disconnecting");
  ASSERT_TRUE(advanceUntil([this] { return !link->session->isConnected(); }));
  refreshButton()->click();
  scheduler.runUntilIdle();

  EXPECT_FALSE(errorLabel()->isHidden());
  EXPECT_EQ(errorLabel()->text(), testing::text("qcInfo.disconnected"));
  EXPECT_EQ(entryTexts(), before);
  EXPECT_EQ(qcRequestsWritten().size(), 7u);
  EXPECT_TRUE(refreshButton()->isEnabled());
}

TEST_F(QcInfoPageTest, LeavingThePageDuringAReadEndsItAfterTheCurrentRequest) {
  connectBoard();
  showPage();
  scheduler.runUntilIdle();
  // The first entry is in and the request for the second is on its way.
  ASSERT_TRUE(advanceUntil([this] { return qcRequestsWritten().size() == 2; }));
  ASSERT_EQ(page->reader().entries().size(), 1u);

  // The page is destroyed while request 2 waits. 5 s of virtual time is well past any retry, yet
  // no third request appears.
  page.reset();
  scheduler.advanceBy(5s);

  EXPECT_EQ(qcRequestsWritten().size(), 2u);
  // The session is free for the next page.
  Task<void> query = link->session->queryDeviceInfo();
  query.start();
  // A new query completes without throwing, so the abandoned read left no request holding the
  // session.
  ASSERT_TRUE(advanceUntil([&query] { return query.isReady(); }));
  EXPECT_NO_THROW(query.result());
}

TEST_F(QcInfoPageTest, StopsTheLivePollingAndFollowsTheLanguage) {
  connectBoard();
  link->session->startSensorPolling();
  showPage();
  scheduler.runUntilIdle();
  // Showing the page stops the polling that was started before it, and polling stays off through
  // the whole read.
  EXPECT_FALSE(link->session->isPolling());
  ASSERT_TRUE(advanceUntil([this] { return !page->reader().loading(); }));
  EXPECT_FALSE(link->session->isPolling());

  testing::useLocale(AppLocale::zhCN());
  // The LanguageChange event is sent straight to the page, which then shows its title, value texts
  // and tooltip in the Chinese locale. English is restored at the end so later tests see it.
  QEvent languageChange(QEvent::LanguageChange);
  QCoreApplication::sendEvent(page.get(), &languageChange);

  EXPECT_EQ(page->findChild<PageHeader*>()->titleLabel()->text(), QStringLiteral("质检信息"));
  EXPECT_EQ(entryText(2), QStringLiteral("过曝通道: 1, 3"));
  EXPECT_EQ(entryText(5), QStringLiteral("是"));
  EXPECT_EQ(entryText(6), QStringLiteral("否"));
  EXPECT_EQ(refreshButton()->toolTip(), QStringLiteral("重新读取"));
  testing::useLocale(AppLocale::en());
}

}  // namespace
}  // namespace vantrel
