#include "app/start_up.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <optional>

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

std::optional<QByteArray> environmentValue(const char* name) {
  if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
  return qgetenv(name);
}

void setEnvironmentValue(const char* name, const std::optional<QByteArray>& value) {
  if (value) {
    qputenv(name, *value);
  } else {
    qunsetenv(name);
  }
}

// Mesa's software GL draws on the calling thread unless the user chose a number of helper
// threads, an empty one included (which leaves Mesa's own choice).
TEST(StartUp, SoftwareGlGetsNoHelperThreadsUnlessTheUserChoseTheirNumber) {
  testing::uiApplication();
  QStandardPaths::setTestModeEnabled(true);
  const std::optional<QByteArray> before = environmentValue("LP_NUM_THREADS");
  struct Case {
    std::optional<QByteArray> userValue;
    QByteArray started;
  };
  for (const Case& c : {Case{std::nullopt, "0"}, Case{"3", "3"}, Case{"", ""}}) {
    setEnvironmentValue("LP_NUM_THREADS", c.userValue);
    const std::unique_ptr<RunningApplication> running = startApplication({});
    EXPECT_EQ(environmentValue("LP_NUM_THREADS"), c.started)
        << "user value " << c.userValue.value_or("(unset)").constData();
  }
  setEnvironmentValue("LP_NUM_THREADS", before);
  QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
}  // namespace vantrel
