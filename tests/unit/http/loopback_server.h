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

// A server that accepts connections and then stalls: it reads what the client sends, and
// once a request head has arrived (with `at_first_bytes`, once anything has) writes
// `after_head` (nothing when empty: the client waits for an answer, or, speaking TLS, for
// the handshake), then never writes again. It notes when the client closes the connection.
class StallingServer {
 public:
  explicit StallingServer(std::string after_head = "", bool at_first_bytes = false);
  ~StallingServer();
  StallingServer(const StallingServer&) = delete;
  StallingServer& operator=(const StallingServer&) = delete;

  std::string origin(std::string_view scheme = "http") const;
  // Blocks until a client has connected (or a generous safety limit passes).
  bool wait_for_connection() const;
  // When the client closed its connection; nullopt while it is open, or before.
  std::optional<std::chrono::steady_clock::time_point> closed_at() const;
  // Blocks until the client has closed (or `limit` passes).
  bool wait_for_close(std::chrono::milliseconds limit) const;

 private:
  void serve();

  std::string after_head_;
  bool at_first_bytes_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool connected_ = false;
  std::optional<std::chrono::steady_clock::time_point> closed_at_;
  std::thread thread_;
};

// "HTTP/1.1 {status} {reason}\r\n", the fields, Content-Length for the body, the body.
std::string http_response(int status, std::string_view body = "",
                          std::vector<std::pair<std::string, std::string>> fields = {},
                          std::string_view reason = "Whatever");

}  // namespace tarnwick::http::testing
