#pragma once

#include <QButtonGroup>
#include <QPushButton>
#include <QWidget>

class QHBoxLayout;

namespace vantrel {

// A row of joined segments of which exactly one is selected.
class SegmentedSelector : public QWidget {
  Q_OBJECT

 public:
  explicit SegmentedSelector(QWidget* parent = nullptr);

  // Adds a segment answering to `id`; the first one added starts selected.
  QPushButton* addSegment(int id, const QString& objectName);
  void setSegmentText(int id, const QString& text);
  // Selects without emitting segmentChosen.
  void setSelected(int id);
  int selected() const { return group_.checkedId(); }
  QPushButton* segment(int id) const;

 signals:
  // The user chose the segment `id` (also when it was already selected).
  void segmentChosen(int id);

 private:
  QButtonGroup group_;
  QHBoxLayout* row_;
};

}  // namespace vantrel
