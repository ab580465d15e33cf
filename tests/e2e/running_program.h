#pragma once

// The real program in real time: started as the host's main starts it, on the real Qt scheduler
// and an X display, driven through its widgets with pointer and key events. Every step waits on
// what a user would see, with a generous bound, never for a fixed time.

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/start_up.h"

namespace vantrel {
class AppDialog;
class AppShell;
}  // namespace vantrel

namespace vantrel::testing {

using namespace std::chrono_literals;

// Long enough for a loaded machine; a step that needs it has failed anyway.
inline constexpr std::chrono::milliseconds kStepBound = 15s;

// The simulated board's port in demo mode, and its factory firmware as the overview shows it.
inline const QString kDemoPort = QStringLiteral("SIM");
inline const QString kFactoryVersion = QStringLiteral("2.1");

// The one application object of the test program, on the X platform, with its preferences in a
// folder of its own.
QApplication& e2eApplication();

// Runs the event loop until `done` holds; false when `bound` passed first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = kStepBound);

// A widget a user can see: shown, and not wholly cut off by a scroll area's edge.
bool isOnScreen(const QWidget* widget);

// The program, from start-up to the closed window.
class RunningProgram {
 public:
  explicit RunningProgram(std::vector<std::string> arguments);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  QMainWindow& window() { return window_; }
  AppShell& shell() const;

  // The shown widget of that name and type in any window of the program; null when none is.
  template <typename T = QWidget>
  T* shown(const QString& name) const {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      if (auto* self = qobject_cast<T*>(top); self && top->objectName() == name) return self;
      for (T* child : top->findChildren<T*>(name)) {
        if (child->isVisible()) return child;
      }
    }
    return nullptr;
  }
  // Waits until a widget of that name is shown; null when none came.
  template <typename T = QWidget>
  T* waitForShown(const QString& name, std::chrono::milliseconds bound = kStepBound) const {
    T* found = nullptr;
    waitUntil([&] { return (found = shown<T>(name)) != nullptr; }, bound);
    return found;
  }

  // A press and release at the middle of `widget`, once it is shown and enabled; false when it
  // did not become so.
  bool click(QWidget* widget);
  bool click(const QString& name) { return click(waitForShown(name)); }
  // Answers the shown dialog of that name with the button that carries the text of `captionKey`.
  bool answerDialog(const QString& name, const char* captionKey);
  // Opens the drop-down and clicks its entry at `index` in the list that drops down.
  bool choose(QComboBox* box, int index);

  // Connect in the top bar, then the row of the port picker whose text starts with `portText`;
  // false when the picker or the row did not show.
  bool connectThroughPicker(const QString& portText);
  // Connects through the picker, then waits until the pill says connected and the overview shows
  // the board's software version.
  bool connectAndIdentify(const QString& portText, const QString& softwareVersion,
                          std::chrono::milliseconds bound = kStepBound);
  bool showsIdentifiedBoard(const QString& softwareVersion) const;
  // The rail entry of `destination` (shell_destinations.h), once its page is shown.
  bool openDestination(int destination);

  // Texts of the connection pill and of the overview's software version, as shown.
  QString connectionStatus() const;
  QString shownSoftwareVersion() const;
  // Every error a user can see now: error pills and labels in the error role, in any window.
  QStringList visibleErrorTexts() const;

 private:
  // Made first: the window needs it.
  QApplication& application_ = e2eApplication();
  QMainWindow window_;
  std::unique_ptr<RunningApplication> running_;
};

}  // namespace vantrel::testing
