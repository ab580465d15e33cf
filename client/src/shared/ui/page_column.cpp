/*
 * Builds a page's body. A margin-free QVBoxLayout on the page holds a frameless scroll area, and
 * the scroll area's content widget carries the returned column.
 */
#include "shared/ui/page_column.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace vantrel {

QVBoxLayout* addScrollingPageColumn(QWidget& page, int spacing, int topMargin) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(theme::kSpaceXl, topMargin, theme::kSpaceXl, theme::kSpaceXl);
  column->setSpacing(spacing);
  auto* scroll = new QScrollArea;
  scroll->setWidget(content);
  // The content widget is resized to the viewport, so the column lays out at the visible width.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* outer = new QVBoxLayout(&page);
  // Without margins, the scroll area fills the whole page.
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  return column;
}

}  // namespace vantrel
