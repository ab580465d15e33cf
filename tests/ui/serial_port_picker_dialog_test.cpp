/*
 * Drives SerialPortPickerDialog against a scripted port listing on a virtual scheduler. Each
 * listing the dialog starts waits on a Completer until the test finishes or fails it by index, and
 * runUntilIdle then lets the dialog take the result. The tests cover the loading, list, empty and
 * failure views, the item texts and the localized simulated-board label, and refresh. They also
 * check that a stale listing arriving after a newer one is ignored. Finally they check the result
 * of showSerialPortPickerDialog on a pick, on a cancel and when its host is destroyed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <deque>

#include "features/shell/serial_port_picker_dialog.h"
#include "shared/async/completer.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "ui_test_support.h"

namespace vantrel {
namespace {

using Ports = std::vector<SerialPortDescriptor>;
using View = SerialPortPickerDialog::View;

// Listings that the test finishes one by one, in the order they were started.
class ScriptedListing {
 public:
  explicit ScriptedListing(Scheduler& scheduler) : scheduler_(scheduler) {}

  // Each call of the returned operation starts a new listing through wait(). The lambda captures
  // this, so the ScriptedListing must outlive every dialog that uses it.
  SerialPortListing operation() {
    return [this]() { return wait(); };
  }
  int started() const { return started_; }
  // Indexes follow start order, so 0 is the first listing started; at() throws for an index that
  // has not started yet.
  void finish(std::size_t index, Ports ports) { pending_.at(index).complete(std::move(ports)); }
  void fail(std::size_t index, std::exception_ptr error) {
    pending_.at(index).completeError(std::move(error));
  }

 private:
  // The completer is copied out before suspending, and the deque keeps its own copy for finish()
  // or fail(). emplace_back on a deque leaves references to the earlier completers valid.
  Task<Ports> wait() {
    ++started_;
    pending_.emplace_back(scheduler_);
    Completer<Ports> completer = pending_.back();
    co_return co_await completer.future();
  }

  Scheduler& scheduler_;
  std::deque<Completer<Ports>> pending_;
  int started_ = 0;
};

class SerialPortPickerDialogTest : public ::testing::Test {
 protected:
  // English, so that the literal texts in the tests match.
  void SetUp() override { testing::useLocale(AppLocale::en()); }
  void TearDown() override { testing::flushDeletes(); }

  VirtualScheduler scheduler;
  ScriptedListing listing{scheduler};
};

TEST_F(SerialPortPickerDialogTest, ListsThePortsByDisplayNameInListingOrder) {
  SerialPortPickerDialog dialog(scheduler, listing.operation());
  // The constructor starts the first listing at once and shows the loading view until that listing
  // ends.
  EXPECT_EQ(listing.started(), 1);
  EXPECT_EQ(dialog.view(), View::loading);
  EXPECT_EQ(dialog.windowTitle(), testing::text("serialPortPicker.title"));

  // Descriptions are trimmed, and a blank or missing description leaves only the port name.
  listing.finish(0, {{"COM3", "  USB-SERIAL CH340 "}, {"COM4", std::nullopt}, {"COM7", " "}});
  scheduler.runUntilIdle();
  ASSERT_EQ(dialog.view(), View::list);
  QListWidget* list = dialog.portList();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("COM3 - USB-SERIAL CH340"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("COM4"));
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("COM7"));
  EXPECT_LE(list->maximumHeight(), SerialPortPickerDialog::kListMaxHeight);

  dialog.pickRow(1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_TRUE(dialog.pickedPort().has_value());
  EXPECT_EQ(dialog.pickedPort()->name, "COM4");
}

TEST_F(SerialPortPickerDialogTest, TheSimulatedBoardIsMarkedAndNamedInTheUiLanguage) {
  SerialPortPickerDialog dialog(scheduler, listing.operation());
  listing.finish(0, {{"COM3", "USB-SERIAL CH340"}, {"SIM", "Simulated sensor board (demo)"}});
  scheduler.runUntilIdle();
  QListWidget* list = dialog.portList();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("SIM - Simulated board (demo)"));
  // The simulated board gets a different icon from an ordinary port.
  EXPECT_NE(list->item(0)->icon().pixmap(20).toImage(), list->item(1)->icon().pixmap(20).toImage());
  // After each language change only the simulated board's label is translated anew; the real port
  // keeps its reported description.
  for (const AppLocale& locale : {AppLocale::zhCN(), AppLocale::zhTW(), AppLocale::ja()}) {
    testing::useLocale(locale);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    EXPECT_EQ(list->item(1)->text(),
              QStringLiteral("SIM - ") + testing::text("serialPortPicker.simulatedBoard"));
    EXPECT_NE(testing::text("serialPortPicker.simulatedBoard"),
              QStringLiteral("Simulated board (demo)"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("COM3 - USB-SERIAL CH340"));
  }
}

TEST_F(SerialPortPickerDialogTest, ShowsAnEmptyListingAndRefreshFindsTheNewPort) {
  SerialPortPickerDialog dialog(scheduler, listing.operation());
  listing.finish(0, {});
  scheduler.runUntilIdle();
  EXPECT_EQ(dialog.view(), View::empty);
  EXPECT_EQ(dialog.messageLabel()->text(), testing::text("serialPortPicker.empty"));

  // Refresh starts a second listing (index 1) and goes back to the loading view.
  dialog.findChild<QPushButton*>("serial-port-picker-refresh")->click();
  EXPECT_EQ(listing.started(), 2);
  EXPECT_EQ(dialog.view(), View::loading);
  listing.finish(1, {{"COM5", std::nullopt}});
  scheduler.runUntilIdle();
  EXPECT_EQ(dialog.view(), View::list);
  EXPECT_EQ(dialog.portList()->count(), 1);
}

TEST_F(SerialPortPickerDialogTest, ShowsAFailedListingWithItsErrorText) {
  SerialPortPickerDialog dialog(scheduler, listing.operation());
  // The error text and code appear inside the localized failure message.
  listing.fail(0, std::make_exception_ptr(SerialPortError("Permission denied", 13)));
  scheduler.runUntilIdle();
  EXPECT_EQ(dialog.view(), View::failure);
  EXPECT_EQ(dialog.messageLabel()->text(),
            testing::text("serialPortPicker.loadFailure",
                          {{"error", "OS Error: Permission denied, errno = 13"}}));
}

TEST_F(SerialPortPickerDialogTest, OnlyTheNewestListingIsShown) {
  SerialPortPickerDialog dialog(scheduler, listing.operation());
  // Listing 1 starts while listing 0 is still pending. Finishing the older one afterwards with no
  // ports must not replace the newer list.
  dialog.refresh();
  listing.finish(1, {{"COM8", std::nullopt}});
  scheduler.runUntilIdle();
  listing.finish(0, {});
  scheduler.runUntilIdle();
  EXPECT_EQ(dialog.view(), View::list);
  EXPECT_EQ(dialog.portList()->item(0)->text(), QStringLiteral("COM8"));
}

TEST_F(SerialPortPickerDialogTest, CancelGivesNoPortAndAPickGivesThePort) {
  QWidget host;
  host.show();
  auto cancelled = showSerialPortPickerDialog(&host, scheduler, listing.operation());
  cancelled.start();
  auto* dialog = host.findChild<SerialPortPickerDialog*>();
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QPushButton*>("serial-port-picker-cancel")->click();
  scheduler.runUntilIdle();
  ASSERT_TRUE(cancelled.isReady());
  EXPECT_FALSE(cancelled.result().has_value());
  testing::flushDeletes();

  auto picked = showSerialPortPickerDialog(&host, scheduler, listing.operation());
  picked.start();
  // Both runs share one ScriptedListing, so the second dialog's listing has index 1.
  listing.finish(1, {{"COM3", std::nullopt}});
  scheduler.runUntilIdle();
  host.findChild<SerialPortPickerDialog*>()->pickRow(0);
  scheduler.runUntilIdle();
  ASSERT_TRUE(picked.isReady());
  EXPECT_EQ(picked.result(), (SerialPortDescriptor{"COM3", std::nullopt}));
}

TEST_F(SerialPortPickerDialogTest, ClosingTheWindowUnderneathGivesNoPort) {
  auto host = std::make_unique<QWidget>();
  auto pending = showSerialPortPickerDialog(host.get(), scheduler, listing.operation());
  pending.start();
  // The dialog is a child of the host, so destroying the host ends the pending result with no
  // port.
  host.reset();
  scheduler.runUntilIdle();
  ASSERT_TRUE(pending.isReady());
  EXPECT_FALSE(pending.result().has_value());
}

}  // namespace
}  // namespace vantrel
