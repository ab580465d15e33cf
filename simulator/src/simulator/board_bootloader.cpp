/*
 * Tracks an upgrade in phases. begin decodes an opening block and moves to opened; erase clears
 * the flash and the recorded application and moves to erased. program and verify then advance
 * separate offsets through the image. end checks the full image against the block before recording
 * it as the application. Bad-checksum, malformed or out-of-phase frames get the all-false
 * kRejected outcome; accepted outcomes tell the caller what extra work to simulate and whether to
 * start the application.
 */
#include "simulator/board_bootloader.h"

#include "features/firmware/iap_frame.h"

namespace vantrel::sim {

namespace {

constexpr BoardBootloader::Outcome kRejected{};

BoardBootloader::Outcome accepted(BoardBootloader::Work work = BoardBootloader::Work::none) {
  return {true, work, false};
}

bool isChunk(const IapCommandFrame& frame) {
  // A chunk carries 1 to kIapMaxChunkSize data bytes, so an empty program or verify frame is
  // rejected.
  return !frame.data.empty() && frame.data.size() <= kIapMaxChunkSize;
}

}  // namespace

void BoardBootloader::installApplication(std::uint8_t softwareVersion, ByteView image) {
  flash_.erase();
  flash_.program(0, image);
  const OpeningBlock block = OpeningBlock::describe(softwareVersion, image);
  application_ = Application{block.softwareVersion, block.imageSize, block.imageCheck};
}

void BoardBootloader::resetSession() {
  phase_ = Phase::idle;
  opening_.reset();
  writeOffset_ = 0;
  verifyOffset_ = 0;
}

std::optional<BoardBootloader::Application> BoardBootloader::validApplication() const {
  if (!application_) return std::nullopt;
  // Rejects a recorded size of zero or beyond the flash, then compares the check of the flash
  // contents with the recorded one, so a flash changed since the record no longer counts.
  if (application_->imageSize == 0 || application_->imageSize > flash_.size()) return std::nullopt;
  if (OpeningBlock::checkOf(flash_.read(0, application_->imageSize)) != application_->imageCheck) {
    return std::nullopt;
  }
  return application_;
}

BoardBootloader::Outcome BoardBootloader::handle(const IapCommandFrame& frame) {
  if (!frame.checksumValid) return kRejected;
  switch (static_cast<IapCommand>(frame.command)) {
    case IapCommand::beginEncrypted:
      return begin(frame);
    case IapCommand::erase:
      return erase(frame);
    case IapCommand::program:
      return program(frame);
    case IapCommand::verify:
      return verify(frame);
    case IapCommand::end:
      return end(frame);
    case IapCommand::exit:
      return exit(frame);
  }
  // A command byte outside the IapCommand values falls through the switch to this rejection.
  return kRejected;
}

BoardBootloader::Outcome BoardBootloader::begin(const IapCommandFrame& frame) {
  const auto block = OpeningBlock::decode(frame.data);
  if (!block || block->imageSize == 0 || block->imageSize > flash_.size()) return kRejected;
  // A new begin abandons whatever upgrade was under way.
  resetSession();
  opening_ = block;
  phase_ = Phase::opened;
  return accepted();
}

BoardBootloader::Outcome BoardBootloader::erase(const IapCommandFrame& frame) {
  if (phase_ == Phase::idle || !frame.data.empty()) return kRejected;
  flash_.erase();
  application_.reset();
  phase_ = Phase::erased;
  writeOffset_ = 0;
  verifyOffset_ = 0;
  return accepted(Work::erase);
}

BoardBootloader::Outcome BoardBootloader::program(const IapCommandFrame& frame) {
  if (phase_ != Phase::erased || !isChunk(frame)) return kRejected;
  // With a 1000-byte image and 960 bytes written, a 64-byte chunk would reach 1024 and is
  // rejected, while a 40-byte chunk is taken.
  if (writeOffset_ + frame.data.size() > opening_->imageSize) return kRejected;
  if (!flash_.program(writeOffset_, frame.data)) return kRejected;
  writeOffset_ += frame.data.size();
  return accepted(Work::program);
}

BoardBootloader::Outcome BoardBootloader::verify(const IapCommandFrame& frame) {
  // Only what has been written can be verified, in the order it was written.
  if (phase_ != Phase::erased || !isChunk(frame)) return kRejected;
  // With 512 bytes written and 448 verified, a 64-byte chunk is accepted but a 128-byte one is
  // rejected.
  if (verifyOffset_ + frame.data.size() > writeOffset_) return kRejected;
  if (!flash_.matches(verifyOffset_, frame.data)) return kRejected;
  verifyOffset_ += frame.data.size();
  return accepted();
}

BoardBootloader::Outcome BoardBootloader::end(const IapCommandFrame& frame) {
  if (phase_ != Phase::erased || !frame.data.empty()) return kRejected;
  // End needs exactly imageSize bytes programmed; verifying them is not required for it.
  if (writeOffset_ != opening_->imageSize) return kRejected;
  if (OpeningBlock::checkOf(flash_.read(0, writeOffset_)) != opening_->imageCheck) return kRejected;
  application_ = Application{opening_->softwareVersion, opening_->imageSize, opening_->imageCheck};
  // The session is cleared after recording, so the next upgrade must begin again.
  resetSession();
  return {true, Work::none, true};
}

BoardBootloader::Outcome BoardBootloader::exit(const IapCommandFrame& frame) const {
  if (!frame.data.empty() || !validApplication()) return kRejected;
  return {true, Work::none, true};
}

}  // namespace vantrel::sim
