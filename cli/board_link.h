#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "board_access.h"
#include "features/device_session/device_info.h"
#include "features/device_session/device_link.h"
#include "features/device_session/device_session_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"

namespace vantrel::cli {

// The GUI root's device link, for one command: the serial link and the device session over it,
// created on the chosen board access.
class BoardLink {
 public:
  BoardLink(Scheduler& scheduler, BoardAccess& access);
  BoardLink(const BoardLink&) = delete;
  BoardLink& operator=(const BoardLink&) = delete;

  Scheduler& scheduler() const { return scheduler_; }
  const std::shared_ptr<SerialConnectionController>& serial() const { return link_.serial(); }
  const std::shared_ptr<DeviceSessionController>& session() const { return link_.session(); }
  // The session's clock: wall-clock milliseconds since the epoch.
  static std::int64_t wallClockMs();

  // Opens the port and runs the handshake; CliFailure (noConnection) when that fails.
  Task<void> connect();
  // Waits until the session's automatic identity query has settled: the board's identity, or
  // none when the query failed. CliFailure (failed) when the link goes away meanwhile.
  Task<std::optional<DeviceInfo>> settleIdentity();
  // As settleIdentity, but a failed query is a CliFailure (failed) with the session's error.
  Task<DeviceInfo> identify();
  // After an acknowledged restart: waits until the board, back from its boot silence, has
  // identified itself again; a CliFailure (failed) as for identify() when it does not.
  Task<DeviceInfo> identifyAfterRestart();
  // CliFailure (failed) with the link's error when the link is no longer connected.
  void ensureConnected() const;
  // Disposes the session and closes the link. Safe to call more than once.
  Task<void> close();

 private:
  // Waits until `identified` holds or the session's identity query has failed, at most `limit`.
  Task<std::optional<DeviceInfo>> settleIdentityWhen(std::function<bool()> identified,
                                                     Duration limit);
  DeviceInfo requireIdentity(const std::optional<DeviceInfo>& info) const;

  Scheduler& scheduler_;
  BoardAccess& access_;
  DeviceLink link_;
};

}  // namespace vantrel::cli
