#include "features/firmware/iap_firmware_upgrade_service.h"

#include <utility>

#include "features/firmware/iap_ack_wait.h"
#include "features/firmware/iap_firmware_exception.h"
#include "features/firmware/iap_frame.h"
#include "shared/async/timeouts.h"

namespace vantrel {
namespace {

constexpr int kWriteStagePercent = 45;
constexpr int kEndPercent = 90;

// Share of a stage's 45 percent, rounded to the nearest integer with halves away from zero.
int stagePercent(std::int64_t sent, std::int64_t total) {
  return static_cast<int>((2 * sent * kWriteStagePercent + total) / (2 * total));
}

}  // namespace

IapFirmwareUpgradeService::IapFirmwareUpgradeService(std::shared_ptr<IapSerialAdapter> adapter,
                                                     Scheduler& scheduler, Duration replyTimeout)
    : adapter_(std::move(adapter)), scheduler_(scheduler), replyTimeout_(replyTimeout) {}

Task<void> IapFirmwareUpgradeService::upgrade(Bytes payload, ProgressCallback onProgress) {
  return runUpgrade(shared_from_this(), std::move(payload), std::move(onProgress));
}

Task<void> IapFirmwareUpgradeService::runUpgrade(Self /*keepAlive*/, Bytes payload,
                                                 ProgressCallback onProgress) {
  if (payload.size() <= kIapOpeningBlockSize) {
    throw IapFirmwareException(IapFirmwareErrorCode::invalidFormat);
  }
  const ByteView all(payload);
  const ByteView openingBlock = all.first(kIapOpeningBlockSize);
  const ByteView image = all.subspan(kIapOpeningBlockSize);
  const auto total = static_cast<std::int64_t>(image.size());
  std::vector<Bytes> chunks = splitFirmwareChunks(image);
  const auto count = static_cast<std::int64_t>(chunks.size());
  const auto report = [&onProgress](const IapUpgradeProgress& progress) {
    if (onProgress) onProgress(progress);
  };

  // Frames are built into named values before they are awaited: g++ 12 destroys some
  // temporaries inside a co_await expression twice.
  Bytes begin = buildIapBeginEncryptedFrame(openingBlock);
  co_await sendAndWaitAck(std::move(begin));
  report(IapUpgradeProgress(IapUpgradeStage::erase, 0, 0, total, 0, count));
  Bytes erase = buildIapEraseFrame();
  co_await sendAndWaitAck(std::move(erase));
  co_await sendChunks(chunks, false, onProgress, total);
  co_await sendChunks(std::move(chunks), true, onProgress, total);
  report(IapUpgradeProgress(IapUpgradeStage::end, kEndPercent, total, total, count, count));
  Bytes end = buildIapEndFrame();
  co_await sendAndWaitAck(std::move(end));
}

Task<void> IapFirmwareUpgradeService::sendChunks(std::vector<Bytes> chunks, bool verify,
                                                 ProgressCallback onProgress,
                                                 std::int64_t totalBytes) {
  const IapUpgradeStage stage = verify ? IapUpgradeStage::verify : IapUpgradeStage::write;
  const int basePercent = verify ? kWriteStagePercent : 0;
  const auto count = static_cast<std::int64_t>(chunks.size());
  std::int64_t sent = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const Bytes& chunk = chunks[static_cast<std::size_t>(i)];
    Bytes frame = verify ? buildIapVerifyFrame(chunk) : buildIapProgramFrame(chunk);
    co_await sendAndWaitAck(std::move(frame));
    sent += static_cast<std::int64_t>(chunk.size());
    if (onProgress) {
      onProgress(IapUpgradeProgress(stage, basePercent + stagePercent(sent, totalBytes), sent,
                                    totalBytes, i + 1, count));
    }
  }
}

Task<void> IapFirmwareUpgradeService::exitUpgradeMode() {
  return runExitUpgradeMode(shared_from_this());
}

Task<void> IapFirmwareUpgradeService::runExitUpgradeMode(Self /*keepAlive*/) {
  Bytes frame = buildIapExitFrame();
  co_await sendAndWaitAck(std::move(frame));
}

// The reply may arrive before the write has completed (the port hands bytes over on another
// thread), so both are awaited side by side: the request succeeds once both have succeeded, in
// either order, and fails with whichever fails first.
Task<void> IapFirmwareUpgradeService::sendAndWaitAck(Bytes frame) {
  std::shared_ptr<IapAckWait> ack = IapAckWait::start(scheduler_, adapter_, replyTimeout_);
  Completer<void> write = startShared(scheduler_, adapter_->writeBytes(std::move(frame)));
  const Completer<void>& reply = ack->reply();

  const bool writeFirst = co_await firstOf(scheduler_, write, reply) == 0;
  const WaitSource order[2] = {writeFirst ? WaitSource::write : WaitSource::ack,
                               writeFirst ? WaitSource::ack : WaitSource::write};
  for (const WaitSource source : order) {
    Completer<void> side = source == WaitSource::write ? write : reply;
    const WaitResult result = co_await asResult(std::move(side), source);
    if (result.error) {
      // A failed write leaves nothing to wait for: the board never got the frame.
      if (result.source == WaitSource::write) ack->cancel();
      std::rethrow_exception(result.error);
    }
  }
}

Task<IapFirmwareUpgradeService::WaitResult> IapFirmwareUpgradeService::asResult(
    Completer<void> side, WaitSource source) {
  try {
    co_await side.future();
  } catch (...) {
    co_return WaitResult{source, std::current_exception()};
  }
  co_return WaitResult{source, nullptr};
}

}  // namespace vantrel
