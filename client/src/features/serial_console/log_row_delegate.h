#pragma once

#include <QCache>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTextLayout>

class QAbstractItemView;

namespace vantrel::serial_console {

// Draws one log entry as a row: the direction label ("TX"/"RX") in a narrow bold column, the
// time with fixed-width figures, then the hex text in a monospace face, wrapping when long. Sent
// and received rows differ by colour. Rows are drawn as they scroll into view, never built ahead,
// and kept as pictures while they are in view: a new entry moves every row of a followed log up,
// and a moved row is copied instead of laid out and drawn again. A new row starts from a kept
// picture of its empty box, as rounding and outlining the box costs more than its texts.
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
  struct LaidOutHex {
    QTextLayout layout;
    int height = 0;
  };
  // The hex text laid out for `width`, kept for the next rows of the same text (a polled board
  // is asked with the same bytes every time).
  const LaidOutHex& laidOutHex(const QString& hex, int width) const;
  void drawTime(QPainter* painter, const QString& time, const QRectF& rect) const;
  void drawRow(QPainter* painter, const QRect& rect, const QModelIndex& index) const;
  // The row's background and its box without texts, for a row of `size` and direction.
  QPixmap emptyRow(bool tx, QSize size, qreal ratio) const;
  // The height of the row of a hex text, measured once for each text; in a fixed-pitch face once
  // for each length of text, as the log's hex is pairs of digits between single blanks: the
  // length alone decides where lines can break and how wide each piece is.
  int rowHeightFor(const QString& hex, int rowWidth) const;

  QAbstractItemView* view_;
  QFont labelFont_;
  QFont timeFont_;
  QFont hexFont_;
  int timeWidth_;
  bool hexFixedPitch_;
  // Row heights by hex text (or by its length, see rowHeightFor), for the width they were
  // measured at: the view asks for every row's height whenever a row comes or goes, which is
  // hundreds of times a second while polling.
  mutable int measuredWidth_ = -1;
  mutable QHash<QString, int> rowHeights_;
  mutable QHash<qsizetype, int> rowHeightsByLength_;
  // Pictures of the rows drawn last, by everything they show and their size.
  struct RowPictureKey {
    int direction;
    QString time;
    QString hex;
    QSize size;
    qreal ratio;
    friend bool operator==(const RowPictureKey&, const RowPictureKey&) = default;
    friend size_t qHash(const RowPictureKey& key, size_t seed = 0) {
      return qHashMulti(seed, key.direction, key.time, key.hex, key.size.width(), key.size.height(),
                        key.ratio);
    }
  };
  mutable QCache<RowPictureKey, QPixmap> rowPictures_;
  // Empty rows by direction, size and pixel ratio.
  struct EmptyRowKey {
    bool tx;
    QSize size;
    qreal ratio;
    friend bool operator==(const EmptyRowKey&, const EmptyRowKey&) = default;
    friend size_t qHash(const EmptyRowKey& key, size_t seed = 0) {
      return qHashMulti(seed, key.tx, key.size.width(), key.size.height(), key.ratio);
    }
  };
  mutable QHash<EmptyRowKey, QPixmap> emptyRows_;
  struct LaidOutHexKey {
    QString hex;
    int width;
    friend bool operator==(const LaidOutHexKey&, const LaidOutHexKey&) = default;
    friend size_t qHash(const LaidOutHexKey& key, size_t seed = 0) {
      return qHashMulti(seed, key.hex, key.width);
    }
  };
  mutable QCache<LaidOutHexKey, LaidOutHex> hexLayouts_;
};

}  // namespace vantrel::serial_console
