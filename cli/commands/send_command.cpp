#include <chrono>
#include <memory>
#include <string>

#include "commands.h"
#include "features/serial_connection/serial_log_entry.h"
#include "features/serial_console/hex_input_result.h"
#include "shared/async/timeouts.h"

namespace vantrel::cli {
namespace {

// Collects every received chunk while it lives.
class ReceivedBytes {
 public:
  explicit ReceivedBytes(std::shared_ptr<SerialConnectionController> serial)
      : serial_(std::move(serial)), id_(serial_->addBytesListener([this](ByteView chunk) {
          bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
        })) {}
  ~ReceivedBytes() { serial_->removeBytesListener(id_); }
  ReceivedBytes(const ReceivedBytes&) = delete;
  ReceivedBytes& operator=(const ReceivedBytes&) = delete;

  const Bytes& bytes() const { return bytes_; }

 private:
  std::shared_ptr<SerialConnectionController> serial_;
  Bytes bytes_;
  SerialConnectionController::BytesListenerId id_;
};

}  // namespace

Task<void> runSendCommand(CliContext context) {
  const SendOptions& options = context.options->send;
  const HexInputResult input = normalizeHexInput(options.hex);
  if (input.errorKey()) {
    throw usageFailure("invalid hex input \"" + options.hex + "\"", UserMessage(*input.errorKey()));
  }
  if (!input.canSend()) throw usageFailure("no bytes to send");

  BoardLink& link = *context.link;
  co_await link.connect();
  // The board's identity answer would otherwise mix with the answer to these bytes.
  co_await link.settleIdentity();
  const ReceivedBytes received(link.serial());
  try {
    co_await link.session()->sendSerialAssistantHexBytes(input.bytes());
  } catch (...) {
    throw requestFailure(std::current_exception());
  }
  co_await delay(*context.scheduler, std::chrono::milliseconds(options.listenMs));
  link.ensureConnected();

  CliOutput& output = *context.output;
  if (output.json()) {
    output.document({{"sent", formatSerialHex(input.bytes())},
                     {"received", formatSerialHex(received.bytes())}});
  } else {
    output.line("TX " + formatSerialHex(input.bytes()));
    output.line("RX " + formatSerialHex(received.bytes()));
  }
}

}  // namespace vantrel::cli
