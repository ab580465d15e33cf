#include "app/start_up.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "features/shell/serial_port_picker_dialog.h"
#include "ui_test_support.h"

namespace vantrel {
namespace {

// The program as a user starts it from the desktop menu: no board, no arguments, the real
// scheduler and the machine's real port listing.
TEST(StartUp, WithoutArgumentsThePickerEndsWithTheSimulatedBoard) {
  testing::uiApplication();
  QStandardPaths::setTestModeEnabled(true);  // the stored language stays out of the user's files
  std::unique_ptr<RunningApplication> running = startApplication({});
  QWidget* view = running->view();
  view->resize(1280, 720);
  view->show();

  auto* connect = view->findChild<QPushButton*>(QStringLiteral("connect-button"));
  ASSERT_NE(connect, nullptr);
  connect->click();
  SerialPortPickerDialog* picker = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((picker = view->findChild<SerialPortPickerDialog*>()) != nullptr &&
                               picker->view() != SerialPortPickerDialog::View::loading,
                           20000);
  ASSERT_EQ(picker->view(), SerialPortPickerDialog::View::list);
  QListWidget* list = picker->portList();
  EXPECT_EQ(list->item(list->count() - 1)->text(),
            QStringLiteral("SIM - ") + testing::text("serialPortPicker.simulatedBoard"));
  picker->reject();
  QTRY_VERIFY_WITH_TIMEOUT(view->findChild<SerialPortPickerDialog*>() == nullptr, 20000);
  running.reset();
  QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
}  // namespace vantrel
