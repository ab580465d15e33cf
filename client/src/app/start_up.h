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
// the simulated board; the arguments are ignored ("--demo" included).
std::unique_ptr<RunningApplication> startApplication(const std::vector<std::string>& arguments);

}  // namespace vantrel
