#pragma once

#include <QWidget>
#include <memory>

#include "shared/async/throttle.h"
#include "shared/change_notifier.h"
#include "shared/ui/save_file_chooser.h"

class QBoxLayout;

namespace vantrel {

class DeviceSessionController;
class PageHeader;
class SerialConnectionController;

namespace serial_console {
class CommandPanel;
class HexSendPanel;
class LogPanel;
}  // namespace serial_console

// Low-level work on the link: the byte log of the connection, quick commands, and raw hex bytes
// sent as typed. The page owns no link state; while shown it redraws whenever either controller
// changes, the log at most once per refresh interval (a polled link logs an entry every few
// milliseconds).
class SerialConsolePage : public QWidget {
  Q_OBJECT

 public:
  // From this body width on, the log and the operations stand side by side.
  static constexpr int kSideBySideMinWidth = 900;
  static constexpr int kOperationPanelWidth = 336;
  static constexpr Duration kRefreshInterval = std::chrono::milliseconds(20);

  SerialConsolePage(std::shared_ptr<SerialConnectionController> serialController,
                    std::shared_ptr<DeviceSessionController> sessionController,
                    Scheduler& scheduler, SaveFileChooser chooseLogFile = {},
                    QWidget* parent = nullptr);
  ~SerialConsolePage() override;

  void refresh();

  serial_console::LogPanel* logPanel() const { return logPanel_; }
  serial_console::CommandPanel* commandPanel() const { return commandPanel_; }
  serial_console::HexSendPanel* hexSendPanel() const { return hexSendPanel_; }
  // Whether the log and the operations stand side by side (wide) or one above the other.
  bool sideBySide() const;

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::shared_ptr<SerialConnectionController> serial_;
  std::shared_ptr<DeviceSessionController> session_;
  ListenerSubscription serialSubscription_;
  ListenerSubscription sessionSubscription_;

  PageHeader* header_;
  serial_console::LogPanel* logPanel_;
  serial_console::CommandPanel* commandPanel_;
  serial_console::HexSendPanel* hexSendPanel_;
  QWidget* operationPanel_;
  QBoxLayout* body_;
  Throttle serialRefresh_;
};

}  // namespace vantrel
