/*
 * Shows a modal list of serial ports that are fetched asynchronously. Each refresh bumps a
 * generation counter and spawns a coroutine that awaits the listing and hands the outcome back
 * through showListing, which drops any outcome whose generation is no longer the newest. The view_
 * state picks one of three stacked pages (spinner, message, list), and retranslate writes every
 * text for that state, so a new outcome and a language change take the same path. Picking a row
 * stores the port and accepts; showSerialPortPickerDialog wraps the dialog in a task that
 * completes with that port or with none.
 */
#include "features/shell/serial_port_picker_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/async/completer.h"
#include "shared/async/scheduler.h"
#include "shared/error_report.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/spinner.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
// Used both as the spinner page's fixed height and as the message label's minimum height, so
// switching between loading and a message keeps the area the same height.
constexpr int kStateAreaHeight = 96;

// Runs one listing and hands its outcome to the dialog, if the dialog still exists.
Task<void> runListing(QPointer<SerialPortPickerDialog> dialog, std::uint64_t generation,
                      SerialPortListing listPorts) {
  std::vector<SerialPortDescriptor> ports;
  std::optional<std::string> failure;
  // Any exception from the listing is caught and turned into text, so a failing listing reaches
  // the failure page instead of escaping the task; ports stays empty in that case.
  try {
    ports = co_await listPorts();
  } catch (...) {
    failure = describeError(std::current_exception());
  }
  // The QPointer turns null once the dialog is destroyed, so a listing that finishes after the
  // dialog has closed is simply dropped.
  if (dialog) dialog->showListing(generation, std::move(ports), std::move(failure));
}

// The simulated board stands out from the machine's ports by its icon and its translated label.
bool isSimulated(const SerialPortDescriptor& port) {
  // Only an exact name match counts; every other port gets the USB icon and its display name.
  return port.name == kSimulatedPortName;
}
QString rowText(const SerialPortDescriptor& port) {
  if (isSimulated(port)) {
    // The simulated port shows its own name, then " - ", then the translated simulated-board
    // label, so it reads differently from a real port's display name.
    return toQString(port.name) + QStringLiteral(" - ") + uiTr("serialPortPicker.simulatedBoard");
  }
  return toQString(port.displayName());
}

QLabel* centredText(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setMinimumHeight(kStateAreaHeight);
  label->setProperty("role", QStringLiteral("subtitle"));
  return label;
}
}  // namespace

SerialPortPickerDialog::SerialPortPickerDialog(Scheduler& scheduler, SerialPortListing listPorts,
                                               QWidget* parent)
    : QDialog(parent),
      scheduler_(scheduler),
      listPorts_(std::move(listPorts)),
      title_(new QLabel),
      stack_(new QStackedWidget),
      message_(centredText(this)),
      list_(new QListWidget),
      refreshButton_(new AppButton(ButtonKind::text, AppIcon::refresh, QString())),
      cancelButton_(new AppButton(ButtonKind::text, AppIcon::check, QString())) {
  setObjectName(QStringLiteral("serial-port-picker"));
  setModal(true);
  QFont titleFont = theme::font(theme::TextRole::pageTitle);
  titleFont.setPixelSize(20);
  titleFont.setWeight(QFont::Bold);
  title_->setFont(titleFont);

  auto* loading = new QWidget;
  loading->setFixedHeight(kStateAreaHeight);
  auto* loadingLayout = new QVBoxLayout(loading);
  auto* spinner = new Spinner(32);
  spinner->setObjectName(QStringLiteral("serial-port-picker-progress"));
  QPalette spinnerPalette = spinner->palette();
  spinnerPalette.setColor(QPalette::WindowText, theme::colors().primary);
  spinner->setPalette(spinnerPalette);
  loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
  message_->setObjectName(QStringLiteral("serial-port-picker-message"));
  list_->setObjectName(QStringLiteral("serial-port-list"));
  // Only a cap here; showListing later fixes the list to the height its rows need, up to this cap.
  list_->setMaximumHeight(kListMaxHeight);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The insertion order defines the indices retranslate switches to: 0 is loading, 1 the message,
  // 2 the list.
  stack_->addWidget(loading);
  stack_->addWidget(message_);
  stack_->addWidget(list_);
  stack_->setFixedWidth(kContentWidth);
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { pickRow(list_->row(item)); });

  refreshButton_->setObjectName(QStringLiteral("serial-port-picker-refresh"));
  cancelButton_->setObjectName(QStringLiteral("serial-port-picker-cancel"));
  // The cancel button is built with an icon but shows only its label.
  cancelButton_->caption()->setIconVisible(false);
  connect(refreshButton_, &QPushButton::clicked, this, &SerialPortPickerDialog::refresh);
  // Cancel rejects without setting picked_, so the caller gets no port.
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(refreshButton_);
  buttons->addWidget(cancelButton_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpaceXl, theme::kSpaceXl, theme::kSpaceXl, theme::kSpaceL);
  column->setSpacing(theme::kSpaceL);
  column->addWidget(title_);
  column->addWidget(stack_);
  column->addLayout(buttons);
  // With a fixed size constraint the dialog resizes itself to its layout, following page switches
  // and the list's changing height.
  column->setSizeConstraint(QLayout::SetFixedSize);
  retranslate();
  // The first listing starts from the constructor, so the dialog is already loading when it is
  // shown.
  refresh();
}

