#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

#include "shared/ui/icons.h"

class QVBoxLayout;

namespace vantrel {

struct ShellDestination;

// One destination of the rail: its icon on an indicator pill and its label below.
class RailEntry : public QAbstractButton {
  Q_OBJECT

 public:
  RailEntry(int destination, QWidget* parent = nullptr);

  int destination() const { return destination_; }
  // Labels come translated; a locked entry is greyed and its icon explains why.
  void update(const QString& label, bool selected, bool locked, const QString& iconTooltip);
  bool isSelectedEntry() const { return selected_; }
  bool isLocked() const { return locked_; }
  QLabel* iconLabel() const { return icon_; }
  // The destination's icon or, while selected, its selected icon.
  StyledIcon shownIcon() const;
  QLabel* textLabel() const { return label_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int destination_;
  bool selected_ = false;
  bool locked_ = false;
  bool styled_ = false;
  QLabel* icon_;
  QLabel* label_;
};

// The fixed column at the left: the logo on its tile, then the visible destinations.
class NavigationRail : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 112;
  // Where the entries stand in the rail's free height: -1 at the top, 1 at the bottom.
  static constexpr double kEntriesAlignment = -0.88;

  explicit NavigationRail(std::function<void(int position)> onSelected, QWidget* parent = nullptr);

  // Shows `destinations` (indices into the destination table) in order, the one at
  // `selectedPosition` selected; `locked(index)` tells which are greyed.
  void setEntries(const std::vector<int>& destinations, int selectedPosition,
                  const std::function<bool(int)>& locked);
  const std::vector<RailEntry*>& entries() const { return entries_; }
  QWidget* logo() const { return logo_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(int)> onSelected_;
  QWidget* logo_;
  QVBoxLayout* entryColumn_;
  std::vector<RailEntry*> entries_;
};

}  // namespace vantrel
