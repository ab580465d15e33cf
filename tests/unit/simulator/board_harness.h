#pragma once

#include <memory>
#include <vector>

#include "features/serial_protocol/parsed_serial_frame.h"
#include "features/serial_protocol/serial_frame_decoder.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/serial_line.h"
#include "simulator/simulated_board.h"

namespace vantrel::sim::testing {

// A simulated board on virtual time with the tool's side of the wire: what the test sends takes
// its wire time to reach the board, and every chunk the board's adapter delivers is kept with its
// arrival time.
class BoardHarness {
 public:
  struct Chunk {
    TimePoint at;
    Bytes bytes;
  };

  explicit BoardHarness(BoardSettings settings = {})
      : board(std::make_shared<SimulatedBoard>(scheduler, std::move(settings))),
        toBoard(scheduler, 115200, 10, SerialLine::Delivery::eachByte) {
    connectLineToBoard(toBoard, board);
    board->attach(
        [this](ByteView chunk) {
          chunks.push_back({scheduler.now(), Bytes(chunk.begin(), chunk.end())});
        },
        [this] { unplugged = true; });
  }

  void send(const Bytes& bytes) { toBoard.send(bytes); }
  void sendFrame(std::uint8_t command, const Bytes& payload = {}) {
    send(encodeStandardFrame(command, payload));
  }

  // Every byte received so far, in order; forgets them.
  Bytes takeBytes() {
    Bytes all;
    for (const auto& chunk : chunks)
      all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
    chunks.clear();
    return all;
  }
  std::vector<ParsedSerialFrame> takeFrames() {
    SerialFrameDecoder decoder;
    return decoder.add(takeBytes());
  }

  // Sends one standard request, lets 50 ms pass and returns the frames that came back.
  std::vector<ParsedSerialFrame> exchange(std::uint8_t command, const Bytes& payload = {}) {
    sendFrame(command, payload);
    scheduler.advanceBy(std::chrono::milliseconds(50));
    return takeFrames();
  }

  VirtualScheduler scheduler;
  std::shared_ptr<SimulatedBoard> board;
  SerialLine toBoard;
  std::vector<Chunk> chunks;
  bool unplugged = false;
};

}  // namespace vantrel::sim::testing
