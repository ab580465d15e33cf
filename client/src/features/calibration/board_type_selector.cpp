/*
 * Shows the board type as two checkable, auto-exclusive buttons styled as one segmented control
 * through rules on their "segment" property. A click emits boardTypeSelected; Qt's
 * auto-exclusivity moves the checked state, but the check-mark icon only moves when the owner
 * calls setBoardType. retranslate rewrites the label and segment names, gives the checked segment
 * the check icon and records it in markedType_, which setBoardType uses to skip redraws that would
 * change nothing.
 */
#include "features/calibration/board_type_selector.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shared/ui/icons.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
constexpr int kSegmentHeight = 36;
constexpr int kSegmentMinWidth = 112;

// Rules match the property value: "first" drops its right border so the two segments share one
// 1-px line, and the radius kSegmentHeight / 2 = 18 gives both outer ends fully rounded corners.
QString segmentStyle() {
  const theme::ColorScheme& c = theme::colors();
  return QStringLiteral(
             "QPushButton[segment] { background: transparent; color: %1; border: 1px solid %2; "
             "padding: 0 16px; min-height: %3px; }"
             "QPushButton[segment=\"first\"] { border-top-left-radius: %4px; "
             "border-bottom-left-radius: %4px; border-right: none; }"
             "QPushButton[segment=\"last\"] { border-top-right-radius: %4px; "
             "border-bottom-right-radius: %4px; }"
             "QPushButton[segment]:checked { background: %5; color: %6; }"
             "QPushButton[segment]:hover:!checked { background: %7; }"
             "QPushButton[segment]:focus { outline: none; }")
      .arg(theme::css(c.onSurface), theme::css(c.outline))
      .arg(kSegmentHeight)
      .arg(kSegmentHeight / 2)
      .arg(theme::css(c.secondaryContainer), theme::css(c.onSecondaryContainer),
           theme::css(theme::withOpacity(c.onSurface, 0.06)));
}

// Auto-exclusivity applies among checkable buttons with the same parent; both segments end up
// children of the selector through its layout, so at most one stays checked.
QPushButton* makeSegment(const char* position) {
  auto* segment = new QPushButton;
  segment->setProperty("segment", QString::fromLatin1(position));
  segment->setCheckable(true);
  segment->setAutoExclusive(true);
  segment->setMinimumWidth(kSegmentMinWidth);
  segment->setCursor(Qt::PointingHandCursor);
  QFont font = theme::font(theme::TextRole::body);
  font.setWeight(QFont::Medium);
  segment->setFont(font);
  return segment;
}
}  // namespace

BoardTypeSelector::BoardTypeSelector(QWidget* parent)
    : QWidget(parent),
      label_(new QLabel),
      straight_(makeSegment("first")),
      curved_(makeSegment("last")) {
  setObjectName(QStringLiteral("calibration-board-type-selector"));
  straight_->setObjectName(QStringLiteral("calibration-board-type-straight"));
  curved_->setObjectName(QStringLiteral("calibration-board-type-curved"));
  // Set on the selector, the sheet reaches both segments as its children.
  setStyleSheet(segmentStyle());
  label_->setFont(theme::font(theme::TextRole::label));
  label_->setProperty("role", QStringLiteral("description"));

  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  segments->addWidget(straight_);
  segments->addWidget(curved_);
  segments->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpaceS);
  column->addWidget(label_);
  column->addLayout(segments);

  // Emitted for every click, even on the segment already selected; the receiver has to tolerate
  // repeats.
  connect(straight_, &QPushButton::clicked, this,
          [this] { emit boardTypeSelected(CalibrationBoardType::straight); });
  connect(curved_, &QPushButton::clicked, this,
          [this] { emit boardTypeSelected(CalibrationBoardType::curved); });
  retranslate();
}

QPushButton* BoardTypeSelector::segment(CalibrationBoardType type) const {
  return type == CalibrationBoardType::straight ? straight_ : curved_;
}

void BoardTypeSelector::setBoardType(CalibrationBoardType type) {
  // The page sets the type on every redraw; the check mark is drawn again only when it moves.
  if (markedType_ == type && segment(type)->isChecked()) return;
  segment(type)->setChecked(true);
  retranslate();
}

void BoardTypeSelector::retranslate() {
  label_->setText(uiTr("calibration.wizard.boardType.label"));
  // The selected segment carries a check mark in front of its name.
  for (CalibrationBoardType type : {CalibrationBoardType::straight, CalibrationBoardType::curved}) {
    QPushButton* button = segment(type);
    const QString name =
        uiTr(type == CalibrationBoardType::straight ? "calibration.wizard.boardType.straight"
                                                    : "calibration.wizard.boardType.curved");
    button->setText(name);
    // If neither segment is checked, markedType_ keeps its earlier value.
    if (button->isChecked()) markedType_ = type;
    // The 18-px check icon uses the checked segment's text colour; the unchecked segment gets an
    // empty icon so a stale mark is cleared.
    button->setIcon(button->isChecked()
                        ? renderIcon(AppIcon::check, theme::colors().onSecondaryContainer, 18)
                        : QIcon());
  }
}

}  // namespace vantrel
