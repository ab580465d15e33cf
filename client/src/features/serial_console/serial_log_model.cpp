/*
 * Keeps the list model in step with the controller's byte log by applying the difference from
 * planSerialLogDelta. It drops rows from the front, then copies the newest entries from the back
 * of the controller's deque. Each new row's display hex and time are built once into vectors
 * parallel to the entries. data() then serves those strings and the entry's direction through
 * custom roles.
 */
#include "features/serial_console/serial_log_model.h"

#include "features/serial_console/log_time_format.h"
#include "features/serial_console/serial_log_delta.h"
#include "shared/ui/ui_text.h"

namespace vantrel::serial_console {

bool SerialLogModel::update(const std::deque<SerialLogEntry>& entries, std::uint64_t loggedCount) {
  const SerialLogDelta delta =
      planSerialLogDelta(entries_.size(), loggedCount_, entries.size(), loggedCount);
  // The count is stored even when nothing changed, so the next delta is measured from the latest
  // count.
  loggedCount_ = loggedCount;
  if (!delta.changed()) return false;
  if (delta.removeFront > 0) {
    // All three vectors lose the same number of rows, which keeps row i aligned across entries,
    // hex and time.
    beginRemoveRows({}, 0, static_cast<int>(delta.removeFront) - 1);
    entries_.erase(entries_.begin(),
                   entries_.begin() + static_cast<std::ptrdiff_t>(delta.removeFront));
    shownHex_.erase(shownHex_.begin(),
                    shownHex_.begin() + static_cast<std::ptrdiff_t>(delta.removeFront));
    shownTime_.erase(shownTime_.begin(),
                     shownTime_.begin() + static_cast<std::ptrdiff_t>(delta.removeFront));
    endRemoveRows();
  }
  if (delta.append > 0) {
    // New rows start after the rows that remain. In a full log of 100 rows, one new entry removes
    // row 0, leaving 99, and then inserts row 99.
    const int first = static_cast<int>(entries_.size());
    beginInsertRows({}, first, first + static_cast<int>(delta.append) - 1);
    // The newest `append` entries are the last ones in the controller's deque.
    entries_.insert(entries_.end(), entries.end() - static_cast<std::ptrdiff_t>(delta.append),
                    entries.end());
    for (auto added = entries_.end() - static_cast<std::ptrdiff_t>(delta.append);
         added != entries_.end(); ++added) {
      shownHex_.push_back(toQString(added->hex).toUpper());
      shownTime_.push_back(toQString(formatLogTime(added->timestamp)));
    }
    endInsertRows();
  }
  return true;
}

int SerialLogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant SerialLogModel::data(const QModelIndex& index, int role) const {
  // An out-of-range row returns an empty QVariant before entry() could throw from at().
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SerialLogEntry& row = entry(index.row());
  const bool tx = row.direction == SerialLogDirection::tx;
  switch (role) {
    case Qt::DisplayRole:
      return shownHex_[static_cast<std::size_t>(index.row())];
    case directionRole:
      return static_cast<int>(row.direction);
    case timeRole:
      return shownTime_[static_cast<std::size_t>(index.row())];
    case identifierRole:
      return tx ? QStringLiteral("serial-log-row-tx") : QStringLiteral("serial-log-row-rx");
    default:
      return {};
  }
}

}  // namespace vantrel::serial_console
