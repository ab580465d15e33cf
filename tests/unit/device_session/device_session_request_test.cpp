/*
 * Drives the session's request engine through a scripted board on virtual time. It covers the
 * identity query made on connect, with its 800 ms attempt timeout and retries. Only one user
 * request runs at a time, while a background calibration read merely delays others. Error reports
 * fail only the request they name, and a restart must outlast the board's boot silence. Also
 * covered are the system action dialog, unframed serial assistant writes, and what unplugging, a
 * failed port and disposal leave behind. Tests compare frames written with their virtual times,
 * task failures, and the session's notice, error and loading state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device_session_fixture.h"
#include "shared/errors.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;

class DeviceSessionRequestTest : public DeviceSessionFixture {};

// Connecting alone makes one identity query at 0 ms. The scripted answer fills the identity and
// moves the notice to deviceInfoLoaded.
TEST_F(DeviceSessionRequestTest, ConnectingIdentifiesTheBoardWithOneQuery) {
  answerDeviceInfo();
  connect();

  EXPECT_EQ(framesWritten(), (std::vector<std::string>{"0 AA 04 00 03 70 BB"}));
  ASSERT_TRUE(session->deviceInfo());
  EXPECT_EQ(session->deviceInfo()->hardwareVersion(), "1.2");
  EXPECT_EQ(session->deviceInfo()->softwareVersion(), std::optional<std::string>("2.1"));
  EXPECT_EQ(session->deviceInfo()->runtimeSeconds(), 256u);
  EXPECT_EQ(session->deviceInfo()->boardType(), DeviceBoardType::straight);
  EXPECT_TRUE(session->deviceInfoReady());
  EXPECT_FALSE(session->isLoadingDeviceInfo());
  EXPECT_EQ(session->notice(), DeviceNotice::deviceInfoLoaded);
  EXPECT_FALSE(session->errorMessage());
}

// With no answer for command 4, three attempts go out at 0, 800 and 1600 ms. The error shows only
// when the third times out at 2400 ms, not at 2399 ms.
TEST_F(DeviceSessionRequestTest, SilentBoardGetsThreeQueries800MsApartThenTheTimeoutShows) {
  connect();
  EXPECT_EQ(session->notice(), DeviceNotice::connected);
  EXPECT_TRUE(session->isLoadingDeviceInfo());

  scheduler.advanceBy(2399ms);
  EXPECT_TRUE(session->isLoadingDeviceInfo());
  EXPECT_FALSE(session->errorMessage());
  scheduler.advanceBy(1ms);

  EXPECT_EQ(framesWritten(),
            (std::vector<std::string>{"0 AA 04 00 03 70 BB", "800 AA 04 00 03 70 BB",
                                      "1600 AA 04 00 03 70 BB"}));
  EXPECT_FALSE(session->isLoadingDeviceInfo());
  EXPECT_FALSE(session->deviceInfoReady());
  EXPECT_EQ(session->errorMessage(), std::optional<std::string>("设备响应超时"));
  EXPECT_EQ(session->errorUserMessage(), UserMessage("errors.device.responseTimeout"));
  // The timeout shows as a session error but is not recorded in errorReports.
  EXPECT_TRUE(errorReports.reports().empty());

  // Traffic on the link is no reason to ask again.
  scheduler.advanceBy(5000ms);
  // A stray byte long after the failure starts no fourth attempt.
  receive(Bytes{0x00});
  EXPECT_EQ(framesWritten().size(), 3u);
  EXPECT_FALSE(session->isLoadingDeviceInfo());
}

// After the identity query has failed, page requests still go out one at a time and succeed, and
// the identity timeout error stays shown.
TEST_F(DeviceSessionRequestTest, AfterAFailedIdentityQueryPageRequestsRunAlone) {
  connect();
  scheduler.advanceBy(2400ms);
  ASSERT_EQ(session->errorMessage(), std::optional<std::string>("设备响应超时"));
  answer(90, 218, Bytes{0x01});

  for (int i = 0; i < 2; ++i) {
    auto request = session->sendProtocolRequest(90, 218, Bytes(8, 0x00));
    request.start();
    scheduler.runUntilIdle();
    EXPECT_EQ(failureOf(request), "");
  }
  EXPECT_EQ(session->errorMessage(), std::optional<std::string>("设备响应超时"));
  // Three identity attempts plus one frame for each of the two requests.
  EXPECT_EQ(framesWritten().size(), 3u + 2u);
}

TEST_F(DeviceSessionRequestTest, LateAnswerCompletesTheSecondAttempt) {
  connect();
  scheduler.advanceBy(900ms);
  // An answer at 900 ms, after the second attempt at 800 ms, completes that attempt, and no third
  // attempt is written even 3 s later.
  receive(frameOf(132, straightBoardInfo()));

  EXPECT_EQ(framesWritten(),
            (std::vector<std::string>{"0 AA 04 00 03 70 BB", "800 AA 04 00 03 70 BB"}));
  EXPECT_TRUE(session->deviceInfoReady());
  scheduler.advanceBy(3000ms);
  EXPECT_EQ(framesWritten().size(), 2u);
  EXPECT_FALSE(session->errorMessage());
}

TEST_F(DeviceSessionRequestTest, SecondRequestIsRefusedWithoutDisturbingTheFirst) {
  connectIdentified();
  auto first = session->sendProtocolRequest(90, 218, Bytes(8, 0x00));
  first.start();
  scheduler.runUntilIdle();
  // Sent while the first request still waits for its answer, so it is refused at once.
  auto second = session->sendProtocolRequest(5, 133);
  second.start();

  EXPECT_EQ(failureOf(second), "已有待处理请求");
  // The refusal leaves the first request pending. It later completes with exactly the command and
  // payload of the answer frame.
  EXPECT_FALSE(first.isReady());
  scheduler.advanceBy(100ms);
  receive(frameOf(218, Bytes{0x01, 0x02}));
  ASSERT_TRUE(first.isReady());
  EXPECT_EQ(first.result(), ParsedSerialFrame(218, Bytes{0x01, 0x02}));
  EXPECT_EQ(framesWritten().size(), 2u);  // the identity query and the first request only
}

// One board behaviour for UserRequestDuringBackgroundReadTest, with the virtual times at which its
// frames are expected.
struct BackgroundReadCase {
  const char* name;
  // When the board answers the background calibration read; silence when none.
  std::optional<std::chrono::milliseconds> answerAfter;
  // The read's attempts, then the switch.
  std::vector<int> readWrittenAtMs;
  int switchWrittenAtMs;
  const char* readFailure;
};

class UserRequestDuringBackgroundReadTest
    : public DeviceSessionFixture,
      public ::testing::WithParamInterface<BackgroundReadCase> {};

// The connection-time calibration read may still hold the engine when the user switches the board
// to its bootloader: the switch waits for it rather than failing.
TEST_P(UserRequestDuringBackgroundReadTest, WaitsForItInsteadOfBeingRefused) {
  const BackgroundReadCase& c = GetParam();
  connectIdentified();
  TimerHandle calibrationAnswer;
  // Command 5 is answered later by a timer, or never, so the background read is still pending when
  // the bootloader switch starts at 10 ms.
  board[5] = [&](const ParsedSerialFrame&) {
    if (c.answerAfter) {
      calibrationAnswer = scheduler.startTimer(
          *c.answerAfter, [this] { transport->receive(frameOf(133, calibrationRecord())); });
    }
    return std::vector<Bytes>{};
  };
  answer(16, 144, {});

  auto read = session->queryCalibrationDataInBackground();
  read.start();
  scheduler.advanceBy(10ms);
  auto bootloader = session->enterBootloader();
  bootloader.start();
  scheduler.advanceBy(3s);

  EXPECT_EQ(failureOf(bootloader), "");
  EXPECT_EQ(session->notice(), DeviceNotice::bootloaderRequested);
  EXPECT_EQ(failureOf(read), c.readFailure);
  std::vector<std::string> expected{"0 AA 04 00 03 70 BB"};
  for (const int at : c.readWrittenAtMs)
    expected.push_back(std::to_string(at) + " " + hexText(frameOf(5)));
  // Answered case: read at 0 ms, answer at 50 ms, switch written at 50 ms. Silent case: read
  // attempts at 0, 800 and 1600 ms, the read fails at 2400 ms, and only then does the switch go
  // out.
  expected.push_back(std::to_string(c.switchWrittenAtMs) + " " + hexText(frameOf(16, Bytes{0x02})));
  EXPECT_EQ(framesWritten(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    BoardAnswers, UserRequestDuringBackgroundReadTest,
    ::testing::Values(BackgroundReadCase{"Answered", 50ms, {0}, 50, ""},
                      BackgroundReadCase{
                          "Silent", std::nullopt, {0, 800, 1600}, 2400, "设备响应超时"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceSessionRequestTest, UserRequestsStillRefuseEachOtherDuringABackgroundRead) {
  connectIdentified();
  // The board has no command-5 answer, so the background read holds the engine until its third
  // attempt times out at 2400 ms.
  auto read = session->queryCalibrationDataInBackground();
  read.start();
  auto first = session->sendProtocolRequest(90, 218, Bytes(8, 0x00));
  first.start();
  auto second = session->sendProtocolRequest(6, 134);
  second.start();
  scheduler.advanceBy(2400ms);

  // The first waits its turn behind the read; the second meets the first.
  EXPECT_EQ(failureOf(second), "已有待处理请求");
  EXPECT_FALSE(first.isReady());
  // The first request is written only at 2400 ms, once the read has given up.
  EXPECT_EQ(framesWritten().back(), "2400 " + hexText(frameOf(90, Bytes(8, 0x00))));
}

TEST_F(DeviceSessionRequestTest, RequestEngineRefusalsAndLimits) {
  // Not connected.
  auto offline = session->sendProtocolRequest(4, 132);
  offline.start();
  EXPECT_EQ(failureOf(offline), "串口未连接");

  connectIdentified();
  const std::size_t written = framesWritten().size();

  // A negative retry count leaves no attempt at all.
  auto noAttempt = session->sendProtocolRequest(4, 132, {}, false, -1);
  // With retries -1 there is no attempt, so the task fails with a timeout right away and nothing
  // is written.
  noAttempt.start();
  EXPECT_THROW(noAttempt.result(), TimeoutError);
  EXPECT_EQ(failureOf(noAttempt), "设备响应超时");

  // An oversized payload cannot be framed.
  auto oversized = session->sendProtocolRequest(90, 218, Bytes(256, 0x00));
  oversized.start();
  EXPECT_THROW(oversized.result(), ArgumentError);

  // Neither refused request wrote a frame.
  EXPECT_EQ(framesWritten().size(), written);
}

TEST_F(DeviceSessionRequestTest, RetriesNameTheNumberOfExtraAttempts) {
  connectIdentified();
  // Retries 4 means five 800 ms attempts. The request is still waiting at 3999 ms and times out at
  // 4000 ms, after the identity query plus five frames.
  auto request = session->sendProtocolRequest(90, 218, Bytes(8, 0x00), false, 4);
  request.start();
  scheduler.advanceBy(3999ms);
  EXPECT_FALSE(request.isReady());
  scheduler.advanceBy(1ms);
  EXPECT_THROW(request.result(), TimeoutError);
  EXPECT_EQ(framesWritten().size(), 1u + 5u);
  // A raw request's failure is its caller's business, not a session error.
  EXPECT_FALSE(session->errorMessage());
}

TEST_F(DeviceSessionRequestTest, WriteFailureEndsTheRequestAtOnce) {
  connectIdentified();
  // The write error's own text becomes the request's failure, with no retry.
  transport->failWritesWith(std::make_exception_ptr(SerialPortError("Input/output error", 5)));
  auto request = session->sendProtocolRequest(5, 133);
  request.start();
  scheduler.runUntilIdle();
  EXPECT_EQ(failureOf(request), "OS Error: Input/output error, errno = 5");
  // Nothing stays pending.
  transport->failWritesWith(nullptr);
  // A follow-up request must succeed, which shows the failed write left nothing pending.
  answer(5, 133, calibrationRecord());
  auto next = session->sendProtocolRequest(5, 133);
  next.start();
  scheduler.runUntilIdle();
  EXPECT_TRUE(next.isReady());
  EXPECT_EQ(failureOf(next), "");
}

TEST_F(DeviceSessionRequestTest, RestartCancelsTheAutomaticQueryWithoutAnErrorAndAsksAgain) {
  std::vector<std::string> errorsShown;
  const ListenerSubscription watching = session->subscribe([&] {
    if (session->errorMessage()) errorsShown.push_back(*session->errorMessage());
  });
  // The restart command is silent while connecting. Its real answer is scripted at 100 ms by
  // restartWithBootSilence.
  board[16] = [](const ParsedSerialFrame&) { return std::vector<Bytes>{}; };  // not yet
  connect();
  scheduler.advanceBy(100ms);
  ASSERT_TRUE(session->isLoadingDeviceInfo());
  // The board is back at 100 + 5 + 400 = 505 ms, so the identity query at 105 ms goes unanswered
  // and the one at 905 ms is answered.
  restartWithBootSilence(400ms);

  auto restart = session->restartDevice();
  restart.start();
  // Starting the restart cancels the automatic identity query at once, so loading drops and its
  // 800 ms retry is never written.
  EXPECT_FALSE(session->isLoadingDeviceInfo());
  scheduler.advanceBy(kAcknowledgeTime);
  EXPECT_EQ(failureOf(restart), "");
  EXPECT_EQ(session->notice(), DeviceNotice::restartRequested);
  EXPECT_FALSE(session->pendingSystemAction());
  // Once the restart is acknowledged at 105 ms, a new identity query starts and loading shows
  // again, with no system action left pending.
  EXPECT_TRUE(session->isLoadingDeviceInfo());

  scheduler.advanceBy(800ms);
  EXPECT_EQ(framesWritten(),
            (std::vector<std::string>{"0 AA 04 00 03 70 BB", "100 AA 10 01 01 B0 55 BB",
                                      "105 AA 04 00 03 70 BB", "905 AA 04 00 03 70 BB"}));
  EXPECT_TRUE(session->deviceInfoReady());
  EXPECT_EQ(session->notice(), DeviceNotice::deviceInfoLoaded);
  // The cancelled query left no error for listeners and no error report.
  EXPECT_TRUE(errorsShown.empty());
  EXPECT_TRUE(errorReports.reports().empty());
}

struct BootSilenceCase {
  std::chrono::milliseconds bootSilence;
  bool confirmedInDialog;
  // Identity queries after the restart, 800 ms apart; the last one is answered unless `error`.
  std::size_t queries;
  const char* error;
};

class RestartedBoardTest : public DeviceSessionFixture,
                           public ::testing::WithParamInterface<BootSilenceCase> {};

TEST_P(RestartedBoardTest, IsIdentifiedOnceBackFromItsBootSilenceWithoutAnErrorBefore) {
  const BootSilenceCase& c = GetParam();
  connectIdentified();
  restartWithBootSilence(c.bootSilence);
  std::vector<std::string> errorsShown;
  const ListenerSubscription watching = session->subscribe([&] {
    if (session->errorMessage()) errorsShown.push_back(*session->errorMessage());
  });

  if (c.confirmedInDialog) session->openSystemAction(DeviceSystemAction::restart);
  auto restart = c.confirmedInDialog ? session->confirmSystemAction() : session->restartDevice();
  restart.start();
  scheduler.advanceBy(kAcknowledgeTime);
  EXPECT_EQ(failureOf(restart), "");
  // The restart is written at 0 ms and acknowledged at 5 ms, and the board answers identity
  // queries from 5 ms + bootSilence.
  scheduler.advanceBy(10s);

  std::vector<std::string> expected{"0 AA 04 00 03 70 BB", "0 AA 10 01 01 B0 55 BB"};
  // Queries go out at 5, 805, 1605 ... ms. With 400 ms silence the board is back at 405 ms, so the
  // second query, at 805 ms, is the first answered.
  for (std::size_t i = 0; i < c.queries; ++i)
    expected.push_back(std::to_string(5 + 800 * i) + " AA 04 00 03 70 BB");
  EXPECT_EQ(framesWritten(), expected);
  EXPECT_FALSE(session->isLoadingDeviceInfo());
  if (c.error) {
    // The only error shown is the final timeout, and the notice stays restartRequested.
    EXPECT_EQ(errorsShown, std::vector<std::string>{c.error});
    EXPECT_EQ(session->notice(), DeviceNotice::restartRequested);
  } else {
    EXPECT_TRUE(errorsShown.empty());
    EXPECT_TRUE(session->deviceInfoReady());
    EXPECT_EQ(session->notice(), DeviceNotice::deviceInfoLoaded);
  }
}

// 10000 ms keeps the board silent through eight queries, from 5 ms to 5605 ms. The last one times
// out at 6405 ms, so after a restart the identity query gets more attempts than the three it gets
// on connect.
INSTANTIATE_TEST_SUITE_P(BootSilences, RestartedBoardTest,
                         ::testing::Values(BootSilenceCase{0ms, false, 1, nullptr},
                                           BootSilenceCase{400ms, true, 2, nullptr},
                                           BootSilenceCase{1000ms, false, 3, nullptr},
                                           BootSilenceCase{3000ms, true, 5, nullptr},
                                           BootSilenceCase{10000ms, false, 8, "设备响应超时"}));

TEST_F(DeviceSessionRequestTest, ErrorReportFailsOnlyTheRequestItNames) {
  connectIdentified();
  auto restart = session->restartDevice();
  restart.start();
  scheduler.advanceBy(100ms);
  const std::size_t before = notificationCount();

  receive(frameOf(127, hexBytes("16 01")));  // command 22: not the restart
  // A report naming another command sets the session error and notifies once, but the restart
  // stays pending.
  EXPECT_FALSE(restart.isReady());
  EXPECT_EQ(session->errorMessage(), std::optional<std::string>("cmd=22 code=1"));
  EXPECT_EQ(notificationCount(), before + 1);

  receive(frameOf(127, hexBytes("10 01")));
  // The report naming command 16 fails the restart. Its error has no user message, the restart
  // action stays pending and the notice keeps deviceInfoLoaded.
  EXPECT_EQ(failureOf(restart), "cmd=16 code=1");
  EXPECT_EQ(session->errorMessage(), std::optional<std::string>("cmd=16 code=1"));
  EXPECT_FALSE(session->errorUserMessage());
  EXPECT_EQ(session->pendingSystemAction(), std::optional(DeviceSystemAction::restart));
  EXPECT_EQ(session->notice(), DeviceNotice::deviceInfoLoaded);
}

TEST_F(DeviceSessionRequestTest, ShortErrorReportIsNoErrorReport) {
  connectIdentified();
  const std::size_t before = notificationCount();
  // A one-byte report has no code byte and is dropped with no error and no notification.
  receive(frameOf(127, Bytes{0x10}));
  EXPECT_FALSE(session->errorMessage());
  EXPECT_EQ(notificationCount(), before);
}

TEST_F(DeviceSessionRequestTest, UnpluggingFailsTheWaitingRequestAndResetsTheSession) {
  connectIdentified();
  auto waiting = session->sendProtocolRequest(90, 218, Bytes(8, 0x00));
  waiting.start();
  scheduler.advanceBy(300ms);
  transport->unplug();
  scheduler.runUntilIdle();

  EXPECT_EQ(failureOf(waiting), "串口已断开");
  // Unplugging also drops the identity and moves the notice to disconnected.
  EXPECT_FALSE(session->deviceInfo());
  EXPECT_FALSE(session->deviceInfoReady());
  EXPECT_EQ(session->notice(), DeviceNotice::disconnected);
  EXPECT_FALSE(session->isConnected());
  // Nothing is left pending: the engine now refuses for the missing link only.
  auto next = session->sendProtocolRequest(90, 218, Bytes(8, 0x00));
  next.start();
  EXPECT_EQ(failureOf(next), "串口未连接");
}

TEST_F(DeviceSessionRequestTest, UnansweredFrameWithNothingPendingIsIgnored) {
  connectIdentified();
  const std::size_t before = notificationCount();
  // An answer frame with nothing waiting for it changes nothing and notifies no one.
  receive(frameOf(134));
  EXPECT_EQ(notificationCount(), before);
  EXPECT_FALSE(session->errorMessage());
  EXPECT_EQ(session->notice(), DeviceNotice::deviceInfoLoaded);
}

TEST_F(DeviceSessionRequestTest, QueryDeviceInfoWhileNotConnectedChangesNothing) {
  // Refused before any state change: no notification, no loading flag, and the notice still
  // initial.
  auto query = session->queryDeviceInfo();
  query.start();
  EXPECT_EQ(failureOf(query), "串口未连接");
  EXPECT_EQ(notificationCount(), 0u);
  EXPECT_FALSE(session->isLoadingDeviceInfo());
  EXPECT_EQ(session->notice(), DeviceNotice::initial);
}

TEST_F(DeviceSessionRequestTest, MalformedDeviceInformationKeepsThePreviousIdentity) {
  struct Case {
    const char* payload;
    const char* diagnostic;
  };
  // Seven bytes instead of eight, then two eight-byte payloads that the decoder rejects for their
  // mode and board type.
  const Case cases[] = {
      {"12 00 01 00 00 00 21", "cmd=132 code=bad-length"},
      {"12 00 01 00 00 02 21 05", "cmd=132 code=bad-mode"},
      {"12 00 01 00 00 00 21 02", "cmd=132 code=bad-board-type"},
  };
  connectIdentified();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    answerDeviceInfo(hexBytes(c.payload));
    auto query = session->queryDeviceInfo();
    query.start();
    scheduler.runUntilIdle();
    EXPECT_EQ(failureOf(query), c.diagnostic);
    EXPECT_EQ(session->errorMessage(), std::optional<std::string>(c.diagnostic));
    EXPECT_FALSE(session->errorUserMessage());
    // The failed query clears deviceInfoReady but keeps the earlier identity, still hardware 1.2.
    EXPECT_FALSE(session->deviceInfoReady());
    EXPECT_FALSE(session->isLoadingDeviceInfo());
    ASSERT_TRUE(session->deviceInfo());
    EXPECT_EQ(session->deviceInfo()->hardwareVersion(), "1.2");
  }
}

TEST_F(DeviceSessionRequestTest, UserQueryWhileReadyShowsLoadingThenTheNewIdentity) {
  connectIdentified();
  answerDeviceInfo(hexBytes("FF 10 00 00 00 01 00 00"));
  auto query = session->queryDeviceInfo();
  query.start();
  // Loading shows at once, while the old identity stays visible until the new answer replaces it.
  EXPECT_TRUE(session->isLoadingDeviceInfo());
  EXPECT_EQ(session->deviceInfo()->hardwareVersion(), "1.2");
  scheduler.runUntilIdle();
  EXPECT_EQ(failureOf(query), "");
  EXPECT_EQ(session->deviceInfo()->hardwareVersion(), "--");
  EXPECT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::bootloader);
  EXPECT_FALSE(session->deviceInfo()->softwareVersion());
}

TEST_F(DeviceSessionRequestTest, QueryAfterRestartForgetsHalfReceivedFrames) {
  connectIdentified();
  const Bytes answerFrame = frameOf(132, straightBoardInfo());
  // Splits the answer frame after six bytes. The head is received before the query starts and the
  // tail after it.
  const Bytes head(answerFrame.begin(), answerFrame.begin() + 6);
  const Bytes tail(answerFrame.begin() + 6, answerFrame.end());

  board.clear();
  receive(head);
  auto query = session->queryDeviceInfoAfterRestart();
  query.start();
  receive(tail);  // without the head it is line noise
  // The head and tail arrive on either side of the query's start and must not join into an answer,
  // so the query keeps waiting.
  EXPECT_FALSE(query.isReady());
  EXPECT_TRUE(session->isLoadingDeviceInfo());
  receive(answerFrame);
  EXPECT_EQ(failureOf(query), "");
  EXPECT_TRUE(session->deviceInfoReady());
}

TEST_F(DeviceSessionRequestTest, QueryAfterRestartWaitsOutABootSilence) {
  connectIdentified();
  restartWithBootSilence(3000ms);
  backAt = scheduler.now() + 3000ms;  // restarted by other means, say into the bootloader
  auto query = session->queryDeviceInfoAfterRestart();
  query.start();
  // Queries at 0, 800, 1600 and 2400 ms meet silence and the one at 3200 ms is answered, five in
  // all, without the timeout error ever showing.
  scheduler.advanceBy(3200ms);

  EXPECT_EQ(failureOf(query), "");
  EXPECT_EQ(framesWritten().size(), 1u + 5u);
  EXPECT_FALSE(session->errorMessage());
}

TEST_F(DeviceSessionRequestTest, SystemActionDialogOpensClosesAndConfirms) {
  connectIdentified();
  const std::size_t before = notificationCount();
  session->openSystemAction(DeviceSystemAction::enterBootloader);
  EXPECT_EQ(session->pendingSystemAction(), std::optional(DeviceSystemAction::enterBootloader));
  session->closeSystemAction();
  EXPECT_FALSE(session->pendingSystemAction());
  // Opening and closing the dialog notify once each.
  EXPECT_EQ(notificationCount(), before + 2);

  const std::size_t written = framesWritten().size();
  // Confirming with no dialog open succeeds and writes nothing.
  auto nothing = session->confirmSystemAction();
  nothing.start();
  EXPECT_EQ(failureOf(nothing), "");
  EXPECT_EQ(framesWritten().size(), written);

  answer(16, 144, {});
  session->openSystemAction(DeviceSystemAction::enterBootloader);
  auto confirm = session->confirmSystemAction();
  confirm.start();
  scheduler.runUntilIdle();
  EXPECT_EQ(failureOf(confirm), "");
  // Confirming the bootloader dialog writes the switch, sets bootloaderRequested and closes the
  // dialog.
  EXPECT_EQ(framesWritten().back(), "0 AA 10 01 02 F0 54 BB");
  EXPECT_EQ(session->notice(), DeviceNotice::bootloaderRequested);
  EXPECT_FALSE(session->pendingSystemAction());
}

TEST_F(DeviceSessionRequestTest, UnansweredSystemActionFailsAfterOneAttemptAndStaysOpen) {
  connectIdentified();
  auto bootloader = session->enterBootloader();
  bootloader.start();
  // With no answer for command 16 the switch gets one 800 ms attempt. It still waits at 799 ms and
  // times out at 800 ms.
  scheduler.advanceBy(799ms);
  EXPECT_FALSE(bootloader.isReady());
  scheduler.advanceBy(1ms);
  EXPECT_THROW(bootloader.result(), TimeoutError);
  EXPECT_EQ(framesWritten().size(), 2u);
  // The failed switch leaves its action pending and shows no session error.
  EXPECT_EQ(session->pendingSystemAction(), std::optional(DeviceSystemAction::enterBootloader));
  EXPECT_FALSE(session->errorMessage());
  EXPECT_EQ(session->notice(), DeviceNotice::deviceInfoLoaded);
}

TEST_F(DeviceSessionRequestTest, SystemActionsNeedALink) {
  auto restart = session->restartDevice();
  restart.start();
  EXPECT_EQ(failureOf(restart), "串口未连接");
  auto bootloader = session->enterBootloader();
  bootloader.start();
  EXPECT_EQ(failureOf(bootloader), "串口未连接");
  EXPECT_FALSE(session->pendingSystemAction());
}

TEST_F(DeviceSessionRequestTest, SerialAssistantBytesAreWrittenUnframed) {
  // Refused without a link, like every other request.
  auto offline = session->sendSerialAssistantHexBytes(hexBytes("01 02"));
  offline.start();
  EXPECT_EQ(failureOf(offline), "串口未连接");

  connectIdentified();
  auto raw = session->sendSerialAssistantHexBytes(hexBytes("01 02 FE"));
  raw.start();
  scheduler.runUntilIdle();
  EXPECT_EQ(failureOf(raw), "");
  // The bytes go to the port as given, with no frame around them, and the serial log records them
  // as hex.
  EXPECT_EQ(framesWritten().back(), "0 01 02 FE");
  EXPECT_EQ(serial->logs().back().hex, "01 02 FE");
}

TEST_F(DeviceSessionRequestTest, LinkStatesSetTheNotice) {
  connectIdentified();
  auto disconnecting = serial->disconnect();
  disconnecting.start();
  scheduler.runUntilIdle();
  // Disconnecting moves the notice to disconnected and drops the identity.
  EXPECT_EQ(session->notice(), DeviceNotice::disconnected);
  EXPECT_FALSE(session->deviceInfo());

  // A port that cannot be opened leaves the link failed.
  auto broken = std::make_shared<FakeSerialTransport>(scheduler);
  broken->failConnectWith(std::make_exception_ptr(StateError("无法打开串口 COM9")));
  factory->queueTransport(broken);
  auto connecting = serial->connect();
  connecting.start();
  scheduler.runUntilIdle();
  EXPECT_EQ(serial->state(), SerialConnectionState::failed);
  EXPECT_EQ(session->notice(), DeviceNotice::serialAbnormal);
}

TEST_F(DeviceSessionRequestTest, DisposeFailsTheWaitingRequestAndSilencesTheSession) {
  connectIdentified();
  auto waiting = session->sendProtocolRequest(90, 218, Bytes(8, 0x00));
  waiting.start();
  scheduler.runUntilIdle();
  const std::size_t before = notificationCount();

  // Disposal fails the waiting request with the closed-session failure. Afterwards, received
  // frames, new requests and a disconnect produce no notifications, and no timers remain.
  session->dispose();
  scheduler.runUntilIdle();
  EXPECT_EQ(failureOf(waiting), "设备会话已关闭");

  receive(frameOf(132, straightBoardInfo()));
  auto afterDispose = session->sendProtocolRequest(4, 132);
  afterDispose.start();
  EXPECT_EQ(failureOf(afterDispose), "设备会话已关闭");
  auto disconnecting = serial->disconnect();
  disconnecting.start();
  scheduler.runUntilIdle();
  EXPECT_EQ(notificationCount(), before);
  EXPECT_EQ(scheduler.activeTimerCount(), 0u);
}

}  // namespace
}  // namespace vantrel::testing
