// check_headers_gitignore in one process, repeated: the time of the check itself, without
// the start of a process. usage: ignore_bench FOLDER [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/storage/ignore_check.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ignore_bench FOLDER [RUNS]\n");
    return 2;
  }
  int runs = argc > 2 ? std::atoi(argv[2]) : 100;
  auto start = std::chrono::steady_clock::now();
  int ignored = 0;
  for (int i = 0; i < runs; ++i) {
    auto verdict = tarnwick::storage::check_headers_gitignore(argv[1]);
    if (!verdict) {
      std::fprintf(stderr, "%s\n", verdict.error().c_str());
      return 1;
    }
    ignored += *verdict ? 1 : 0;
  }
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  std::printf("check_headers_gitignore in-process: %.3f ms/check over %d checks (%s)\n", spent.count() / runs, runs,
              ignored == runs ? "ignored" : "not ignored");
  return 0;
}
