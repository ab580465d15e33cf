#pragma once

#include <string>
#include <vector>

#include "shared/error_report.h"

namespace vantrel::testing {

// Collects what goes to the error report while it lives, as "<error text> | <context>".
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  const std::vector<std::string>& reports() const { return reports_; }

 private:
  std::vector<std::string> reports_;
  ErrorReportHandler previous_;
};

}  // namespace vantrel::testing
