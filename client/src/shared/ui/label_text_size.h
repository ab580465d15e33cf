#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QSize>
#include <QString>

namespace vantrel {

// The size a plain-text label asks for to show `text`, measured from its font, margins and
// alignment as the label measures it, but without giving the label the text and without the
// floor the label's minimum size puts under its own measure. A word-wrapping label is measured
// wrapped at `width`, its whole width; any other on one line. For labels that keep a fixed size
// while their texts come and go: they change it only when a text needs another.
QSize labelTextSize(const QLabel& label, const QString& text, int width = -1);

// Measures the texts a one-line label shows in turn, as labelTextSize does, each once while the
// label's font stays: a value that changes many times a second comes back to the same texts. (The
// digits of the value font are not all of one width, so a number's measure goes by its digits.)
// The label's margins and alignment are taken to stay.
class LabelTextMeasure {
 public:
  QSize operator()(const QLabel& label, const QString& text);

 private:
  QFont font_;
  QHash<QString, QSize> sizes_;
};

}  // namespace vantrel
