/*
 * Runs the QC read as a coroutine that sends one request per record type in order, decodes each
 * reply and appends it, notifying listeners after each change. The shared state is loading_, the
 * entries and the two error fields. dispose marks the reader as gone, so a read in flight stops
 * after its current await and notifies no one.
 */
#include "features/qc_info/qc_info_reader.h"

#include <exception>
#include <utility>

#include "features/device_session/device_session_errors.h"
#include "features/qc_info/qc_read_request.h"

namespace vantrel {

QcInfoReader::QcInfoReader(std::shared_ptr<DeviceSessionController> session, QcTranslate translate)
    : session_(std::move(session)), translate_(std::move(translate)) {}

const QcInfoEntry* QcInfoReader::entry(QcRecordType type) const {
  // Linear search over at most seven entries; null when that type has not been read.
  for (const auto& entry : entries_) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

Task<void> QcInfoReader::refresh() {
  // Passing shared_from_this keeps the reader alive for the whole coroutine even if the page drops
  // its pointer, so the reader must be owned by a std::shared_ptr.
  return runRefresh(shared_from_this());
}

Task<void> QcInfoReader::runRefresh(std::shared_ptr<QcInfoReader> /*keepAlive*/) {
  // A second call while a read runs returns at once, so reads never overlap; after dispose nothing
  // starts.
  if (loading_ || disposed_) co_return;
  if (!session_->isConnected()) {
    errorMessage_ = kSerialNotConnected.fallback;
    errorUserMessage_ = UserMessage("qcInfo.disconnected");
    safeNotifyListeners();
    co_return;
  }
  // Live polling would compete with the reads for the link.
  session_->stopSensorPolling();
  loading_ = true;
  errorMessage_.reset();
  errorUserMessage_.reset();
  // Earlier entries are cleared only once a link is known to exist; a refresh without a link keeps
  // them.
  entries_.clear();
  safeNotifyListeners();

  std::exception_ptr failure;
  try {
    for (const QcRecordType type : kQcRecordTypes) {
      const ParsedSerialFrame reply = co_await session_->sendProtocolRequest(
          kQcReadCommand, kQcReplyCommand, qcReadRequestPayload(type));
      // Checked right after each await, the first point at which the page may have gone away.
      if (disposed_) co_return;
      std::string text = decodeQcReply(type, reply.payload(), translate_);
      // Decoding succeeded, so the status byte is one of the four known values.
      entries_.push_back(
          {type, static_cast<QcStatus>(reply.payload()[1]), std::move(text), reply.payload()});
      safeNotifyListeners();
    }
  } catch (...) {
    // The exception is kept and handled after the try block; a request or decode failure ends the
    // read at that entry and keeps the entries before it.
    failure = std::current_exception();
  }
  if (disposed_) co_return;
  if (failure) {
    FailureMessage shown = describeRequestFailure(failure);
    errorMessage_ = std::move(shown.text);
    errorUserMessage_ = std::move(shown.userMessage);
  }
  loading_ = false;
  safeNotifyListeners();
}

void QcInfoReader::dispose() {
  disposed_ = true;
  disposeNotifier();
}

void QcInfoReader::safeNotifyListeners() {
  if (!disposed_) notifyListeners();
}

}  // namespace vantrel
