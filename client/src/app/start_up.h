#pragma once

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace vantrel {

// The running application as the host holds it: its view, which the host puts in its window,
// and everything behind it, released in the right order when this goes.
class RunningApplication {
 public:
  virtual ~RunningApplication() = default;
  virtual QWidget* view() const = 0;
};

// Start-up, called by the host once its application object exists. The port list always ends with
// the simulated board; the arguments are ignored ("--demo" included). The view is made inside
// `window`, the host's widget that shows it, so that it is styled and laid out once, where it is
// shown; without one it is a widget of its own. Unless LP_NUM_THREADS is set, it sets it to 0 for
// the process, before any GL context exists: Mesa's software GL then draws without helper threads.
std::unique_ptr<RunningApplication> startApplication(const std::vector<std::string>& arguments,
                                                     QWidget* window = nullptr);

}  // namespace vantrel
