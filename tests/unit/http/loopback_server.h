#pragma once
// A tiny HTTP server on 127.0.0.1 for the send tests. It records every request byte for
// byte and answers with whatever raw bytes the test's handler returns, then closes the
// connection: exact control over what the client sees, and exact knowledge of what it sent.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tarnwick::http::testing {

struct ReceivedRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> fields;  // names as sent
  std::string body;

  // The value of the one field of that name (any case); nullopt when absent.
  std::optional<std::string> field(std::string_view name) const;
  std::vector<std::string> field_names() const;
};

class LoopbackServer {
 public:
  using Handler = std::function<std::string(const ReceivedRequest&)>;

  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string origin() const;  // "http://127.0.0.1:PORT"

  std::vector<ReceivedRequest> requests() const;
  ReceivedRequest only_request() const;  // fails the test unless exactly one arrived
  // Blocks until `count` requests have arrived (or a generous safety limit passes).
  bool wait_for_requests(std::size_t count) const;

 private:
  void serve();
  void serve_connection(int connection);

  Handler handler_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<ReceivedRequest> requests_;
  std::thread thread_;
};

// A listening socket on 127.0.0.1 that never accepts: connections complete in the kernel
// (up to the backlog) and then hear nothing, ever. close() resets them.
class SilentListener {
 public:
  explicit SilentListener(int backlog = 64);
  ~SilentListener() { close(); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  std::string origin() const;
  // Fills the accept queue with connections of our own, so that the next connection is
  // never established: the loopback stand-in for a host that does not respond at all.
  void fill_accept_queue();
  void close();

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::vector<int> fillers_;
};

// "HTTP/1.1 {status} {reason}\r\n", the fields, Content-Length for the body, the body.
std::string http_response(int status, std::string_view body = "",
                          std::vector<std::pair<std::string, std::string>> fields = {},
                          std::string_view reason = "Whatever");

}  // namespace tarnwick::http::testing
