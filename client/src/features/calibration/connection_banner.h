#pragma once

#include <QFrame>

namespace vantrel {

class StatusPill;

// Whether the board can be calibrated now, as one status pill on a tinted strip.
class ConnectionBanner : public QFrame {
  Q_OBJECT

 public:
  explicit ConnectionBanner(QWidget* parent = nullptr);

  void setReady(bool ready);

  bool isReady() const { return ready_; }
  StatusPill* pill() const { return pill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool ready_ = false;
  StatusPill* pill_;
};

}  // namespace vantrel
