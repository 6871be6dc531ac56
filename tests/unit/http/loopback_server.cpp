#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace tarnwick::http::testing {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 0x7F can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool send_all(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone away into an error return instead of a SIGPIPE that ends the process.
    ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Reads one request: the head up to the blank line, then Content-Length bytes of body.
std::optional<ReceivedRequest> read_request(int connection) {
  std::string data;
  std::size_t head_end = std::string::npos;
  char buffer[65536];
  auto read_more = [&] {
    ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(got));
    return true;
  };
  // Searching from the start each time finds a blank line even when its four bytes were split
  // between two reads.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (!read_more()) return std::nullopt;
  }
  ReceivedRequest request;
  // These views point into data, which may reallocate when more is read. Everything taken from the
  // head is therefore copied into the request before the body loop.
  std::string_view head(data.data(), head_end);
  std::size_t line_end = head.find("\r\n");
  std::string_view request_line = head.substr(0, line_end);
  std::size_t first_space = request_line.find(' ');
  std::size_t second_space = request_line.rfind(' ');
  request.method = request_line.substr(0, first_space);
  // For "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
  // position 4.
  request.target = request_line.substr(first_space + 1, second_space - first_space - 1);
  while (line_end != std::string_view::npos) {
    std::size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    std::string_view line = head.substr(start, line_end == std::string_view::npos ? head.npos : line_end - start);
    std::size_t colon = line.find(':');
    // Only blanks in front of the value are dropped below. Trailing ones stay, so a test can tell
    // whether the client trimmed them.
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    request.fields.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  std::size_t length = 0;
  if (auto announced = request.field("content-length")) length = std::stoul(*announced);
  std::size_t body_start = head_end + 4;
  while (data.size() < body_start + length) {
    if (!read_more()) return std::nullopt;
  }
  request.body = data.substr(body_start, length);
  return request;
}

// A socket listening on 127.0.0.1 at a port of the system's choosing.
int listen_on_loopback(int backlog, std::uint16_t& port) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port. getsockname then writes the choice back into address.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, backlog) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error(std::string("loopback server: ") + std::strerror(errno));
  }
  port = ntohs(address.sin_port);
  return listener;
}

}  // namespace

SilentListener::SilentListener(int backlog) { listener_ = listen_on_loopback(backlog, port_); }

std::string SilentListener::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

void SilentListener::fill_accept_queue() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port_);
  // Linux keeps backlog + 1 connections waiting; a few more make sure the queue is full.
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, because a connect to a full queue would otherwise hang here. The descriptors
    // are kept so that close() can release them.
    int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(filler);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void SilentListener::close() {
  for (int filler : fillers_) ::close(filler);
  fillers_.clear();
  if (listener_ >= 0) ::close(listener_);
  // Resetting the descriptor makes a second close() harmless, which matters because the destructor
  // calls it again.
  listener_ = -1;
}

StallingServer::StallingServer(std::string after_head, bool at_first_bytes)
    : after_head_(std::move(after_head)), at_first_bytes_(at_first_bytes) {
  listener_ = listen_on_loopback(8, port_);
  thread_ = std::thread([this] { serve(); });
}

StallingServer::~StallingServer() {
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string StallingServer::origin(std::string_view scheme) const {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
}

bool StallingServer::wait_for_connection() const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return connected_; });
}

std::optional<std::chrono::steady_clock::time_point> StallingServer::closed_at() const {
  std::lock_guard lock(mutex_);
  return closed_at_;
}

bool StallingServer::wait_for_close(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return closed_at_.has_value(); });
}

void StallingServer::serve() {
  int connection = -1;
  std::string received;
  bool answered = false;
  while (!stopping_) {
    pollfd watched{connection >= 0 ? connection : listener_, POLLIN, 0};
    if (::poll(&watched, 1, 5) <= 0) continue;
    if (connection < 0) {
      connection = ::accept(listener_, nullptr, nullptr);
      std::lock_guard lock(mutex_);
      connected_ = connection >= 0;
      changed_.notify_all();
      continue;
    }
    char buffer[4096];
    ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) {
      auto now = std::chrono::steady_clock::now();
      ::close(connection);
      connection = -1;
      std::lock_guard lock(mutex_);
      closed_at_ = now;
      changed_.notify_all();
      continue;
    }
    received.append(buffer, static_cast<std::size_t>(got));
    bool head_arrived = at_first_bytes_ || received.find("\r\n\r\n") != std::string::npos;
    if (!answered && !after_head_.empty() && head_arrived) {
      answered = send_all(connection, after_head_);
    }
  }
  if (connection >= 0) ::close(connection);
}

std::optional<std::string> ReceivedRequest::field(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& [key, value] : fields) {
    if (lower(key) != lower(name)) continue;
    EXPECT_FALSE(found.has_value()) << "field " << name << " sent twice";
    found = value;
  }
  return found;
}

std::vector<std::string> ReceivedRequest::field_names() const {
  std::vector<std::string> names;
  for (const auto& field : fields) names.push_back(field.first);
  return names;
}

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
  // The socket listens before the thread starts, so a client may connect as soon as the
  // constructor returns and simply waits in the queue.
  listener_ = listen_on_loopback(64, port_);
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  // The order counts: the thread uses listener_ until it is joined, so the socket may be closed
  // only afterwards.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string LoopbackServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<ReceivedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

ReceivedRequest LoopbackServer::only_request() const {
  std::vector<ReceivedRequest> all = requests();
  EXPECT_EQ(all.size(), 1u);
  return all.empty() ? ReceivedRequest{} : all.front();
}

bool LoopbackServer::wait_for_requests(std::size_t count) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return requests_.size() >= count; });
}

void LoopbackServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // The 20 ms timeout bounds how long an idle server takes to notice stopping_.
    if (::poll(&waiting, 1, 20) <= 0) continue;
    int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    serve_connection(connection);
    ::close(connection);
  }
}

void LoopbackServer::serve_connection(int connection) {
  std::optional<ReceivedRequest> request = read_request(connection);
  if (!request) return;
  {
    // The lock ends with this block, before the handler runs, so a handler may itself call
    // requests() without deadlock.
    std::lock_guard lock(mutex_);
    requests_.push_back(*request);
  }
  arrived_.notify_all();
  send_all(connection, handler_(*request));
  // The request was read whole, so closing now ends in an orderly FIN, never a reset
  // that could swallow the answer.
  ::shutdown(connection, SHUT_WR);
}

std::string http_response(int status, std::string_view body, std::vector<std::pair<std::string, std::string>> fields,
                          std::string_view reason) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  for (const auto& [name, value] : fields) out += name + ": " + value + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out += body;
  return out;
}

}  // namespace tarnwick::http::testing
