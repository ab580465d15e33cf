// The load of the real program's GUI, page by page, from the process's own CPU accounting.
//
// Started as the host starts the application (demo mode, the host's window size), on whichever Qt
// platform the environment names. It first shows a bare Qt window of the same size and measures
// it idle, for comparison; then it starts the application and measures it disconnected, connected
// without polling, and on every page while the simulated board is polled every 10 ms, driving it
// through its widgets as a user would. Pages that need OpenGL (the 3D view, the web view) are
// measured only on a platform that has it. Each figure is the process's user and system time over
// a window of wall time, after the page has settled (the download page once its web view has
// loaded the page or given up).
//
// Prints one line per figure, "cpu <state> <percent of one core>", then
// "peak-resident-kib <n>". "--seconds <n>" sets the measuring window (10 by default); "--pages
// <name,name>" measures only the named pages (polling still starts on the dashboard), for profiling
// one page at a time. "--frames" adds, per figure, "frames <state> <n>": the window's repaint
// passes a second (each one a backing-store flush to the window system), "area <state> <pixels>
// <rectangles>": what a pass repaints on average (the flushed region's area and its rectangles),
// "paints <state> <widget> <n>": paint events a second of the widgets painted most (a widget
// without a name is named by its class after its nearest named ancestor), and "layouts <state>
// <n>": the layout requests widgets received a second (each one a pass of layout work).

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QListWidget>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "features/download/windows_download_view.h"
#include "features/shell/app_shell.h"
#include "features/shell/serial_port_picker_dialog.h"
#include "shared/ui/status_pill.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine; the tour has failed when a step needs it.
constexpr auto kStepBound = 30s;
// A page's construction and first frames are not part of its steady load.
constexpr auto kSettle = 1s;

// The host's window, as the host's main makes it.
constexpr int kWindowX = 10;
constexpr int kWindowY = 10;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

// Rail positions of the destinations, in the rail's order.
struct Page {
  const char* name;
  int railPosition;
  bool needsOpenGl;
};
// The dashboard first (where polling is started), the overview after the 3D view was shown once.
const std::vector<Page> kPages = {
    {"dashboard", 2, false}, {"serial-console", 1, false}, {"calibration", 3, false},
    {"simulation", 4, true}, {"overview", 0, false},       {"about", 5, false},
    {"download", 6, true},
};

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runEventsFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until `condition` holds; exits the program when it does not in time.
void waitUntil(const char* what, const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + kStepBound;
  while (!condition()) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "gui tour: gave up waiting for %s\n", what);
      std::exit(1);
    }
    runEventsFor(10ms);
  }
}

// Counts the window's repaint passes and the paint events of each widget, named by its object
// name or else its class.
class FrameCounter : public QObject {
 public:
  void reset() {
    passes_ = 0;
    passPending_ = false;
    passRegion_ = QRegion();
    area_ = 0;
    rectangles_ = 0;
    layoutRequests_ = 0;
    paints_.clear();
  }
  void report(const char* state, double seconds) {
    endPass();
    std::printf("frames %s %.1f\n", state, passes_ / seconds);
    const double passes = std::max(passes_, 1);
    std::printf("area %s %.0f %.1f\n", state, area_ / passes, rectangles_ / passes);
    std::printf("layouts %s %.1f\n", state, layoutRequests_ / seconds);
    QList<std::pair<int, QString>> painted;
    for (auto it = paints_.begin(); it != paints_.end(); ++it)
      painted.append({it.value(), it.key()});
    std::sort(painted.begin(), painted.end(), std::greater<>());
    constexpr qsizetype kShown = 20;
    for (const auto& [count, name] : painted.first(std::min(kShown, painted.size())))
      std::printf("paints %s %s %.1f\n", state, qPrintable(name), count / seconds);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::UpdateRequest && widget->isWindow()) passPending_ = true;
    if (event->type() == QEvent::LayoutRequest) ++layoutRequests_;
    if (event->type() == QEvent::Paint) {
      // A pass that paints nothing sends nothing to the window system.
      if (passPending_) {
        endPass();
        ++passes_;
      }
      passPending_ = false;
      const QPoint inWindow = widget->mapTo(widget->window(), QPoint(0, 0));
      passRegion_ += static_cast<QPaintEvent*>(event)->region().translated(inWindow);
      ++paints_[nameOf(*widget)];
    }
    return false;
  }

 private:
  static QString nameOf(const QWidget& widget) {
    const QString className = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty()) return widget.objectName();
    for (const QWidget* ancestor = widget.parentWidget(); ancestor;
         ancestor = ancestor->parentWidget()) {
      if (!ancestor->objectName().isEmpty()) return ancestor->objectName() + '/' + className;
    }
    return className;
  }
  void endPass() {
    for (const QRect& rectangle : passRegion_)
      area_ += static_cast<double>(rectangle.width()) * rectangle.height();
    rectangles_ += passRegion_.rectCount();
    passRegion_ = QRegion();
  }

  int passes_ = 0;
  bool passPending_ = false;
  QRegion passRegion_;
  double area_ = 0;
  double rectangles_ = 0;
  int layoutRequests_ = 0;
  QHash<QString, int> paints_;
};