void SerialPortPickerDialog::refresh() {
  // Pre-incremented, so the first listing is generation 1 and every listing still in flight
  // carries a smaller number that showListing will ignore.
  const std::uint64_t generation = ++generation_;
  view_ = View::loading;
  failure_.reset();
  // Emptying ports_ while loading means no stale port can be picked before the new outcome
  // arrives.
  ports_.clear();
  retranslate();
  // The coroutine gets a QPointer to this dialog, this listing's generation and a copy of the
  // listing function.
  scheduler_.spawn(runListing(this, generation, listPorts_), "while listing serial ports");
}

void SerialPortPickerDialog::showListing(std::uint64_t generation,
                                         std::vector<SerialPortDescriptor> ports,
                                         std::optional<std::string> failure) {
  // Only the newest listing is shown.
  if (generation != generation_) return;
  ports_ = std::move(ports);
  failure_ = std::move(failure);
  // A failure wins over ports; without one, an empty result gives the empty page and anything else
  // the list.
  view_ = failure_ ? View::failure : ports_.empty() ? View::empty : View::list;
  list_->clear();
  for (const SerialPortDescriptor& port : ports_) {
    const AppIcon icon = isSimulated(port) ? AppIcon::science : AppIcon::usb;
    // Items get only their icon here; retranslate fills in the text by row, so rows and ports_
    // must keep the same indices.
    new QListWidgetItem(renderIcon(icon, theme::colors().onSurfaceVariant, 20), QString(), list_);
  }
  retranslate();
  // As tall as the rows need, scrolling beyond the maximum.
  int rowsHeight = 2 * list_->frameWidth() + 8;
  for (int row = 0; row < list_->count(); ++row)
    rowsHeight += list_->sizeHintForRow(row);
  list_->setFixedHeight(std::min(kListMaxHeight, rowsHeight));
}

void SerialPortPickerDialog::pickRow(int row) {
  // Ignores clicks outside the list state and rows outside ports_, for example row -1.
  if (view_ != View::list || row < 0 || row >= static_cast<int>(ports_.size())) return;
  picked_ = ports_[static_cast<std::size_t>(row)];
  // Accepting closes the dialog, after which finished hands picked_ to the caller.
  accept();
}

void SerialPortPickerDialog::retranslate() {
  setWindowTitle(uiTr("serialPortPicker.title"));
  // The heading reuses the window title so both always show the same text.
  title_->setText(windowTitle());
  refreshButton_->setLabel(uiTr("serialPortPicker.refresh"));
  cancelButton_->setLabel(uiTr("serialPortPicker.cancel"));
  switch (view_) {
    case View::loading:
      stack_->setCurrentIndex(0);
      break;
    case View::failure:
      // A missing failure text becomes an empty error parameter in the message.
      message_->setText(uiTr("serialPortPicker.loadFailure", {{"error", failure_.value_or("")}}));
      message_->setProperty("role", QStringLiteral("error"));
      stack_->setCurrentIndex(1);
      break;
    case View::empty:
      message_->setText(uiTr("serialPortPicker.empty"));
      message_->setProperty("role", QStringLiteral("subtitle"));
      stack_->setCurrentIndex(1);
      break;
    case View::list:
      for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        // Row i is labelled from ports_[i], which holds because showListing creates one item per
        // port in the same order.
        item->setText(rowText(ports_[static_cast<std::size_t>(row)]));
        item->setToolTip(item->text());
      }
      stack_->setCurrentIndex(2);
      break;
  }
  // The role decides the colour; a new role needs a new polish.
  message_->style()->unpolish(message_);
  message_->style()->polish(message_);
}

void SerialPortPickerDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QDialog::changeEvent(event);
}

Task<std::optional<SerialPortDescriptor>> showSerialPortPickerDialog(QWidget* parent,
                                                                     Scheduler& scheduler,
                                                                     SerialPortListing listPorts) {
  // Both handlers below complete this same result: finished with the picked port or none,
  // destroyed with none.
  Completer<std::optional<SerialPortDescriptor>> result(scheduler);
  auto* dialog = new SerialPortPickerDialog(scheduler, std::move(listPorts), parent);
  // The dialog deletes itself once closed, so no other code owns or deletes it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [dialog, result]() mutable { result.complete(dialog->pickedPort()); });
  // Closing the window under the dialog gives no port either.
  QObject::connect(dialog, &QObject::destroyed,
                   [result]() mutable { result.complete(std::optional<SerialPortDescriptor>()); });
  // open shows the dialog window-modal and returns at once; the coroutine then waits on the
  // future.
  dialog->open();
  co_return co_await result.future();
}

}  // namespace vantrel
