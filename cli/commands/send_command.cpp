/*
 * Sends hex bytes given on the command line to the board and gathers every byte that arrives
 * during a fixed listen window, then prints both as hex text or as one JSON document.
 */
#include <chrono>
#include <memory>
#include <string>

#include "commands.h"
#include "features/serial_connection/serial_log_entry.h"
#include "features/serial_console/hex_input_result.h"
#include "shared/async/timeouts.h"

namespace vantrel::cli {

Task<void> runSendCommand(CliContext context) {
  const SendOptions& options = context.options->send;
  const HexInputResult input = normalizeHexInput(options.hex);
  // Malformed hex is a usage failure carrying the translated key; input that parses but holds no
  // bytes is rejected on the next line.
  if (input.errorKey()) {
    throw usageFailure("invalid hex input \"" + options.hex + "\"", UserMessage(*input.errorKey()));
  }
  if (!input.canSend()) throw usageFailure("no bytes to send");

  BoardLink& link = *context.link;
  co_await link.connect();
  // The board's identity answer would otherwise mix with the answer to these bytes.
  co_await link.settleIdentity();
  Bytes received;
  // Listening starts before the send, so a reply that comes back at once is not lost.
  const ListenerSubscription receiving = link.serial()->subscribeBytes(
      [&received](ByteView chunk) { received.insert(received.end(), chunk.begin(), chunk.end()); });
  try {
    co_await link.session()->sendSerialAssistantHexBytes(input.bytes());
  } catch (...) {
    throw requestFailure(std::current_exception());
  }
  // Nothing detects the end of an answer: whatever arrives within the listen window is collected.
  co_await delay(*context.scheduler, std::chrono::milliseconds(options.listenMs));
  // Checked after the window, so a connection lost meanwhile ends in a failure instead of a
  // printed, partial reply.
  link.ensureConnected();

  CliOutput& output = *context.output;
  if (output.json()) {
    output.document(
        {{"sent", formatSerialHex(input.bytes())}, {"received", formatSerialHex(received)}});
  } else {
    output.line("TX " + formatSerialHex(input.bytes()));
    output.line("RX " + formatSerialHex(received));
  }
}

}  // namespace vantrel::cli
