/*
 * Drives the real program from a test, as a pointer user would. e2eApplication prepares the one
 * themed application on the X platform with a fresh configuration folder. RunningProgram puts the
 * started application into a main window and tears it down in reverse order. Every helper waits
 * through waitUntil, which keeps the event loop running. On failure a helper records it with gtest
 * and returns false rather than stopping the test, so callers wrap it in ASSERT_TRUE. Steps build
 * on each other: connectAndIdentify uses connectThroughPicker, which uses click, and
 * showsIdentifiedBoard reads connectionStatus and shownSoftwareVersion.
 */
#include "e2e/running_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <cstdlib>

#include "features/overview/device_info_pair_card.h"
#include "features/shell/app_shell.h"
#include "features/shell/navigation_rail.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/ui_text.h"
#include "support/themed_test_application.h"
#include "ui/ui_test_support.h"

namespace vantrel::testing {

QApplication& e2eApplication() {
  return themedTestApplication("xcb", [] {
    // Chromium refuses to run as root with its sandbox (the download page's web view).
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    // The program keeps its language choice in the user's configuration folder: a fresh one.
    static std::string folder = QDir::tempPath().toStdString() + "/vantrel-e2e-XXXXXX";
    // The string is static so the buffer that mkdtemp rewrites in place keeps the folder name. If
    // mkdtemp fails, XDG_CONFIG_HOME is left as it was.
    if (::mkdtemp(folder.data())) ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  });
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  // qWaitFor processes events and polls `done` until it holds or the bound, converted to whole
  // milliseconds, runs out.
  return QTest::qWaitFor(done, static_cast<int>(bound.count()));
}

bool isOnScreen(const QWidget* widget) {
  // visibleRegion is empty when the widget is wholly clipped, for example scrolled out of a scroll
  // area's viewport. A null widget is never on screen.
  return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

RunningProgram::RunningProgram(std::vector<std::string> arguments) {
  // Every program starts as on a new machine, in its default language.
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantrel"),
            QStringLiteral("Vantrel"))
      .clear();
  // As the host's main does it.
  window_.setWindowTitle(QStringLiteral("Vantrel"));
  window_.setGeometry(10, 10, 1280, 720);
  // running_ owns what startApplication returns. Its view becomes the window's central widget on
  // the next line.
  running_ = startApplication(arguments, &window_);
  window_.setCentralWidget(running_->view());
  window_.show();
  // EXPECT rather than ASSERT: the failure is recorded while the constructor still runs to its
  // end.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_, static_cast<int>(kStepBound.count())));
}

RunningProgram::~RunningProgram() {
  // As the host does after its event loop: the application goes before the window.
  window_.takeCentralWidget();
  running_.reset();
}

AppShell& RunningProgram::shell() const {
  return *running_->view()->findChild<AppShell*>();
}

bool RunningProgram::click(QWidget* widget) {
  if (!widget) return false;
  // A user scrolls a control into view before pressing it.
  for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(widget);
  }
  // Scrolling and layout take effect through events, so this waits rather than checking once.
  if (!waitUntil([widget] { return isOnScreen(widget) && widget->isEnabled(); })) {
    ADD_FAILURE() << "not clickable: " << widget->objectName().toStdString();
    return false;
  }
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  return true;
}

bool RunningProgram::answerDialog(const QString& name, const char* captionKey) {
  auto* dialog = waitForShown<AppDialog>(name);
  if (!dialog) {
    ADD_FAILURE() << "no dialog " << name.toStdString();
    return false;
  }
  // A null button from dialogButton makes click report false.
  return click(dialogButton(*dialog, captionKey));
}

