/*
 * Builds a card frame with a wrapped title label above a wrapped, mouse-selectable body label,
 * both styled from the theme; setTexts fills both labels.
 */
#include "features/qc_info/qc_entry_card.h"

#include <QVBoxLayout>

#include "shared/ui/theme.h"

namespace vantrel {

QcEntryCard::QcEntryCard(QWidget* parent) : QFrame(parent), title_(new QLabel), text_(new QLabel) {
  setProperty("card", true);
  title_->setFont(theme::font(theme::TextRole::cardTitle));
  title_->setWordWrap(true);
  text_->setFont(theme::font(theme::TextRole::body));
  text_->setProperty("role", QStringLiteral("subtitle"));
  text_->setWordWrap(true);
  // Service staff copy these values into reports.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpaceXl - 4, theme::kSpaceM, theme::kSpaceXl - 4,
                             theme::kSpaceM);
  column->setSpacing(theme::kSpaceXs / 2);
  column->addWidget(title_);
  column->addWidget(text_);
}

// Both labels are set on every call; the QC page calls this on each redraw so that titles and
// texts follow the current language.
void QcEntryCard::setTexts(const QString& title, const QString& text) {
  title_->setText(title);
  text_->setText(text);
}

}  // namespace vantrel
