#pragma once

#include <QCache>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QTextLayout;

namespace vantrel::serial_console {

// Draws one log entry as a row: the direction label ("TX"/"RX") in a narrow bold column, the
// time with fixed-width figures, then the hex text in a monospace face, wrapping when long. Sent
// and received rows differ by colour. Rows are drawn as they scroll into view, never built ahead,
// and kept as pictures while they are in view: a new entry moves every row of a followed log up,
// and a moved row is copied instead of laid out and drawn again.
class LogRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Space between neighbouring rows, above and below each.
  static constexpr int kRowGap = 3;
  static constexpr int kRowRadius = 8;
  static constexpr int kLabelColumnWidth = 28;

  struct RowColors {
    QColor label;
    QColor fill;
    QColor border;
  };
  static RowColors colorsFor(bool tx);
  // The log's background: the card's colour under a faint tint, opaque, so that a new row draws
  // nothing behind the list.
  static QColor background();

  // Rows take the width of `view`'s viewport.
  explicit LogRowDelegate(QAbstractItemView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  struct Geometry {
    QRectF box;
    QRectF label;
    QRectF time;
    QRectF hex;
  };
  Geometry geometryFor(const QRect& row, int hexHeight) const;
  int hexWidthFor(int rowWidth) const;
  int measureTimeWidth() const;
  // Lays out the hex text for the given width; returns its height.
  int layoutHex(QTextLayout& layout, int width) const;
  void drawTime(QPainter* painter, const QString& time, const QRectF& rect) const;
  void drawRow(QPainter* painter, const QRect& rect, const QModelIndex& index) const;

  QAbstractItemView* view_;
  QFont labelFont_;
  QFont timeFont_;
  QFont hexFont_;
  int timeWidth_;
  // Row heights by hex text, for the width they were measured at: the view asks for every row's
  // height whenever a row comes or goes, which is hundreds of times a second while polling.
  mutable int measuredWidth_ = -1;
  mutable QHash<QString, int> rowHeights_;
  // Pictures of the rows drawn last, by everything they show and their size.
  mutable QCache<QString, QPixmap> rowPictures_;
};

}  // namespace vantrel::serial_console
