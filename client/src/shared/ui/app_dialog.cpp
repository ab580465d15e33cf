/*
 * Builds the alert's layout and turns each action button's click into the answer it carries.
 * done() is the one place the answer is emitted, whatever closed the dialog, and the dialog frees
 * itself after closing.
 */
#include "shared/ui/app_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/ui/theme.h"

namespace vantrel {

AppDialog::AppDialog(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent),
      title_(new QLabel(title)),
      text_(new QLabel(text)),
      column_(new QVBoxLayout(this)),
      buttons_(new QHBoxLayout) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  setWindowTitle(title);
  setMinimumWidth(360);
  setMaximumWidth(560);
  QFont titleFont = theme::font(theme::TextRole::pageTitle);
  titleFont.setPixelSize(20);
  titleFont.setWeight(QFont::Bold);
  title_->setFont(titleFont);
  title_->setWordWrap(true);
  text_->setWordWrap(true);
  text_->setProperty("role", QStringLiteral("subtitle"));
  buttons_->setSpacing(theme::kSpaceS);
  // The stretch comes first, so every button added later lines up at the end of the row.
  buttons_->addStretch(1);
  column_->setContentsMargins(theme::kSpaceXl, theme::kSpaceXl, theme::kSpaceXl, theme::kSpaceL);
  column_->setSpacing(theme::kSpaceL);
  column_->addWidget(title_);
  column_->addWidget(text_);
  column_->addSpacing(theme::kSpaceS);
  column_->addLayout(buttons_);
}

void AppDialog::setContent(QWidget* content) {
  // The layout hands back the replaced item; it is ours to free.
  delete column_->replaceWidget(text_, content);
  text_->hide();
}

QPushButton* AppDialog::addAction(const QString& label, ButtonKind kind, bool answer) {
  // Any icon will do, since it is hidden just below.
  static const AppIcon kNoIcon = AppIcon::check;
  auto* button = new AppButton(kind, kNoIcon, label, this);
  button->caption()->setIconVisible(false);
  // The answer is stored before done() so done reports it; Escape or the window frame reaches done
  // with answer_ unset, which reports false.
  connect(button, &QPushButton::clicked, this, [this, answer] {
    answer_ = answer;
    done(answer ? QDialog::Accepted : QDialog::Rejected);
  });
  buttons_->addWidget(button);
  return button;
}

void AppDialog::done(int result) {
  // reported_ keeps answered to a single emission even when done runs again.
  if (!reported_) {
    reported_ = true;
    emit answered(answer_.value_or(false));
  }
  QDialog::done(result);
}

}  // namespace vantrel
