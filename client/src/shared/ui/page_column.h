#pragma once

#include "shared/ui/theme.h"

class QVBoxLayout;
class QWidget;

namespace vantrel {

// Gives `page` its scrolling body: a frameless scroll area filling the page, holding one column
// with the pages' side and bottom margins. The page adds its header and cards to the column.
QVBoxLayout* addScrollingPageColumn(QWidget& page, int spacing, int topMargin = theme::kSpaceS);

}  // namespace vantrel
