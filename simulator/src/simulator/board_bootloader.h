#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "simulator/flash_area.h"
#include "simulator/iap_command_frame.h"
#include "simulator/opening_block.h"

namespace vantrel::sim {

// The bootloader's upgrade logic: begin with an opening block, erase, program the image chunk by
// chunk in order, verify it chunk by chunk against the flash, end (the image must be complete and
// match the opening block); or exit to a valid application. Frames out of this order are rejected.
class BoardBootloader {
 public:
  // What answering a frame costs the board besides its usual processing time.
  enum class Work { none, erase, program };

  struct Outcome {
    bool accepted = false;
    Work work = Work::none;
    // The board restarts into the application after the reply.
    bool startApplication = false;
  };

  // The application the bootloader will start, as it recorded it after the last good upgrade.
  struct Application {
    std::uint8_t softwareVersion = 0;
    std::uint32_t imageSize = 0;
    std::uint16_t imageCheck = 0;
  };

  explicit BoardBootloader(std::size_t flashSize) : flash_(flashSize) {}

  // Puts a factory image in place, as if it had been upgraded to it.
  void installApplication(std::uint8_t softwareVersion, ByteView image);
  Outcome handle(const IapCommandFrame& frame);
  // An upgrade in progress is forgotten when the board restarts; the flash stays as it is.
  void resetSession();

  // The recorded application, and only while the flash still holds it.
  std::optional<Application> validApplication() const;
  const FlashArea& flash() const { return flash_; }
  std::size_t writtenBytes() const { return writeOffset_; }
  std::size_t verifiedBytes() const { return verifyOffset_; }

 private:
  enum class Phase { idle, opened, erased };

  Outcome begin(const IapCommandFrame& frame);
  Outcome erase(const IapCommandFrame& frame);
  Outcome program(const IapCommandFrame& frame);
  Outcome verify(const IapCommandFrame& frame);
  Outcome end(const IapCommandFrame& frame);
  Outcome exit(const IapCommandFrame& frame) const;

  FlashArea flash_;
  std::optional<Application> application_;
  Phase phase_ = Phase::idle;
  std::optional<OpeningBlock> opening_;
  std::size_t writeOffset_ = 0;
  std::size_t verifyOffset_ = 0;
};

}  // namespace vantrel::sim