FrameCounter* frameCounter = nullptr;

// Percent of one core the process used while its event loop ran for `window`.
double measureCpuPercent(std::chrono::seconds window) {
  if (frameCounter) frameCounter->reset();
  const double cpuBefore = processCpuSeconds();
  const auto wallBefore = Clock::now();
  runEventsFor(window);
  const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
  return 100.0 * (processCpuSeconds() - cpuBefore) / wall;
}

void report(const char* state, double percent, std::chrono::seconds window) {
  std::printf("cpu %s %.2f\n", state, percent);
  if (frameCounter) frameCounter->report(state, static_cast<double>(window.count()));
  std::fflush(stdout);
}

void placeLikeTheHost(QMainWindow& window) {
  window.setWindowTitle(QStringLiteral("Vantrel"));
  window.setGeometry(kWindowX, kWindowY, kWindowWidth, kWindowHeight);
}

template <typename T>
T* findIn(QWidget& root, const char* objectName) {
  return root.findChild<T*>(QString::fromLatin1(objectName));
}

void connectToSimulatedBoard(QMainWindow& window) {
  auto* connectButton = findIn<QPushButton>(window, "connect-button");
  connectButton->click();
  vantrel::SerialPortPickerDialog* picker = nullptr;
  waitUntil("the port list", [&] {
    picker = qobject_cast<vantrel::SerialPortPickerDialog*>(QApplication::activeModalWidget());
    return picker && picker->view() == vantrel::SerialPortPickerDialog::View::list;
  });
  const QList<QListWidgetItem*> simulated =
      picker->portList()->findItems(QStringLiteral("SIM"), Qt::MatchStartsWith);
  if (simulated.isEmpty()) {
    std::fprintf(stderr, "gui tour: the simulated board is not listed\n");
    std::exit(1);
  }
  picker->pickRow(picker->portList()->row(simulated.front()));
  auto* connection = findIn<vantrel::StatusPill>(window, "connection-status-pill");
  waitUntil("the connection",
            [&] { return connection->tone() == vantrel::StatusPillTone::success; });
}

void pollEvery10Ms(QMainWindow& window) {
  auto* interval = findIn<QComboBox>(window, "debug-dashboard-interval");
  auto* stop = findIn<QPushButton>(window, "debug-dashboard-stop-button");
  auto* start = findIn<QPushButton>(window, "debug-dashboard-start-button");
  waitUntil("the polling controls", [&] { return interval->isEnabled() && start->isEnabled(); });
  const int tenMs = interval->findData(10);
  interval->setCurrentIndex(tenMs);
  emit interval->activated(tenMs);
  start->click();
  waitUntil("polling", [&] { return stop->isEnabled(); });
}

int tour(std::chrono::seconds window, const QStringList& onlyPages) {
  const bool openGl = QGuiApplication::platformName() != QStringLiteral("offscreen");
  {
    QMainWindow bare;
    placeLikeTheHost(bare);
    bare.show();
    runEventsFor(kSettle);
    report("bare-window", measureCpuPercent(window), window);
  }

  QMainWindow host;
  placeLikeTheHost(host);
  std::unique_ptr<vantrel::RunningApplication> running =
      vantrel::startApplication({"--demo"}, &host);
  host.setCentralWidget(running->view());
  host.show();
  runEventsFor(kSettle);
  report("disconnected", measureCpuPercent(window), window);

  connectToSimulatedBoard(host);
  runEventsFor(kSettle);
  report("connected", measureCpuPercent(window), window);

  auto* shell = host.findChild<vantrel::AppShell*>();
  for (const Page& page : kPages) {
    if (page.needsOpenGl && !openGl) continue;
    const bool first = &page == &kPages.front();
    const bool wanted = onlyPages.isEmpty() || onlyPages.contains(QLatin1String(page.name));
    if (!wanted && !first) continue;
    shell->selectRailPosition(page.railPosition);
    if (first) pollEvery10Ms(host);
    // The web engine starts when the download page first shows (a second or more of CPU on a
    // quiet machine): that is the page's opening, not its load.
    if (auto* download = host.findChild<vantrel::WindowsDownloadView*>()) {
      waitUntil("the download page",
                [download] { return download->pageLoaded() || download->unavailable(); });
    }
    runEventsFor(kSettle);
    if (!wanted) continue;
    report(page.name, measureCpuPercent(window), window);
  }

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak-resident-kib %ld\n", usage.ru_maxrss);
  std::fflush(stdout);
  running.reset();
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The web view's helper processes refuse to start sandboxed as root (as in a container).
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  const qsizetype secondsAt = arguments.indexOf(QStringLiteral("--seconds"));
  const int seconds = secondsAt > 0 ? arguments.value(secondsAt + 1).toInt() : 10;
  const qsizetype pagesAt = arguments.indexOf(QStringLiteral("--pages"));
  const QStringList onlyPages =
      pagesAt > 0 ? arguments.value(pagesAt + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)
                  : QStringList();
  FrameCounter counter;
  if (arguments.contains(QStringLiteral("--frames"))) {
    frameCounter = &counter;
    application.installEventFilter(&counter);
  }
  return tour(std::chrono::seconds(seconds > 0 ? seconds : 10), onlyPages);
}
