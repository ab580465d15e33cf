#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "features/serial_connection/windows_serial_bindings.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"

struct sp_port;

namespace vantrel {

// The background reader of one open port: its own thread waits on the port's events (500 ms at
// most), reads what is waiting and posts each chunk to the scheduler's thread in order. A read
// error is posted too and ends the reader, followed by the end of the stream.
class SerialPortReader {
 public:
  static constexpr int kWaitMilliseconds = 500;

  // Starts reading `port` at once. The port must stay open until the reader has stopped.
  SerialPortReader(sp_port* port, Scheduler& scheduler, SerialPortStreamListener listener);
  // Stops and joins.
  ~SerialPortReader();
  SerialPortReader(const SerialPortReader&) = delete;
  SerialPortReader& operator=(const SerialPortReader&) = delete;

  // Nothing more is delivered from now on; completes once the thread has ended (it is joined by
  // stop() or the destructor, at once by then).
  Task<void> cancel();
  // Nothing more is delivered; blocks until the thread has ended (at most one wait).
  void stop();

 private:
  struct Shared;
  static void run(sp_port* port, Scheduler& scheduler, std::shared_ptr<Shared> shared);
  static Task<void> waitUntilEnded(std::shared_ptr<Shared> shared);
  void requestStop();

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace vantrel
