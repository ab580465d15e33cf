#include "features/shell/placeholder_page.h"

#include <QEvent>
#include <QPushButton>
#include <QSvgWidget>
#include <QVBoxLayout>

#include "shared/ui/page_header.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

PlaceholderPage::PlaceholderPage(std::string titleKey, std::function<void()> onLogoTap,
                                 QWidget* parent)
    : QWidget(parent), titleKey_(std::move(titleKey)), header_(new PageHeader(uiTr(titleKey_))) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpaceXl, theme::kSpaceS, theme::kSpaceXl, theme::kSpaceXl);
  column->setSpacing(theme::kSpaceXl);
  column->addWidget(header_);
  // An empty std::function leaves the logo out entirely, so only a caller that passes a tap
  // handler gets the button.
  if (onLogoTap) {
    auto* logo = new QPushButton;
    logo->setObjectName(QStringLiteral("about-logo"));
    logo->setFixedSize(90, 90);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setAccessibleName(uiTr("app.logoSemantics"));
    logo->setStyleSheet(QStringLiteral("QPushButton#about-logo { background: %1; border: none; "
                                       "border-radius: %2px; }")
                            .arg(theme::css(theme::colors().primaryContainer))
                            .arg(theme::kCardRadius));
    auto* svg = new QSvgWidget(QStringLiteral(":/assets/logo.svg"), logo);
    svg->setFixedSize(74, 74);
    // The SVG covers most of the button; letting mouse events pass through it means a click on the
    // image still reaches the button and fires clicked.
    svg->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* logoLayout = new QVBoxLayout(logo);
    logoLayout->setContentsMargins(8, 8, 8, 8);
    logoLayout->addWidget(svg);
    connect(logo, &QPushButton::clicked, this, [onLogoTap] { onLogoTap(); });
    column->addWidget(logo, 0, Qt::AlignLeft);
  }
  column->addStretch(1);
}

void PlaceholderPage::changeEvent(QEvent* event) {
  // Only the header title is looked up again from titleKey_ before the event goes on to the base
  // class.
  if (event->type() == QEvent::LanguageChange) header_->setTitle(uiTr(titleKey_));
  QWidget::changeEvent(event);
}

}  // namespace vantrel
