#pragma once

#include <QObject>

class QWidget;

namespace vantrel {

// For measuring start-up: once `window` has painted on screen for the first time, prints
// "first-frame resident-kib=<n>" on standard output and quits the event loop. A program that
// starts the host measures the time from its own start of the process to that line.
class FirstFrameReport : public QObject {
 public:
  explicit FirstFrameReport(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  bool reported_ = false;
};

}  // namespace vantrel
