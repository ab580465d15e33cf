#pragma once

#include <QLabel>
#include <exception>
#include <memory>

#include "features/serial_console/hex_input_result.h"
#include "shared/ui/section_card.h"

namespace vantrel {
class AppButton;
class DeviceSessionController;
class Scheduler;
}  // namespace vantrel

namespace vantrel::serial_console {

class HexInputField;

// The card that sends typed hex bytes to the board as they are, without framing. The typed text is
// never rewritten and stays after sending, so the same bytes can go out again.
class HexSendPanel : public SectionCard {
  Q_OBJECT

 public:
  HexSendPanel(std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler,
               QWidget* parent = nullptr);

  // Enabling and texts from the session's state and the field's result.
  void refresh();
  // Runs on every change of the field's text.
  void handleInputChanged(const QString& text);
  void sendHex(Bytes bytes);

  const HexInputResult& result() const { return result_; }
  HexInputField* field() const { return field_; }
  QLabel* errorLabel() const { return error_; }
  QLabel* sendFailureLabel() const { return sendFailure_; }
  AppButton* sendButton() const { return send_; }

 private:
  std::shared_ptr<DeviceSessionController> session_;
  Scheduler& scheduler_;
  HexInputResult result_ = normalizeHexInput("");
  std::exception_ptr sendFailureError_;

  HexInputField* field_;
  QLabel* error_;
  QLabel* help_;
  QLabel* sendFailure_;
  AppButton* send_;
};

}  // namespace vantrel::serial_console
