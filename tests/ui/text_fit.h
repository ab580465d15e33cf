#pragma once

// Finds texts that a layout cut off: a wrapping label shorter than its lines need at its width, a
// one-line label or a button narrower than its text, a text outside its parent, or two texts of
// one parent on top of each other.

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "shared/ui/elided_label.h"

namespace vantrel::testing {

inline QStringList cutTexts(const QWidget& root) {
  QStringList found;
  const auto name = [](const QWidget* widget, const QString& text) {
    return QStringLiteral("%1 \"%2\"").arg(widget->objectName(), text);
  };
  QList<QWidget*> texts;
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&root)) continue;
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
      // An elided label shortens its text on purpose and keeps it whole in its tooltip.
      if (qobject_cast<ElidedLabel*>(label)) continue;
      const bool fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                          : label->width() >= label->sizeHint().width();
      if (!fits) found << name(label, label->text()) + QStringLiteral(" is cut");
      texts << label;
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (button->width() < button->sizeHint().width()) {
        found << name(button, button->accessibleName()) + QStringLiteral(" is too narrow");
      }
    }
  }
  for (QWidget* text : texts) {
    const QWidget* parent = text->parentWidget();
    if (!parent->rect().contains(text->geometry())) {
      found << name(text, static_cast<QLabel*>(text)->text()) +
                   QStringLiteral(" leaves its parent");
    }
    for (QWidget* other : texts) {
      if (other != text && other->parentWidget() == parent && other < text &&
          text->geometry().intersects(other->geometry())) {
        found << name(text, static_cast<QLabel*>(text)->text()) + QStringLiteral(" overlaps ") +
                     static_cast<QLabel*>(other)->text();
      }
    }
  }
  return found;
}

}  // namespace vantrel::testing
