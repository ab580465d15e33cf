/*
 * Sets the role property that the style rules match on, then polishes the widget again so those
 * rules are applied anew.
 */
#include "shared/ui/style_role.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace vantrel {

void setStyleRole(QWidget& widget, const QString& role) {
  if (widget.property("role").toString() == role) return;
  widget.setProperty("role", role);
  widget.style()->unpolish(&widget);
  widget.style()->polish(&widget);
}

}  // namespace vantrel
