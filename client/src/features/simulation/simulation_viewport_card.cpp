/*
 * Shows the simulation's 3D view above a caption inside a section card. The constructor builds the
 * caption and card but no view; refresh creates the view on its first call and replaces it when
 * the board changes, and retranslate fills the title and caption, which stay empty until it is
 * called.
 */
#include "features/simulation/simulation_viewport_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shared/ui/section_card.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

SimulationViewportCard::SimulationViewportCard(std::function<void()> onDownload, QWidget* parent)
    : QWidget(parent), onDownload_(std::move(onDownload)), caption_(new QLabel) {
  setObjectName(QStringLiteral("simulation-viewport-card"));
  caption_->setObjectName(QStringLiteral("simulation-model-caption"));
  caption_->setWordWrap(true);
  caption_->setTextFormat(Qt::RichText);
  caption_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  caption_->setFont(theme::font(theme::TextRole::label));
  caption_->setProperty("role", "description");
  // Any other link is ignored, and so is the download link when no callback was given.
  connect(caption_, &QLabel::linkActivated, this, [this](const QString& link) {
    if (link == QLatin1String(kDownloadLink) && onDownload_) onDownload_();
  });

  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(theme::kSpaceM);
  column_->addWidget(caption_);
  card_ = new SectionCard(QString(), QString(), content);
  QFont titleFont = card_->titleLabel()->font();
  titleFont.setWeight(QFont::ExtraBold);
  card_->titleLabel()->setFont(titleFont);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card_);
}

void SimulationViewportCard::retranslate() {
  card_->setTitle(uiTr("simulation.viewport.title"));
  const theme::ColorScheme& colors = theme::colors();
  // Each translated piece is HTML-escaped because the caption is rich text; only the link's own
  // markup stays as tags.
  caption_->setText(
      QStringLiteral("%1<a href=\"%2\" style=\"color: %3; text-decoration: underline;\">%4</a>%5")
          .arg(uiTr("simulation.viewport.description").toHtmlEscaped(),
               QLatin1String(kDownloadLink), colors.primary.name(),
               uiTr("simulation.viewport.downloadModel").toHtmlEscaped(),
               uiTr("simulation.viewport.downloadSuffix").toHtmlEscaped()));
}

void SimulationViewportCard::refresh(const SimulationViewportParameters& parameters) {
  const ViewportKey key{parameters.boardType, parameters.hardwareVersion};
  // Keys compare both optionals, so a hardware version going from none to a value also counts as
  // another board.
  if (viewport_ && key != viewportKey_) {
    // Another board: its view starts from scratch.
    delete viewport_;
    viewport_ = nullptr;
  }
  if (!viewport_) {
    // Index 0 puts the view above the caption; deleting the old view already took it out of the
    // layout.
    viewport_ = new SimulationViewport3d(parameters);
    viewport_->setFixedHeight(kViewportHeight);
    viewportKey_ = key;
    column_->insertWidget(0, viewport_);
  } else {
    // Same board: the existing view and its orbit are kept.
    viewport_->setParameters(parameters);
  }
}

}  // namespace vantrel
