/*
 * Places the download view in a margin-free layout so that it fills the page; the layout reparents
 * the view, so the page owns it.
 */
#include "features/download/embedded_download_page.h"

#include <QVBoxLayout>

namespace vantrel {

EmbeddedDownloadPage::EmbeddedDownloadPage(Scheduler& scheduler, DownloadPageOptions options,
                                           QWidget* parent)
    : QWidget(parent), view_(new WindowsDownloadView(scheduler, std::move(options))) {
  setObjectName(QStringLiteral("download-page"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

}  // namespace vantrel
