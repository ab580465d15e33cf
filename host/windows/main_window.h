#pragma once

#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "windows/win32_window.h"

namespace vantrel::host {

// The host's window on Windows: a Win32Window whose content is the application's view. The
// application starts when the window is created and ends when it is destroyed.
class MainWindow final : public Win32Window {
 public:
  explicit MainWindow(std::vector<std::string> arguments);
  ~MainWindow() override;

 protected:
  bool onCreate() override;
  void onDestroy() override;

 private:
  std::vector<std::string> arguments_;
  std::unique_ptr<RunningApplication> application_;
  // The toolkit's handle on our native window, so the view can live inside it.
  std::unique_ptr<QWindow> frame_;
};

}  // namespace vantrel::host
