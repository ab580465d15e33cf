#pragma once

#include <memory>
#include <string>

#include "shared/async/scheduler.h"
#include "shared/async/task.h"

class QNetworkAccessManager;

namespace vantrel {

// HTTP GET on the Qt event loop of the scheduler's thread, for documents the tool reads from the
// maker's web server. Must be held by a std::shared_ptr (a running request keeps it alive).
class QtHttpFetch : public std::enable_shared_from_this<QtHttpFetch> {
 public:
  static constexpr Duration kResponseLimit = std::chrono::seconds(8);

  explicit QtHttpFetch(Scheduler& scheduler, Duration responseLimit = kResponseLimit);
  ~QtHttpFetch();
  QtHttpFetch(const QtHttpFetch&) = delete;
  QtHttpFetch& operator=(const QtHttpFetch&) = delete;

  // The body of a 200 answer as UTF-8 text. Asks caches to revalidate ("Cache-Control:
  // no-cache") and limits the whole exchange to the response limit (TimeoutError). Another status
  // fails with StateError "Compatibility map HTTP <status>", a body that is not UTF-8 with
  // FormatError, a transport failure with StateError carrying Qt's text. Only HTTPS addresses
  // are fetched, and plain HTTP from this machine (loopback); anything else fails at once.
  Task<std::string> get(std::string url);

 private:
  // Holds the fetcher from the moment its task is made.
  Task<std::string> runGet(std::shared_ptr<QtHttpFetch> keepAlive, std::string url);

  Scheduler& scheduler_;
  Duration responseLimit_;
  std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace vantrel
