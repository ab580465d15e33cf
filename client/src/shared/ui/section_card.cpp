/*
 * Lays out a card frame as one column: the title, the subtitle, a gap, then the given child. The
 * card look comes from the card property, which the style sheet matches on.
 */
#include "shared/ui/section_card.h"

#include <QVBoxLayout>

#include "shared/ui/theme.h"
#include "shared/ui/wrapped_label.h"

namespace vantrel {

SectionCard::SectionCard(const QString& title, const QString& subtitle, QWidget* child,
                         QWidget* parent)
    : QFrame(parent),
      title_(new WrappedLabel(title)),
      subtitle_(new WrappedLabel(subtitle)),
      child_(child) {
  // The surface rules match QFrame[card="true"] to give it the rounded surface and border, and
  // they make the labels inside it transparent.
  setProperty("card", true);
  title_->setFont(theme::font(theme::TextRole::cardTitle));
  subtitle_->setProperty("role", QStringLiteral("subtitle"));
  // Hidden while empty so that the column's spacing leaves no blank line above the content.
  subtitle_->setVisible(!subtitle.isEmpty());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpaceXl - 4, theme::kSpaceL + 2, theme::kSpaceXl - 4,
                             theme::kSpaceXl - 4);
  column->setSpacing(theme::kSpaceXs);
  column->addWidget(title_);
  column->addWidget(subtitle_);
  column->addSpacing(theme::kSpaceM);
  column->addWidget(child_);
}

void SectionCard::setTitle(const QString& title) {
  title_->setText(title);
}

void SectionCard::setSubtitle(const QString& subtitle) {
  subtitle_->setText(subtitle);
  subtitle_->setVisible(!subtitle.isEmpty());
}

}  // namespace vantrel
