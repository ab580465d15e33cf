/*
 * Builds a pill-shaped row of checkable buttons in an exclusive QButtonGroup keyed by
 * caller-chosen ids. The style sheet draws the joins from each button's edge property, which
 * addSegment updates as segments are appended; clicks reach segmentChosen through idClicked.
 */
#include "features/sensor_display/segmented_selector.h"

#include <QHBoxLayout>

#include "shared/ui/theme.h"

namespace vantrel {

SegmentedSelector::SegmentedSelector(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout) {
  setObjectName(QStringLiteral("segmented-selector"));
  row_->setContentsMargins(0, 0, 0, 0);
  // No margins or spacing, so neighbouring borders meet; the style sheet drops the left border of
  // every later segment so they do not double.
  row_->setSpacing(0);
  setLayout(row_);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  group_.setExclusive(true);
  connect(&group_, &QButtonGroup::idClicked, this, &SegmentedSelector::segmentChosen);

  const theme::ColorScheme& c = theme::colors();
  setStyleSheet(QStringLiteral(R"(
QPushButton { min-height: 36px; padding: 0 16px; border: 1px solid %1; background: transparent;
              color: %2; font-weight: 600; }
QPushButton:hover { background: %3; }
QPushButton:checked { background: %4; color: %5; }
QPushButton[edge="middle"], QPushButton[edge="last"] { border-left: none; }
QPushButton[edge="first"] { border-top-left-radius: 18px; border-bottom-left-radius: 18px; }
QPushButton[edge="last"] { border-top-right-radius: 18px; border-bottom-right-radius: 18px; }
)")
                    .arg(theme::css(c.outline), theme::css(c.onSurface),
                         theme::css(theme::withOpacity(c.primary, 0.08)),
                         theme::css(c.secondaryContainer), theme::css(c.onSecondaryContainer)));
}

QPushButton* SegmentedSelector::addSegment(int id, const QString& objectName) {
  auto* button = new QPushButton(this);
  button->setObjectName(objectName);
  button->setCheckable(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::TabFocus);
  const bool first = group_.buttons().isEmpty();
  // Only the outer ends are rounded: the segment added last becomes the end.
  if (group_.buttons().size() > 1) group_.buttons().last()->setProperty("edge", "middle");
  // With three segments, the second turns from last to middle and the new one becomes last; with
  // one, the first keeps its tag.
  button->setProperty("edge", first ? "first" : "last");
  group_.addButton(button, id);
  row_->addWidget(button);
  if (first) button->setChecked(true);
  return button;
}

void SegmentedSelector::setSegmentText(int id, const QString& text) {
  if (QPushButton* button = segment(id)) button->setText(text);
}

void SegmentedSelector::setSelected(int id) {
  if (QPushButton* button = segment(id)) button->setChecked(true);
}

QPushButton* SegmentedSelector::segment(int id) const {
  // Every button in the group comes from addSegment, so the cast holds; an unknown id gives null,
  // which the setters ignore.
  return static_cast<QPushButton*>(group_.button(id));
}

}  // namespace vantrel
