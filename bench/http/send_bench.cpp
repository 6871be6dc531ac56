// send_bench sequential ORIGIN [COUNT]: COUNT sequential GETs of ORIGIN/small through
//   send_request versus the same number with a fresh bare libcurl easy handle each (no
//   connection reuse on either side), interleaved in rounds so drift hits both alike.
// send_bench big URL: one large body through send_request versus a bare libcurl handle
//   collecting it into a string, each in a forked child of its own so that peak memory is its
//   own; best time of three rounds and highest peak. Then the time and memory of turning
//   that response into the command's JSON answer, as the dispatcher does.

#include <curl/curl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/records/write.h"
#include "host/http/send_request.h"

namespace {

using Clock = std::chrono::steady_clock;

size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

bool bare_curl_collect(const std::string& url, std::string& body) {
  CURL* handle = curl_easy_init();
  if (handle == nullptr) return false;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  bool ok = curl_easy_perform(handle) == CURLE_OK;
  curl_easy_cleanup(handle);
  return ok;
}

bool bare_curl_get(const std::string& url) {
  std::string body;
  return bare_curl_collect(url, body);
}

bool tarnwick_get(const std::string& url) {
  auto result = tarnwick::http::send_request({"GET", url, "", "", {}});
  return result.ok() && result->status == 200;
}

double peak_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

template <class Get>
double seconds_for(Get get, const std::string& url, int count) {
  auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    if (!get(url)) {
      std::fprintf(stderr, "request failed\n");
      std::exit(1);
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int sequential(const std::string& origin, int count) {
  std::string url = origin + "/small";
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Warm both paths (libcurl start, DNS-free loopback, the server's threads).
  seconds_for(tarnwick_get, url, 20);
  seconds_for(bare_curl_get, url, 20);
  constexpr int rounds = 10;
  double ours = 0;
  double bare = 0;
  for (int round = 0; round < rounds; ++round) {
    ours += seconds_for(tarnwick_get, url, count / rounds);
    bare += seconds_for(bare_curl_get, url, count / rounds);
  }
  int done = count / rounds * rounds;
  std::printf("sequential GETs: %d each\n", done);
  std::printf("  send_request      %8.1f us/request  (%.3f s)\n", ours / done * 1e6, ours);
  std::printf("  bare libcurl      %8.1f us/request  (%.3f s)\n", bare / done * 1e6, bare);
  std::printf("  ratio             %8.2fx  (goal <= 1.2x)\n", ours / bare);
  return 0;
}

struct Measured {
  double seconds = 0;
  double peak_mb = 0;
  std::size_t bytes = 0;
};

// Runs `fetch` (which returns the bytes it holds, 0 on failure) in a forked child and
// reports its time and the child's own peak memory.
template <class Fetch>
Measured in_child(Fetch fetch) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    Measured measured;
    auto start = Clock::now();
    measured.bytes = fetch();
    measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    measured.peak_mb = peak_mb();
    _exit(write(pipe_ends[1], &measured, sizeof measured) == sizeof measured ? 0 : 1);
  }
  close(pipe_ends[1]);
  Measured measured;
  const bool got = read(pipe_ends[0], &measured, sizeof measured) == sizeof measured;
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got || measured.bytes == 0) {
    std::fprintf(stderr, "a large GET failed\n");
    std::exit(1);
  }
  return measured;
}

int big(const std::string& url) {
  auto ours = [&url]() -> std::size_t {
    auto result = tarnwick::http::send_request({"GET", url, "", "", {}});
    return result ? result->body.size() : 0;
  };
  auto bare = [&url]() -> std::size_t {
    std::string body;
    return bare_curl_collect(url, body) ? body.size() : 0;
  };
  Measured best_ours{1e9, 0, 0};
  Measured best_bare{1e9, 0, 0};
  for (int round = 0; round < 3; ++round) {
    for (auto [best, measured] : {std::pair{&best_ours, in_child(ours)}, std::pair{&best_bare, in_child(bare)}}) {
      best->seconds = std::min(best->seconds, measured.seconds);
      best->peak_mb = std::max(best->peak_mb, measured.peak_mb);
      best->bytes = measured.bytes;
    }
  }
  const double body_mb = static_cast<double>(best_ours.bytes) / (1024.0 * 1024.0);
  std::printf("large body: %zu bytes, best time of 3, highest peak\n", best_ours.bytes);
  std::printf("  send_request      %6.3f s  peak %7.1f MB\n", best_ours.seconds, best_ours.peak_mb);
  std::printf("  bare libcurl      %6.3f s  peak %7.1f MB\n", best_bare.seconds, best_bare.peak_mb);
  std::printf("  time ratio        %6.2fx  (goal <= 1.5x)\n", best_ours.seconds / best_bare.seconds);
  std::printf("  peak / body       %6.2fx  (goal <= 3x)\n", best_ours.peak_mb / body_mb);

  // The answer the dispatcher then builds from it, to show where a whole command's time goes.
  auto result = tarnwick::http::send_request({"GET", url, "", "", {}});
  if (!result) return 1;
  auto start = Clock::now();
  std::string answer = tarnwick::records::to_compact_json(std::move(result).value());
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("  then its compact JSON answer: %.3f s, %zu bytes, peak RSS now %.1f MB\n", seconds, answer.size(),
              peak_mb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "sequential" && argc >= 3) return sequential(argv[2], argc > 3 ? std::atoi(argv[3]) : 1000);
  if (mode == "big" && argc == 3) return big(argv[2]);
  std::fprintf(stderr, "usage: send_bench sequential ORIGIN [COUNT] | send_bench big URL\n");
  return 2;
}
