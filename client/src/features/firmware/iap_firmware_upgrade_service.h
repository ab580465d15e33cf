#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "features/firmware/firmware_upgrade_service_runner.h"
#include "features/firmware/iap_serial_adapter.h"
#include "shared/async/completer.h"
#include "shared/async/scheduler.h"
#include "shared/async/time.h"

namespace vantrel {

// Writes a firmware package into the board's bootloader: one command frame, then the board's
// six-byte reply, then the next frame. No request is retried: the first failure ends the
// operation. Keeps no state between requests; must be held by a std::shared_ptr (its
// coroutines keep it alive).
class IapFirmwareUpgradeService final
    : public FirmwareUpgradeServiceRunner,
      public std::enable_shared_from_this<IapFirmwareUpgradeService> {
 public:
  static constexpr Duration kReplyTimeout = std::chrono::seconds(3);

  IapFirmwareUpgradeService(std::shared_ptr<IapSerialAdapter> adapter, Scheduler& scheduler,
                            Duration replyTimeout = kReplyTimeout);

  // begin, erase, one program frame per 64-byte chunk, one verify frame per chunk, end.
  // Percents: 0 at erase, up to 45 while writing, 45 to 90 while verifying, 90 at the end frame.
  Task<void> upgrade(Bytes payload, ProgressCallback onProgress) override;
  Task<void> exitUpgradeMode() override;

  Duration replyTimeout() const { return replyTimeout_; }

 private:
  enum class WaitSource : std::uint8_t { write, ack };
  // The outcome of one side of a request, as a value rather than an exception.
  struct WaitResult {
    WaitSource source;
    std::exception_ptr error;
  };

  using Self = std::shared_ptr<IapFirmwareUpgradeService>;

  // The coroutines behind the public operations hold the service from the moment their task is
  // made; the helpers below run inside them.
  Task<void> runUpgrade(Self keepAlive, Bytes payload, ProgressCallback onProgress);
  Task<void> runExitUpgradeMode(Self keepAlive);
  Task<void> sendChunks(std::vector<Bytes> chunks, bool verify, ProgressCallback onProgress,
                        std::int64_t totalBytes);
  Task<void> sendAndWaitAck(Bytes frame);
  static Task<WaitResult> asResult(Completer<void> side, WaitSource source);

  std::shared_ptr<IapSerialAdapter> adapter_;
  Scheduler& scheduler_;
  Duration replyTimeout_;
};

}  // namespace vantrel
