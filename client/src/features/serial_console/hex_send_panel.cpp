/*
 * Wires the hex field to a send button. Each text change re-parses the text into result_, clears
 * any earlier send failure and refreshes. A click sends the parsed bytes through the session as a
 * task on the scheduler, and a failure is stored and shown until the next edit or send. refresh
 * derives every text, visibility and the button's enabled state from result_, the stored failure
 * and the session's connection state.
 */
#include "features/serial_console/hex_send_panel.h"

#include <QVBoxLayout>

#include "features/device_session/device_session_controller.h"
#include "features/serial_console/failure_text.h"
#include "features/serial_console/hex_input_field.h"
#include "features/serial_console/small_text.h"
#include "shared/async/scheduler.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel::serial_console {

HexSendPanel::HexSendPanel(std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler,
                           QWidget* parent)
    : SectionCard(QString(), QString(), new QWidget, parent),
      session_(std::move(session)),
      scheduler_(scheduler),
      field_(new HexInputField),
      error_(smallText("serial-hex-error", "error", theme::kSpaceXs)),
      help_(smallText("serial-hex-help", "description", theme::kSpaceS)),
      sendFailure_(smallText("serial-hex-send-failure", "error", theme::kSpaceS)),
      send_(new AppButton(ButtonKind::filled, AppIcon::send, QString())) {
  setObjectName(QStringLiteral("serial-hex-panel"));
  send_->setObjectName(QStringLiteral("serial-hex-send-button"));
  send_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  // The child widgets are created without a parent; adding them to this layout reparents them to
  // child().
  auto* column = new QVBoxLayout(child());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(field_);
  // The field's error text stands right under it, as part of the field.
  column->addWidget(error_);
  column->addWidget(help_);
  column->addWidget(sendFailure_);
  column->addSpacing(theme::kSpaceM);
  column->addWidget(send_);

  connect(field_, &QPlainTextEdit::textChanged, this,
          [this] { handleInputChanged(field_->toPlainText()); });
  // The button sends whatever result_ holds, and refresh enables it only while canSend is true and
  // the session is connected.
  connect(send_, &QPushButton::clicked, this, [this] { sendHex(result_.bytes()); });
  refresh();
}

void HexSendPanel::handleInputChanged(const QString& text) {
  result_ = normalizeHexInput(text.toStdString());
  sendFailureError_ = nullptr;
  refresh();
}

void HexSendPanel::sendHex(Bytes bytes) {
  // Clearing first hides the previous failure while the new send is running.
  sendFailureError_ = nullptr;
  refresh();
  // The guard means a failure that arrives after the panel is destroyed is dropped instead of
  // touching this.
  QPointer<QObject> owner(this);
  scheduler_.spawn(showingFailure(session_->sendSerialAssistantHexBytes(std::move(bytes)), owner,
                                  [this](std::exception_ptr error) {
                                    sendFailureError_ = std::move(error);
                                    refresh();
                                  }),
                   "while sending hex bytes");
}

void HexSendPanel::refresh() {
  // Every text is fetched again through uiTr, so calling refresh also retranslates the card.
  setTitle(uiTr("serialConsole.hex.title"));
  field_->setPlaceholderText(uiTr("serialConsole.hex.hint"));
  const auto& errorKey = result_.errorKey();
  field_->setError(errorKey.has_value());
  error_->setText(errorKey ? uiTr(*errorKey) : QString());
  error_->setVisible(errorKey.has_value());
  help_->setText(uiTr("serialConsole.hex.help"));
  sendFailure_->setText(sendFailureError_
                            ? failureText("serialConsole.hex.sendFailure", sendFailureError_)
                            : QString());
  sendFailure_->setVisible(sendFailureError_ != nullptr);
  send_->setLabel(uiTr("serialConsole.hex.send"));
  // The connection state is read only at the moment refresh runs.
  send_->setEnabled(session_->isConnected() && result_.canSend());
}

}  // namespace vantrel::serial_console
