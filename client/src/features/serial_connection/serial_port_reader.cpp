/*
 * Runs a libserialport read loop on its own thread and hands each chunk, error and the end to the
 * listener on the scheduler's thread. The thread and every posted delivery share one Shared object
 * through a shared pointer, so the reader object may be destroyed while deliveries are still
 * queued. Stopping sets the atomic flag, which the loop checks after each wait of at most
 * kWaitMilliseconds, and clears delivering so that queued deliveries are dropped. The ended
 * completer is completed last, on the scheduler's thread.
 */
#include "features/serial_connection/serial_port_reader.h"

#include <libserialport.h>

#include <exception>
#include <utility>

#include "features/serial_connection/libserialport_counts.h"
#include "features/serial_connection/libserialport_error.h"
#include "shared/async/completer.h"

namespace vantrel {

// Shared by the thread and the posted deliveries. `stopRequested` crosses threads; everything
// else is touched on the scheduler's thread only.
struct SerialPortReader::Shared {
  Shared(Scheduler& scheduler, SerialPortStreamListener streamListener)
      : listener(std::move(streamListener)), ended(scheduler) {}
  std::atomic<bool> stopRequested{false};
  // Cleared by a stop or once an error has ended the stream; each posted delivery checks it before
  // calling the listener.
  bool delivering = true;
  SerialPortStreamListener listener;
  Completer<void> ended;
};

// shared_ is declared before thread_, so it is set before the thread starts with its own copy of
// the pointer.
SerialPortReader::SerialPortReader(sp_port* port, Scheduler& scheduler,
                                   SerialPortStreamListener listener)
    : shared_(std::make_shared<Shared>(scheduler, std::move(listener))),
      thread_(&SerialPortReader::run, port, std::ref(scheduler), shared_) {}

SerialPortReader::~SerialPortReader() {
  stop();
}

void SerialPortReader::requestStop() {
  shared_->delivering = false;
  shared_->stopRequested.store(true);
}

Task<void> SerialPortReader::cancel() {
  requestStop();
  return waitUntilEnded(shared_);
}

// Touches only the shared state, so the reader itself may be stopped and destroyed meanwhile.
Task<void> SerialPortReader::waitUntilEnded(std::shared_ptr<Shared> shared) {
  Completer<void> ended = shared->ended;
  co_await ended.future();
}

void SerialPortReader::stop() {
  requestStop();
  // An already joined thread is skipped, so stop() and the destructor may both run.
  if (thread_.joinable()) thread_.join();
}

void SerialPortReader::run(sp_port* port, Scheduler& scheduler, std::shared_ptr<Shared> shared) {
  // Deliveries are dropped once the reader was cancelled, even when already posted.
  auto deliver = [&scheduler, &shared](auto&& call) {
    scheduler.post([shared, call = std::move(call)]() mutable {
      if (shared->delivering) call(*shared);
    });
  };
  auto fail = [&deliver](std::exception_ptr error) {
    deliver([error](Shared& s) {
      if (s.listener.onError) s.listener.onError(error);
      // The error handler may have cancelled the reader (and dropped the listener's owner).
      if (!s.delivering) return;
      s.delivering = false;
      if (s.listener.onDone) s.listener.onDone();
    });
  };

  sp_event_set* events = nullptr;
  if (sp_new_event_set(&events) != SP_OK) {
    fail(std::make_exception_ptr(lastLibserialportError()));
  } else if (sp_add_port_events(events, port,
                                static_cast<sp_event>(SP_EVENT_RX_READY | SP_EVENT_ERROR)) !=
             SP_OK) {
    fail(std::make_exception_ptr(lastLibserialportError()));
  } else {
    while (!shared->stopRequested.load()) {
      if (sp_wait(events, kWaitMilliseconds) != SP_OK) {
        fail(std::make_exception_ptr(lastLibserialportError()));
        break;
      }
      // Checked again after the wait, so a stop during the wait reads nothing more.
      if (shared->stopRequested.load()) break;
      const int waiting = vantrel_sp_input_waiting(port);
      if (waiting < 0) {
        fail(std::make_exception_ptr(lastLibserialportError()));
        break;
      }
      if (waiting == 0) continue;
      Bytes chunk(static_cast<std::size_t>(waiting));
      const int read = vantrel_sp_nonblocking_read(port, chunk.data(), chunk.size());
      if (read < 0) {
        fail(std::make_exception_ptr(lastLibserialportError()));
        break;
      }
      // Nothing was read although bytes were waiting: wait again.
      if (read == 0) continue;
      chunk.resize(static_cast<std::size_t>(read));
      deliver([chunk = std::move(chunk)](Shared& s) {
        if (s.listener.onData) s.listener.onData(chunk);
      });
    }
  }
  if (events) sp_free_event_set(events);
  // Posted after every delivery of this thread and not gated by delivering, so cancel() still
  // completes after a stop.
  scheduler.post([shared] { shared->ended.complete(); });
}

}  // namespace vantrel
