/*
 * Places its items left to right, wrapping to a new line when the next item would pass the right
 * edge. One pass, arrange, both measures (heightForWidth, apply false) and places (setGeometry,
 * apply true), so the reported height always matches the placement. The layout owns its items and
 * deletes them when it is destroyed.
 */
#include "shared/ui/flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace vantrel {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontalSpacing_(horizontalSpacing), verticalSpacing_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  // takeAt returns nullptr once the list is empty, which ends the loop.
  while (QLayoutItem* item = takeAt(0))
    delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
}
int FlowLayout::count() const {
  return static_cast<int>(items_.size());
}
QLayoutItem* FlowLayout::itemAt(int index) const {
  // QList::value gives nullptr for an index out of range, which callers of itemAt rely on to stop.
  return items_.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const {
  // Nothing expands: items keep their size hints.
  return {};
}
bool FlowLayout::hasHeightForWidth() const {
  return true;
}

int FlowLayout::heightForWidth(int width) const {
  // A measuring pass: with apply false no item moves, and only the height for that width comes
  // back.
  return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  // The largest minimum in each direction, since any item may end up alone on a line.
  for (const QLayoutItem* item : items_)
    size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  // One line of everything: the width the layout would like when nothing has to wrap.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    if (width > 0) width += horizontalSpacing_;
    width += item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  struct Placed {
    QLayoutItem* item;
    int x;
    QSize size;
  };
  // Items of one line share its height and sit centred in it.
  std::vector<Placed> line;
  int lineHeight = 0;
  int y = area.y();
  const auto finishLine = [&] {
    if (apply) {
      for (const Placed& placed : line) {
        const int top = y + (lineHeight - placed.size.height()) / 2;
        placed.item->setGeometry(QRect(QPoint(placed.x, top), placed.size));
      }
    }
    line.clear();
  };
  int x = area.x();
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    QSize size = item->sizeHint();
    // An item wider than the area is cut to the area's width, but never below its own minimum. For
    // example, a hint of 300, an area of 200 and a minimum of 120 give 200; a minimum of 250 gives
    // 250.
    size.setWidth(std::min(size.width(), std::max(area.width(), item->minimumSize().width())));
    // Wraps only when the line already holds an item, so an item wider than the area gets a line
    // to itself instead of an empty line before it. QRect::right() is x + width - 1, hence the +
    // 1.
    if (x > area.x() && x + size.width() > area.right() + 1) {
      finishLine();
      x = area.x();
      y += lineHeight + verticalSpacing_;
      lineHeight = 0;
    }
    line.push_back({item, x, size});
    x += size.width() + horizontalSpacing_;
    lineHeight = std::max(lineHeight, size.height());
  }
  finishLine();
  const QMargins m = contentsMargins();
  // The height counts from the rect's top, including both margins. For example, with no margins
  // and two lines of 30 spaced by 8, y is 38 and the result is 68. With no items, only the top and
  // bottom margins are left.
  return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace vantrel
