#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>

namespace vantrel {

class AppButton;
class DeviceSessionController;
class IntervalDropDown;
class StatusPill;

// One control of the row: its object name and the translation key of its text.
struct PollingControlName {
  QString objectName;
  std::string_view textKey;
};

// What one page calls its polling controls. A page that offers the protocol document gives its
// button; the others have none.
struct PollingControlsNames {
  QString objectName;
  PollingControlName connectFirst;
  std::optional<PollingControlName> document;
  PollingControlName interval;
  PollingControlName stop;
  PollingControlName start;
};

// A page header's polling controls, drawn from the session's state: a reminder to connect first,
// the protocol document where the page offers it, the poll interval, stop and start. At most one
// of stop and start can be pressed; without a link only the document can.
class PollingControls : public QWidget {
  Q_OBJECT

 public:
  PollingControls(std::shared_ptr<DeviceSessionController> session, PollingControlsNames names,
                  QWidget* parent = nullptr);

  void refresh();

  StatusPill* connectFirstPill() const { return connectFirst_; }
  // Null where the page offers no document.
  AppButton* documentButton() const { return documentButton_; }
  IntervalDropDown* intervalDropDown() const { return interval_; }
  AppButton* stopButton() const { return stopButton_; }
  AppButton* startButton() const { return startButton_; }

 signals:
  void documentRequested();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();

  std::shared_ptr<DeviceSessionController> session_;
  PollingControlsNames names_;
  StatusPill* connectFirst_;
  AppButton* documentButton_ = nullptr;
  IntervalDropDown* interval_;
  AppButton* stopButton_;
  AppButton* startButton_;
};

}  // namespace vantrel
