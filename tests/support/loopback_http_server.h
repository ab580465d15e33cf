#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::testing {

// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the real HTTP client: it answers every request
// with one scripted response (or holds the connection open without answering) and records the
// request heads. Plain sockets on its own threads (one a connection), so it needs no event loop.
class LoopbackHttpServer {
 public:
  struct Response {
    int status = 200;
    std::string reason = "OK";
    std::string body{};
    // Accept the request, then never answer until the server stops.
    bool neverAnswer = false;
    std::string contentType = "application/json";
    // Sent as a Location header when not empty (a redirect).
    std::string location{};
  };

  explicit LoopbackHttpServer(Response response);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port><pathAndQuery>".
  std::string url(const std::string& pathAndQuery) const;
  // The request heads received so far (request line and headers, "\r\n" separated).
  std::vector<std::string> requests() const;

 private:
  void serve();
  void answer(int connection);

  Response response_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> heldConnections_;  // guarded by mutex_
  std::thread thread_;
  std::vector<std::thread> workers_;
};

}  // namespace vantrel::testing
