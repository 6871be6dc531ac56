// history_bench ORIGIN [COUNT]: COUNT sends of a 1 MB body to ORIGIN/mb, which answers 1 MB,
// through the dispatcher as the page sends them, every other one kept in a project's
// history and the rest not, interleaved (ABBA) so that drift and order hit both alike. Each send is timed
// from the dispatch to its answer; history's own writing runs on its thread meanwhile, as in
// the window. Prints the medians and means of both and their ratio.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "common/json/parse.h"
#include "common/json/writer.h"
#include "host/app/app_handle.h"
#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"
#include "host/storage/history.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class NoChooser final : public tarnwick::FolderChooser {
 public:
  std::optional<std::string> choose_folder(std::string_view) override { return std::nullopt; }
};

class BenchApp final : public tarnwick::AppHandle {
 public:
  explicit BenchApp(fs::path root) : root_(std::move(root)) {}
  tarnwick::Result<fs::path> config_dir() const override { return root_ / "config"; }
  tarnwick::Result<fs::path> state_dir() const override { return root_ / "state"; }
  tarnwick::FolderChooser& folder_chooser() override { return chooser_; }

 private:
  fs::path root_;
  NoChooser chooser_;
};

std::string send_arguments(const std::string& origin, const std::string& body, const std::string& project) {
  tarnwick::json::Writer out;
  out.begin_object();
  for (const auto& [key, value] : {std::pair{"method", "POST"}, {"domain", origin.c_str()}, {"endpoint", "/mb"}}) {
    out.key(key);
    out.string(value);
  }
  out.key("body");
  out.string(body);
  out.key("headers");
  out.begin_array();
  out.end_array();
  if (!project.empty()) {
    out.key("history");
    out.begin_object();
    out.key("projectPath");
    out.string(project);
    out.end_object();
  }
  out.end_object();
  return out.take();
}

// Milliseconds from the dispatch to the answer; negative when the send failed.
double timed_send(tarnwick::Dispatcher& dispatcher, const std::string& arguments) {
  auto parsed = tarnwick::json::parse(arguments);
  auto answered = std::make_shared<std::promise<bool>>();
  std::future<bool> answer = answered->get_future();
  const auto start = Clock::now();
  dispatcher.dispatch("send_request", std::move(parsed).value(),
                      [answered](tarnwick::Answer result) { answered->set_value(result.ok()); });
  const bool ok = answer.get();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return ok ? ms : -1;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: history_bench ORIGIN [COUNT]\n");
    return 2;
  }
  const std::string origin = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
  const fs::path root = fs::temp_directory_path() / ("tarnwick-history-bench-" + std::to_string(::getpid()));
  fs::create_directories(root / "project");
  BenchApp app(root);
  tarnwick::TaskThreads workers;
  tarnwick::Dispatcher dispatcher(app, workers);
  const std::string body(1000 * 1000, 'b');
  const std::string plain = send_arguments(origin, body, "");
  const std::string kept = send_arguments(origin, body, (root / "project").string());

  std::vector<double> without, with;
  for (int i = 0; i < count; ++i) {
    const bool keep = i % 4 == 1 || i % 4 == 2;  // ABBA: neither side always goes first
    const double ms = timed_send(dispatcher, keep ? kept : plain);
    if (ms < 0) {
      std::fprintf(stderr, "send %d failed\n", i);
      return 1;
    }
    (keep ? with : without).push_back(ms);
  }
  const auto flush_start = Clock::now();
  tarnwick::storage::flush_history();
  const double flush_ms = std::chrono::duration<double, std::milli>(Clock::now() - flush_start).count();

  std::printf("%d sends of 1 MB with a 1 MB answer, interleaved:\n", count);
  std::printf("  without history: median %.2f ms, mean %.2f ms\n", median(without), mean(without));
  std::printf("  with history:    median %.2f ms, mean %.2f ms\n", median(with), mean(with));
  std::printf("  ratio: median %.3fx, mean %.3fx (goal <= 1.05x)\n", median(with) / median(without),
              mean(with) / mean(without));
  std::printf("  history still writing after the last answer: %.1f ms\n", flush_ms);
  fs::remove_all(root);
  return 0;
}
