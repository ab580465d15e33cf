#pragma once

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

#include "features/serial_connection/serial_log_entry.h"

namespace vantrel::serial_console {

// The byte log as list rows, oldest first. It follows the controller's log by difference, so a
// new entry adds one row (and drops the oldest of a full log) instead of rebuilding the list.
class SerialLogModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    // SerialLogDirection as an int.
    directionRole = Qt::UserRole + 1,
    // The entry's time as the row shows it ("09:05:07").
    timeRole,
    // The row's identifier: "serial-log-row-tx" or "serial-log-row-rx".
    identifierRole,
  };

  using QAbstractListModel::QAbstractListModel;

  // Takes the controller's current log and its logged-entry count; true when rows changed.
  bool update(const std::deque<SerialLogEntry>& entries, std::uint64_t loggedCount);

  const SerialLogEntry& entry(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<SerialLogEntry> entries_;
  // Each row's hex text and time as shown, made once when the row comes: the view asks for them
  // on every layout and every repaint of the list.
  std::vector<QString> shownHex_;
  std::vector<QString> shownTime_;
  std::uint64_t loggedCount_ = 0;
};

}  // namespace vantrel::serial_console
