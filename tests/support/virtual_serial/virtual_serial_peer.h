#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "shared/bytes.h"

namespace vantrel::testing {

// A device on the other end of a virtual port, on its own thread: every chunk the program writes
// is recorded and answered with what `answer` returns (nothing when empty).
class VirtualSerialPeer {
 public:
  using Answer = std::function<Bytes(ByteView received)>;

  // `masterFd` stays owned by the caller and must stay open while the peer runs.
  VirtualSerialPeer(int masterFd, Answer answer);
  // Stops and joins.
  ~VirtualSerialPeer();
  VirtualSerialPeer(const VirtualSerialPeer&) = delete;
  VirtualSerialPeer& operator=(const VirtualSerialPeer&) = delete;

  // Everything received so far.
  Bytes received() const;

  // A board that answers the connection ping: 0xCC for every chunk holding 0xCC.
  static Answer answeringPings();

 private:
  void run();

  int master_;
  Answer answer_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  Bytes received_;
  std::thread thread_;
};

}  // namespace vantrel::testing
