// send_bench sequential ORIGIN [COUNT]: COUNT sequential GETs of ORIGIN/small through
//   send_request versus the same number with a fresh bare libcurl easy handle each (no
//   connection reuse on either side), interleaved in rounds so drift hits both alike.
// send_bench one URL: a single send_request; prints wall time, body size and peak memory,
//   then the same for turning the response into the command's JSON answer.

#include <curl/curl.h>
#include <sys/resource.h>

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

bool bare_curl_get(const std::string& url) {
  CURL* handle = curl_easy_init();
  if (handle == nullptr) return false;
  std::string body;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  bool ok = curl_easy_perform(handle) == CURLE_OK;
  curl_easy_cleanup(handle);
  return ok;
}

bool tarnwick_get(const std::string& url) {
  auto result = tarnwick::http::send_request({"GET", url, "", "", {}});
  return result.ok() && result->status == 200;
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

int one(const std::string& url) {
  auto start = Clock::now();
  auto result = tarnwick::http::send_request({"GET", url, "", "", {}});
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("send_request in-process: %.3f s, body %zu bytes, peak RSS %.1f MB\n", seconds, result->body.size(),
              static_cast<double>(usage.ru_maxrss) / 1024.0);

  // The answer the dispatcher then builds from it, to show where a whole command's time goes.
  start = Clock::now();
  std::string answer = tarnwick::records::to_compact_json(result.value());
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  getrusage(RUSAGE_SELF, &usage);
  std::printf("  then its compact JSON answer: %.3f s, %zu bytes, peak RSS now %.1f MB\n", seconds, answer.size(),
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "sequential" && argc >= 3) return sequential(argv[2], argc > 3 ? std::atoi(argv[3]) : 1000);
  if (mode == "one" && argc == 3) return one(argv[2]);
  std::fprintf(stderr, "usage: send_bench sequential ORIGIN [COUNT] | send_bench one URL\n");
  return 2;
}
