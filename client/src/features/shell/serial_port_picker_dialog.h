#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/serial_connection/serial_port_descriptor.h"
#include "features/serial_connection/windows_serial_transport_factory.h"
#include "shared/async/task.h"

class QLabel;
class QListWidget;
class QStackedWidget;

namespace vantrel {

class AppButton;
class Scheduler;

// Lets the user pick one of the machine's serial ports. The listing runs as soon as the dialog
// exists; refresh starts a new one, whose result replaces the shown one. Tapping a port closes
// the dialog with it; cancel or any other close gives no port.
class SerialPortPickerDialog : public QDialog {
  Q_OBJECT

 public:
  enum class View { loading, failure, empty, list };
  static constexpr int kContentWidth = 420;
  static constexpr int kListMaxHeight = 360;

  SerialPortPickerDialog(Scheduler& scheduler, SerialPortListing listPorts,
                         QWidget* parent = nullptr);

  View view() const { return view_; }
  const std::optional<SerialPortDescriptor>& pickedPort() const { return picked_; }
  // Starts a new listing, shown from its unfinished state.
  void refresh();
  // Closes the dialog with the port at this row of the list.
  void pickRow(int row);

  // The outcome of listing number `generation`; shown only when it is the newest.
  void showListing(std::uint64_t generation, std::vector<SerialPortDescriptor> ports,
                   std::optional<std::string> failure);

  QLabel* messageLabel() const { return message_; }
  QListWidget* portList() const { return list_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();

  Scheduler& scheduler_;
  SerialPortListing listPorts_;
  std::uint64_t generation_ = 0;
  View view_ = View::loading;
  std::vector<SerialPortDescriptor> ports_;
  std::optional<std::string> failure_;
  std::optional<SerialPortDescriptor> picked_;

  QLabel* title_;
  QStackedWidget* stack_;
  QLabel* message_;
  QListWidget* list_;
  AppButton* refreshButton_;
  AppButton* cancelButton_;
};

// Shows the picker as a modal dialog over `parent` and completes with the chosen port, or none.
Task<std::optional<SerialPortDescriptor>> showSerialPortPickerDialog(QWidget* parent,
                                                                     Scheduler& scheduler,
                                                                     SerialPortListing listPorts);

}  // namespace vantrel
