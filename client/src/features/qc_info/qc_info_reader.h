#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/device_session/device_session_controller.h"
#include "features/qc_info/qc_record_type.h"
#include "features/qc_info/qc_reply_decoder.h"
#include "i18n/user_message.h"
#include "shared/async/task.h"
#include "shared/bytes.h"
#include "shared/change_notifier.h"

namespace vantrel {

// One entry of the QC record as read from the board.
struct QcInfoEntry {
  QcRecordType type;
  QcStatus status;
  // The display text in the language of the reader's `translate`.
  std::string text;
  // The reply payload it was decoded from, so that a view can show it again in another language.
  Bytes payload;

  friend bool operator==(const QcInfoEntry&, const QcInfoEntry&) = default;
};

// Reads the board's factory QC record entry by entry through the session's request engine, as
// the QC information page shows it: the entries read so far, whether a read runs, and why the
// last read stopped. Shared by the page and the headless tool; held by a std::shared_ptr (a read
// keeps it alive). Notifies after every change.
class QcInfoReader : public ChangeNotifier, public std::enable_shared_from_this<QcInfoReader> {
 public:
  QcInfoReader(std::shared_ptr<DeviceSessionController> session, QcTranslate translate);

  // The entries read by the current or last read, in type order; an entry after a failure is
  // missing.
  const std::vector<QcInfoEntry>& entries() const { return entries_; }
  const QcInfoEntry* entry(QcRecordType type) const;
  bool loading() const { return loading_; }
  // Fallback text of the failure that ended the last read (the failure's message).
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }
  // Its translatable form, when classified ("qcInfo.disconnected" without a link).
  const std::optional<UserMessage>& errorUserMessage() const { return errorUserMessage_; }

  // Reads the seven entries one after another. Does nothing while a read runs; without a link it
  // only sets the error and keeps the earlier entries. Never fails: a failure ends the read at
  // that entry and is kept in the error fields.
  Task<void> refresh();

  // The page went away: a running read ends after its current request without touching anything.
  void dispose();

 private:
  Task<void> runRefresh(std::shared_ptr<QcInfoReader> keepAlive);
  void safeNotifyListeners();

  std::shared_ptr<DeviceSessionController> session_;
  QcTranslate translate_;
  std::vector<QcInfoEntry> entries_;
  bool loading_ = false;
  bool disposed_ = false;
  std::optional<std::string> errorMessage_;
  std::optional<UserMessage> errorUserMessage_;
};

}  // namespace vantrel
