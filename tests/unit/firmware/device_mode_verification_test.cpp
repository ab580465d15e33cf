/*
 * Runs verifyDeviceMode on virtual time against a scripted probe and checks, case by case, when it
 * ends, how many queries it makes, and which failure and reported version it raises. Each probe
 * query counts itself and waits 20 ms. It then returns the case's board report, or throws a
 * time-out when the case has none. The table's comments show the probe's 10 s limit and its 250 ms
 * pause between rounds. A second test lets the asker vanish during the first query and expects the
 * verification to end quietly after that one round.
 */
#include "features/firmware/device_mode_verification.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "features/firmware/firmware_upgrade_verification_exception.h"
#include "shared/async/timeouts.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Failure = FirmwareVerificationFailure;

// Only the run mode and the software version vary between cases; every other field of the report
// stays fixed.
DeviceInfo board(DeviceRunMode mode, std::optional<std::uint8_t> softwareVersion) {
  return DeviceInfo(0x12, softwareVersion, DeviceBoardType::straight, 1, mode);
}

struct VerificationCase {
  std::string name;
  DeviceRunMode expectedMode;
  std::optional<int> expectedVersion;
  // What every query finds (none: the board is silent); each query takes 20 ms.
  std::optional<DeviceInfo> reports;
  bool connected;
  // None: the mode is confirmed.
  std::optional<Failure> failure;
  // The version the raised exception reports; none when the exception carries no version or when
  // nothing is raised.
  std::optional<int> actualVersion;
  // Virtual time at which the verification became ready, measured from the fresh scheduler's zero.
  Duration endsAt;
  // How many times the probe's query ran before the verification ended.
  std::size_t queries;
};

class DeviceModeVerificationTest : public ::testing::TestWithParam<VerificationCase> {};

TEST_P(DeviceModeVerificationTest, EndsAsTheBoardAnswers) {
  const VerificationCase& c = GetParam();
  VirtualScheduler scheduler;
  std::size_t queries = 0;
  // The connection check returns the case's flag. The third callback, which the abandon test uses
  // to say the asker has gone, always answers false here.
  DeviceModeProbe probe{[&] { return c.connected; },
                        [&]() -> Task<std::optional<DeviceInfo>> {
                          ++queries;
                          co_await delay(scheduler, 20ms);
                          // A silent board must not end the verification early: in
                          // SilentAfterAnUpgrade these throws recur until the 10 s limit yields
                          // Failure::timeout.
                          if (!c.reports) throw TimeoutError("设备响应超时");
                          co_return c.reports;
                        },
                        [] { return false; }, 10s, 250ms};
  Task<void> verification = verifyDeviceMode(scheduler, probe, c.expectedMode, c.expectedVersion);
  verification.start();
  // Steps of 1 ms make the end time exact to the millisecond; the 30 s cap stops a verification
  // that never ends, and the assertion below reports it.
  while (!verification.isReady() && scheduler.now() < Duration(30s))
    scheduler.advanceBy(1ms);
  ASSERT_TRUE(verification.isReady());
  EXPECT_EQ(scheduler.now(), c.endsAt);
  EXPECT_EQ(queries, c.queries);
  try {
    // result() rethrows the verification's failure, so reaching the next line means the mode was
    // confirmed.
    verification.result();
    EXPECT_FALSE(c.failure.has_value()) << "confirmed, expected a failure";
  } catch (const FirmwareUpgradeVerificationException& error) {
    EXPECT_EQ(error.failure(), c.failure);
    EXPECT_EQ(error.actualVersion(), c.actualVersion);
  }
}

// Worked numbers for the time-out rows: query n starts at (n-1)*270 ms, so query 38 starts at 9990
// ms and is still in its 20 ms when the limit ends everything at 10 s. A wrong mode keeps the loop
// querying, while a wrong version in the expected mode fails after the first query. LinkDown fails
// at time 0 without a single query.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceModeVerificationTest,
    ::testing::Values(
        VerificationCase{"NewVersionConfirmed", DeviceRunMode::normal, 0x22,
                         board(DeviceRunMode::normal, 0x22), true, std::nullopt, std::nullopt, 20ms,
                         1},
        // A board back in normal mode with 0x21 after a package of 0x22: at once, with 0x21.
        VerificationCase{"OtherVersionFailsAtOnce", DeviceRunMode::normal, 0x22,
                         board(DeviceRunMode::normal, 0x21), true, Failure::versionMismatch, 0x21,
                         20ms, 1},
        // Queries 270 ms apart (20 ms each, then 250 ms); the 38th is cut off at 10 s.
        VerificationCase{"BootloaderNeverReported", DeviceRunMode::bootloader, std::nullopt,
                         board(DeviceRunMode::normal, 0x21), true, Failure::bootloaderTimeout,
                         std::nullopt, 10s, 38},
        VerificationCase{"NormalModeNeverReported", DeviceRunMode::normal, std::nullopt,
                         board(DeviceRunMode::bootloader, std::nullopt), true,
                         Failure::normalModeTimeout, std::nullopt, 10s, 38},
        VerificationCase{"SilentAfterAnUpgrade", DeviceRunMode::normal, 0x22, std::nullopt, true,
                         Failure::timeout, std::nullopt, 10s, 38},
        VerificationCase{"LinkDown", DeviceRunMode::normal, 0x22,
                         board(DeviceRunMode::normal, 0x22), false, Failure::disconnected,
                         std::nullopt, 0ms, 0}),
    [](const auto& info) { return info.param.name; });

// The query marks the asker gone while it runs, so only the check made before the next round can
// notice it.
TEST(DeviceModeVerificationAbandonTest, EndsWithoutAnswerOnceTheAskerHasGone) {
  VirtualScheduler scheduler;
  bool gone = false;
  std::size_t queries = 0;
  DeviceModeProbe probe{[] { return true; },
                        [&]() -> Task<std::optional<DeviceInfo>> {
                          ++queries;
                          gone = true;
                          co_await delay(scheduler, 20ms);
                          co_return std::nullopt;
                        },
                        [&] { return gone; }, 10s, 250ms};
  Task<void> verification =
      verifyDeviceMode(scheduler, probe, DeviceRunMode::bootloader, std::nullopt);
  verification.start();
  // The first query and the pause after it run out; the next round sees the asker gone.
  scheduler.advanceBy(269ms);
  EXPECT_FALSE(verification.isReady());
  // Millisecond 270 is where the second round would begin: 20 ms of query plus the 250 ms pause.
  scheduler.advanceBy(1ms);
  ASSERT_TRUE(verification.isReady());
  // Does not throw: an abandoned verification ends with neither a confirmation failure nor a
  // time-out.
  verification.result();
  EXPECT_EQ(queries, 1U);
}

}  // namespace
}  // namespace vantrel
