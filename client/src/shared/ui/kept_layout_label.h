#pragma once

#include <QLabel>
#include <QRect>
#include <QTextLayout>
#include <optional>

namespace vantrel {

// A plain-text label that lays its text out once and draws that layout on every repaint until
// its text, font, alignment or size change. QLabel lays its text out again on every paint, which
// costs most on labels repainted many times a second with the same text, such as those on a tile
// in the middle of a colour fade. It draws what QLabel draws; a disabled label, whose dimmed text
// is the style's, is drawn by QLabel. Not for labels with a buddy (their shortcut is not drawn).
class KeptLayoutLabel : public QLabel {
  Q_OBJECT

 public:
  explicit KeptLayoutLabel(const QString& text = {}, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Everything a layout depends on besides the font, which drops the layout when it changes.
  struct LaidOutFor {
    QString text;
    QRect area;
    int alignment = 0;

    friend bool operator==(const LaidOutFor&, const LaidOutFor&) = default;
  };

  // The rectangle QLabel lays its text out in: inside the margin and the indent.
  QRect textArea(int alignment) const;
  void layOut(const LaidOutFor& wanted);

  QTextLayout layout_;
  // What the layout was made for; none before the first layout and after a font change.
  std::optional<LaidOutFor> laidOutFor_;
  // The size of the lines laid out.
  qreal linesWidth_ = 0;
  qreal linesHeight_ = 0;
};

}  // namespace vantrel
