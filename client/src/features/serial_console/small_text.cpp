/*
 * Creates a word-wrapping label in the body font at the theme's label size, tags it with a "role"
 * property for styling, and puts the gap above it into its own top margin.
 */
#include "features/serial_console/small_text.h"

#include "shared/ui/theme.h"

namespace vantrel::serial_console {

QLabel* smallText(const char* objectName, const char* role, int gapAbove) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(objectName));
  QFont font = theme::font(theme::TextRole::body);
  font.setPixelSize(theme::kLabelSize);
  label->setFont(font);
  label->setWordWrap(true);
  label->setProperty("role", QString::fromLatin1(role));
  label->setContentsMargins(0, gapAbove, 0, 0);
  return label;
}

}  // namespace vantrel::serial_console