bool RunningProgram::choose(QComboBox* box, int index) {
  if (!click(box)) return false;
  QAbstractItemView* list = box->view();
  if (!waitUntil([list] { return isOnScreen(list); })) {
    ADD_FAILURE() << "the drop-down did not open: " << box->objectName().toStdString();
    return false;
  }
  const QModelIndex entry = box->model()->index(index, box->modelColumn());
  // Scrolled first so visualRect below lies inside the viewport.
  list->scrollTo(entry);
  // A release that comes right after the list dropped down is taken for the end of the press
  // that opened it; a user's next click is later.
  return waitUntil([box, list, entry] {
    // Clicks again on every poll while the list stays open. Success requires the list to be closed
    // and the box to hold the wanted row.
    if (list->isVisible())
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    return !list->isVisible() && box->currentIndex() == entry.row();
  });
}

bool RunningProgram::connectThroughPicker(const QString& portText) {
  if (!click(QStringLiteral("connect-button"))) return false;
  auto* list = waitForShown<QListWidget>(QStringLiteral("serial-port-list"));
  if (!list) {
    ADD_FAILURE() << "the port picker listed no ports";
    return false;
  }
  QListWidgetItem* row = nullptr;
  // Its result is ignored; `row` being null afterwards is the failure check.
  waitUntil([&] {
    for (int i = 0; i < list->count() && !row; ++i) {
      // The first row whose text starts with portText wins.
      if (list->item(i)->text().startsWith(portText)) row = list->item(i);
    }
    return row != nullptr;
  });
  if (!row) {
    ADD_FAILURE() << "the port picker did not list " << portText.toStdString();
    return false;
  }
  list->scrollToItem(row);
  // Returns as soon as the row is clicked, without waiting for the connection.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
  return true;
}

bool RunningProgram::connectAndIdentify(const QString& portText, const QString& softwareVersion,
                                        std::chrono::milliseconds bound) {
  if (!connectThroughPicker(portText)) return false;
  // `bound` covers only the identification wait; the picker steps use kStepBound.
  if (waitUntil([&] { return showsIdentifiedBoard(softwareVersion); }, bound)) return true;
  ADD_FAILURE() << "not identified: " << connectionStatus().toStdString() << ", version "
                << shownSoftwareVersion().toStdString();
  return false;
}

bool RunningProgram::showsIdentifiedBoard(const QString& softwareVersion) const {
  // Compared with the translated text, so this relies on the default language the constructor
  // restores.
  return connectionStatus() == uiTr("connection.connected") &&
         shownSoftwareVersion() == softwareVersion;
}

bool RunningProgram::openDestination(int destination) {
  for (RailEntry* entry : shell().rail()->entries()) {
    // Only the first entry with that destination is clicked. The wait ends when the shell reports
    // it selected and its page is visible.
    if (entry->destination() != destination) continue;
    if (!click(entry)) return false;
    return waitUntil([this, destination] {
      return shell().selectedDestination() == destination && shell().currentPage() &&
             shell().currentPage()->isVisible();
    });
  }
  ADD_FAILURE() << "no rail entry for destination " << destination;
  return false;
}

QString RunningProgram::connectionStatus() const {
  const auto* pill = shown<StatusPill>(QStringLiteral("connection-status-pill"));
  // An empty text when the pill is not shown makes comparisons fail instead of dereferencing null.
  return pill ? pill->label() : QString();
}

QString RunningProgram::shownSoftwareVersion() const {
  const auto* card = shown<DeviceInfoPairCard>(QStringLiteral("overview-version-card"));
  return card ? card->valueLabel(0)->text() : QString();
}

QStringList RunningProgram::visibleErrorTexts() const {
  QStringList texts;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // isVisible on a label also checks its ancestors, so labels on hidden pages are left out.
    // Within each window, error labels come before error pills.
    if (!top->isVisible()) continue;
    for (const QLabel* label : top->findChildren<QLabel*>()) {
      if (label->isVisible() && label->property("role").toString() == QLatin1String("error") &&
          !label->text().isEmpty()) {
        texts << label->text();
      }
    }
    for (const StatusPill* pill : top->findChildren<StatusPill*>()) {
      if (pill->isVisible() && pill->tone() == StatusPillTone::error) texts << pill->label();
    }
  }
  return texts;
}

}  // namespace vantrel::testing
