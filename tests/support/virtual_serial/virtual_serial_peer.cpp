/*
 * Plays the device end of a pseudo-terminal on a thread of its own: the constructor starts `run`,
 * which reads what the program writes, appends it to `received_` under the mutex and writes back
 * the reply from `answer_`. The destructor raises `stop_` and joins.
 */
#include "virtual_serial/virtual_serial_peer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace vantrel::testing {

// `thread_` is declared last, so the thread starts only once the descriptor, answer, flag and
// mutex are set up.
VirtualSerialPeer::VirtualSerialPeer(int masterFd, Answer answer)
    : master_(masterFd), answer_(std::move(answer)), thread_(&VirtualSerialPeer::run, this) {}

VirtualSerialPeer::~VirtualSerialPeer() {
  stop_.store(true);
  thread_.join();
}

Bytes VirtualSerialPeer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

VirtualSerialPeer::Answer VirtualSerialPeer::answeringPings() {
  return [](ByteView chunk) {
    // For example, a chunk {0x01, 0xCC} gets {0xCC} back; a chunk without 0xCC gets an empty
    // reply, so nothing is written.
    return std::find(chunk.begin(), chunk.end(), 0xCC) != chunk.end() ? Bytes{0xCC} : Bytes{};
  };
}

void VirtualSerialPeer::run() {
  while (!stop_.load()) {
    pollfd ready{master_, POLLIN, 0};
    // The 20 ms timeout bounds how long the destructor's join waits for `stop_` to be seen.
    if (::poll(&ready, 1, 20) <= 0) continue;
    if (!(ready.revents & POLLIN)) {
      // Hung up: the port was unplugged. Stay until stopped, without spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    std::uint8_t buffer[256];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) continue;
    const ByteView chunk(buffer, static_cast<std::size_t>(n));
    {
      std::lock_guard lock(mutex_);
      received_.insert(received_.end(), chunk.begin(), chunk.end());
    }
    const Bytes reply = answer_(chunk);
    // Partial writes are resumed from `done`; on an error the rest of the reply is dropped.
    for (std::size_t done = 0; done < reply.size();) {
      const ssize_t written = ::write(master_, reply.data() + done, reply.size() - done);
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
  }
}

}  // namespace vantrel::testing
