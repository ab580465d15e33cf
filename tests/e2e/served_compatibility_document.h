#pragma once

// A firmware compatibility document served on loopback and named to the program through its
// environment variable while this lives; start the program after making it.

#include <cstdlib>
#include <string>
#include <vector>

#include "support/compatibility_document.h"
#include "support/loopback_http_server.h"

namespace vantrel::testing {

class ServedCompatibilityDocument {
 public:
  // The simulated straight board (hardware 1.2) may run `allowed`; `newest` is the newest
  // firmware there is.
  ServedCompatibilityDocument(int newest, const std::vector<int>& allowed)
      : server_({.body = compatibilityDocument(newest, allowed)}) {
    ::setenv("VANTREL_COMPATIBILITY_URL", server_.url("/firmware-compatibility.json").c_str(), 1);
  }
  ~ServedCompatibilityDocument() { ::unsetenv("VANTREL_COMPATIBILITY_URL"); }
  ServedCompatibilityDocument(const ServedCompatibilityDocument&) = delete;
  ServedCompatibilityDocument& operator=(const ServedCompatibilityDocument&) = delete;

  std::size_t requestCount() const { return server_.requests().size(); }

 private:
  LoopbackHttpServer server_;
};

}  // namespace vantrel::testing
