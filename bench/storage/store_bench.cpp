// Times the request store on a project of 10,000 requests with 3 header rows each.
// usage: store_bench PROJECT_FOLDER [RUNS]  (the folder is filled when empty)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/storage/request_store.h"

using namespace tarnwick;

namespace {

// Times each call to `work` separately and returns the sorted sample at index size / 2: the 11th
// smallest of 21, or the upper of the two middle ones for an even count.
double median_ms(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Ends the process with status 1 on failure. The timed lambdas call it too, so a failed store call
// stops the run instead of counting as a sample.
void must(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: store_bench PROJECT_FOLDER [RUNS]\n");
    return 2;
  }
  std::string project = argv[1];
  int runs = argc > 2 ? std::atoi(argv[2]) : 21;

  auto list = storage::load_request_list(project);
  must(bool(list) && list->size() >= 10000, "the project holds 10,000 requests (run make_fixture.py first)");
  std::string middle_id = (*list)[list->size() / 2].id;
  std::string middle_name = (*list)[list->size() / 2].name;

  double list_ms = median_ms(runs, [&] { must(bool(storage::load_request_list(project)), "list"); });
  double load_ms = median_ms(runs, [&] { must(bool(storage::load_request(project, middle_id)), "load"); });
  auto stored = *storage::load_request(project, middle_id);
  double update_ms = median_ms(runs, [&] {
    stored.request.body += " ";
    must(bool(storage::save_request({project, stored})), "update");
  });
  bool flip = false;
  double rename_ms = median_ms(runs, [&] {
    flip = !flip;
    stored.request.name = flip ? middle_name + " (renamed)" : middle_name;
    must(bool(storage::save_request({project, stored})), "rename");
  });
  // Copies of the middle request are made, then deleted again: the project keeps its size.
  std::vector<std::string> copies;
  double duplicate_ms = median_ms(runs, [&] {
    auto copy = storage::duplicate_request(project, middle_id);
    must(bool(copy), "duplicate");
    copies.push_back(copy->request.id);
  });
  std::size_t next_copy = 0;
  double delete_ms = median_ms(runs, [&] { must(bool(storage::delete_request(project, copies[next_copy++])), "delete"); });
  std::printf("load_request_list %.2f ms\nload_request %.2f ms\nsave_request(update) %.2f ms\nsave_request(rename) %.2f ms\n"
              "duplicate_request %.2f ms\ndelete_request %.2f ms\n",
              list_ms, load_ms, update_ms, rename_ms, duplicate_ms, delete_ms);
  return 0;
}
