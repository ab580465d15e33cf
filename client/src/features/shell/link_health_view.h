#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "features/device_session/link_health.h"

class QLabel;
class QTimer;

namespace vantrel {

// The link-health figures as label and value rows, read again twice a second while shown: the
// session counts without notifying, so that counting never costs it a redraw.
class LinkHealthView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshIntervalMs = 500;

  explicit LinkHealthView(std::function<LinkHealth()> readHealth, QWidget* parent = nullptr);

  // Reads the figures and shows them.
  void refresh();
  // The value shown for the row of `labelKey`, empty when there is no such row.
  QString valueText(const std::string& labelKey) const;

 private:
  std::function<LinkHealth()> readHealth_;
  std::vector<std::pair<std::string, QLabel*>> values_;
  QTimer* timer_;
};

}  // namespace vantrel
