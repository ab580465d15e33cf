#pragma once

#include <QString>

class QWidget;

namespace vantrel {

// Gives `widget` the style sheet role `role` (the "role" property the theme's rules select on) and
// polishes it again for the new look; nothing when it has that role already, since a polish
// matches every style rule anew.
void setStyleRole(QWidget& widget, const QString& role);

}  // namespace vantrel
