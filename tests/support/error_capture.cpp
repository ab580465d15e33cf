/*
 * Installs a handler that records each error report as its described text and context, and puts
 * the previous handler back when the capture is destroyed.
 */
#include "support/error_capture.h"

#include <utility>

namespace vantrel::testing {

ErrorCapture::ErrorCapture() {
  previous_ = setErrorReportHandler([this](std::exception_ptr error, std::string_view context) {
    reports_.push_back(describeError(error) + " | " + std::string(context));
  });
}

ErrorCapture::~ErrorCapture() {
  setErrorReportHandler(std::move(previous_));
}

}  // namespace vantrel::testing
