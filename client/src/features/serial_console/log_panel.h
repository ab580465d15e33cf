#pragma once

#include <QLabel>
#include <QListView>
#include <cstdint>
#include <deque>

#include "features/serial_connection/serial_log_entry.h"
#include "shared/ui/section_card.h"

namespace vantrel::serial_console {

class SerialLogModel;

// The byte log card: a line saying there is no traffic yet, or the entries oldest first in a
// scrolling list. When new entries arrive (or the panel is first shown with entries) the list
// jumps to the newest one once it has been laid out, and keeps it in view while the list takes
// its size; without new entries it stays where the user scrolled it. A new width lays the rows
// out again, as their wrapped text needs.
class LogPanel : public SectionCard {
  Q_OBJECT

 public:
  static constexpr int kEmptyHeight = 140;
  static constexpr int kMinListHeight = 240;
  static constexpr int kMaxListHeight = 400;
  // The list takes 40 % of the window's height, within the bounds above.
  static int listHeightFor(int windowHeight);

  explicit LogPanel(QWidget* parent = nullptr);

  // The controller's log and its logged-entry count.
  void setEntries(const std::deque<SerialLogEntry>& entries, std::uint64_t loggedCount);
  void setWindowHeight(int windowHeight);
  void retranslate();

  QListView* list() const { return list_; }
  QLabel* emptyLabel() const { return empty_; }
  SerialLogModel* model() const { return model_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void jumpToNewestAfterLayout();
  // The part of `rect` (in the list's inside) that no row paints: the rows paint their whole
  // rectangles, background included.
  QRegion uncoveredByRows(const QRect& rect) const;

  SerialLogModel* model_;
  QLabel* empty_;
  QListView* list_;
  // One jump serves all the entries that arrived before it runs.
  bool jumpQueued_ = false;
  // The newest entry is to stay in view: since the last jump, the user has not scrolled.
  bool followsNewest_ = false;
};

}  // namespace vantrel::serial_console
