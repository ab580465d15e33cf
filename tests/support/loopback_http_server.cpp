/*
 * Serves one scripted HTTP response on a loopback port. The constructor binds to a free port and
 * starts an accepting thread, which starts one worker thread for each accepted connection. Workers
 * read up to the end of the request head, record it under the mutex, and reply or hold the
 * connection. Accepting and reading poll with a short timeout so every thread sees stopping_; the
 * destructor sets it, joins the acceptor and then the workers, and closes held connections.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace vantrel::testing {
namespace {

// Every thread checks stopping_ at least this often, so shutdown waits about this long per loop
// rather than for a client.
constexpr int kPollMs = 20;

void sendAll(int connection, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; an error or zero ends sending without
    // a report.
    const ssize_t n = ::send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Response response) : response_(std::move(response)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  socklen_t length = sizeof(address);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    throw std::runtime_error("cannot listen on loopback");
  }
  // getsockname reads back the port the system chose for port 0.
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  // The acceptor is joined first, so workers_, which only it grows, no longer changes while it is
  // walked.
  thread_.join();
  for (std::thread& worker : workers_)
    worker.join();
  for (int connection : heldConnections_)
    ::close(connection);
  ::close(listener_);
}

std::string LoopbackHttpServer::url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

std::vector<std::string> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    const int connection = ::accept(listener_, nullptr, nullptr);
    // One thread a connection: a browser opens spare connections that may never carry a
    // request, and they must not hold up the others.
    if (connection >= 0) workers_.emplace_back([this, connection] { answer(connection); });
  }
}

void LoopbackHttpServer::answer(int connection) {
  std::string head;
  char buffer[1024];
  // Only the head is read, up to the blank line; a closed peer or the server stopping ends the
  // wait early.
  while (!stopping_ && head.find("\r\n\r\n") == std::string::npos) {
    pollfd waiting{connection, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  if (head.empty()) {
    // Closed (or the server stopped) before a request came.
    ::close(connection);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // The head is stored without its closing blank line, and any bytes received after it are
    // dropped.
    requests_.push_back(head.substr(0, head.find("\r\n\r\n")));
    if (response_.neverAnswer) {
      // A held connection stays open until the destructor closes it.
      heldConnections_.push_back(connection);
      return;
    }
  }
  // Content-Length matches the body and Connection: close tells the client no further request will
  // be read.
  sendAll(connection,
          "HTTP/1.1 " + std::to_string(response_.status) + " " + response_.reason +
              "\r\nContent-Type: " + response_.contentType +
              (response_.location.empty() ? "" : "\r\nLocation: " + response_.location) +
              "\r\nContent-Length: " + std::to_string(response_.body.size()) +
              "\r\nConnection: close\r\n\r\n" + response_.body);
  ::close(connection);
}

}  // namespace vantrel::testing
