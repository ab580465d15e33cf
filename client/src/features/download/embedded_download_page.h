#pragma once

#include <QWidget>

#include "features/download/windows_download_view.h"

namespace vantrel {

// The download destination: the download view over all the space it is given. Every visit
// loads the official page afresh.
class EmbeddedDownloadPage : public QWidget {
  Q_OBJECT

 public:
  explicit EmbeddedDownloadPage(Scheduler& scheduler, DownloadPageOptions options = {},
                                QWidget* parent = nullptr);

  WindowsDownloadView* view() const { return view_; }

 private:
  WindowsDownloadView* view_;
};

}  // namespace vantrel
