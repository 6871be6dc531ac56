// ignore_bench FOLDER [RUNS]: whether FOLDER/headers.json is ignored, decided in one process
// that is already up (as the window's is): check_headers_gitignore against libgit2's
// git_ignore_path_is_ignored, alternating, RUNS checks each. Each libgit2 check opens the
// repository afresh so that it reads every ignore file again, as our check does. Prints the
// median time per check of each, their ratio, and fails when the two verdicts differ.
#include <git2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/storage/ignore_check.h"

namespace {

using Clock = std::chrono::steady_clock;

double median_ms(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

template <class Check>
double time_ms(Check check, bool& verdict) {
  const auto start = Clock::now();
  verdict = check();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "ignore_bench: %s\n", what.c_str());
  std::exit(1);
}

bool ours(const std::string& folder) {
  auto verdict = tarnwick::storage::check_headers_gitignore(folder);
  if (!verdict) fail(verdict.error());
  return *verdict;
}

bool libgit2(const std::string& folder) {
  git_repository* repository = nullptr;
  if (git_repository_open_ext(&repository, folder.c_str(), 0, nullptr) != 0) fail("no git repository above " + folder);
  const std::filesystem::path relative =
      std::filesystem::relative(std::filesystem::path(folder) / "headers.json", git_repository_workdir(repository));
  int ignored = 0;
  const int status = git_ignore_path_is_ignored(&ignored, repository, relative.c_str());
  git_repository_free(repository);
  if (status != 0) fail("libgit2 could not check " + relative.string());
  return ignored != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ignore_bench FOLDER [RUNS]\n");
    return 2;
  }
  const std::string folder = std::filesystem::absolute(argv[1]).lexically_normal().string();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  git_libgit2_init();
  std::vector<double> our_ms;
  std::vector<double> their_ms;
  bool our_verdict = false;
  bool their_verdict = false;
  // One untimed round of each warms the page cache and the libraries.
  ours(folder);
  libgit2(folder);
  for (int i = 0; i < runs; ++i) {  // alternating, so that drift in machine load hits both alike
    our_ms.push_back(time_ms([&] { return ours(folder); }, our_verdict));
    their_ms.push_back(time_ms([&] { return libgit2(folder); }, their_verdict));
    if (our_verdict != their_verdict) fail("the verdicts differ: ours " + std::to_string(our_verdict));
  }
  git_libgit2_shutdown();
  const double ours_median = median_ms(our_ms);
  const double theirs_median = median_ms(their_ms);
  std::printf("  check_headers_gitignore        %8.3f ms/check (median of %d)\n", ours_median, runs);
  std::printf("  libgit2 ignore check           %8.3f ms/check\n", theirs_median);
  std::printf("  ratio ours / libgit2           %8.3fx  (goal <= 1.0x)  verdict: %s\n", ours_median / theirs_median,
              our_verdict ? "ignored" : "not ignored");
  return 0;
}
