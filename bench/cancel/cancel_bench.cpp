// Time from a cancel to the transfer's socket closed, as the server sees it, for a send
// waiting on its answer and one in the middle of a body; beside it the same for curl given
// Ctrl+C (SIGINT), its peer on the command line. All on loopback; the median and the worst
// of RUNS each. usage: cancel_bench [RUNS]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "host/http/send_request.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One connection at a time: reads the request, writes `answer`, then waits for the close.
class Stalling {
 public:
  explicit Stalling(std::string answer) : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      std::perror("listen");
      std::exit(1);
    }
    port_ = ntohs(address.sin_port);
  }
  ~Stalling() { ::close(listener_); }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Accepts one connection, answers once the head is in, and hands back when it closed;
  // `ready` is set once the answer is written.
  Clock::time_point serve_one(std::promise<void>& ready) {
    int connection = ::accept(listener_, nullptr, nullptr);
    std::string received;
    char buffer[4096];
    bool answered = false;
    for (;;) {
      ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received.append(buffer, static_cast<std::size_t>(got));
      if (!answered && received.find("\r\n\r\n") != std::string::npos) {
        answered = true;
        if (!answer_.empty()) ::send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        ready.set_value();
      }
    }
    Clock::time_point closed = Clock::now();
    ::close(connection);
    return closed;
  }

 private:
  std::string answer_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Cancel to close for one send of ours.
double ours_once(Stalling& server) {
  std::promise<void> ready;
  std::future<void> answered = ready.get_future();
  std::future<Clock::time_point> closed = std::async(std::launch::async, [&] { return server.serve_one(ready); });
  tarnwick::http::SendControl control;
  std::future<void> sending = std::async(std::launch::async, [&] {
    tarnwick::http::SendRequestArgs args{"GET", server.origin(), "/slow", "", {}};
    (void)tarnwick::http::send_request(args, tarnwick::http::SendOptions{&control, {}}, nullptr);
  });
  answered.wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // well into its wait
  Clock::time_point cancelled = Clock::now();
  control.cancel();
  double result = ms(closed.get() - cancelled);
  sending.wait();
  return result;
}

// SIGINT to close for one curl process.
double curl_once(Stalling& server) {
  std::promise<void> ready;
  std::future<void> answered = ready.get_future();
  std::future<Clock::time_point> closed = std::async(std::launch::async, [&] { return server.serve_one(ready); });
  std::string url = server.origin() + "/slow";
  const char* argv[] = {"curl", "-s", "-o", "/dev/null", url.c_str(), nullptr};
  pid_t child = -1;
  if (::posix_spawnp(&child, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  answered.wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Clock::time_point cancelled = Clock::now();
  ::kill(child, SIGINT);
  double result = ms(closed.get() - cancelled);
  ::waitpid(child, nullptr, 0);
  return result;
}

void report(const char* label, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-34s median %7.3f ms   worst %7.3f ms   (%zu runs)\n", label, times[times.size() / 2], times.back(),
              times.size());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 30;
  struct Phase {
    const char* name;
    std::string answer;
  };
  for (const Phase& phase : {Phase{"waiting for the answer", ""},
                             Phase{"mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nfirst part"}}) {
    Stalling server(phase.answer);
    std::vector<double> ours;
    std::vector<double> curl;
    for (int i = 0; i < runs; ++i) {  // interleaved, so both see the same machine
      ours.push_back(ours_once(server));
      curl.push_back(curl_once(server));
    }
    std::printf("== %s\n", phase.name);
    report("Tarnwick: cancel to socket closed", ours);
    report("curl: SIGINT to socket closed", curl);
  }
}
