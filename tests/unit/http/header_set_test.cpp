// The header set: one field per name in order of first appearance, and work that grows
// with the number of rows, not with its square.

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/http/request.h"

namespace tarnwick::http {
namespace {

std::vector<std::string> names_of(const HeaderSet& set) {
  std::vector<std::string> names;
  for (const HeaderField& field : set.fields()) names.push_back(field.name + "=" + field.value);
  return names;
}

TEST(HeaderSet, LaterValuesReplaceInPlaceAndErasedNamesComeBackLast) {
  HeaderSet set;
  for (const char* name : {"a", "b", "c", "d"}) set.set(name, "1");
  set.erase("b");
  set.erase("missing");
  set.set("c", "2");
  set.set("b", "3");
  set.erase("a");
  set.set("d", "4");
  EXPECT_EQ(names_of(set), (std::vector<std::string>{"c=2", "d=4", "b=3"}));
  EXPECT_TRUE(set.contains("b"));
  EXPECT_FALSE(set.contains("a"));
}

// This thread's processor time for the fastest of a few builds of `count` distinct rows,
// in seconds: time spent waiting for a busy machine does not count.
double build_seconds(std::size_t count) {
  std::vector<RequestHeader> rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) rows.push_back({"x-row-" + std::to_string(i), "v", true});
  auto now = [] {
    timespec at{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) / 1e9;
  };
  double best = 1e9;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const double start = now();
    auto built = build_header_set(rows);
    const double took = now() - start;
    EXPECT_TRUE(built.ok());
    EXPECT_EQ(built->fields().size(), count);
    best = std::min(best, took);
  }
  return best;
}

TEST(HeaderSet, AHundredTimesTheRowsIsAboutAHundredTimesTheWork) {
  // A ratio within one run, not a time. A scan per row makes it about 10,000; caches and
  // allocation may lift a linear build well above 100, never near that.
  const double small = build_seconds(1'000);
  const double large = build_seconds(100'000);
  EXPECT_LT(large / small, 1000.0) << "1k rows: " << small << " s, 100k rows: " << large << " s";
}

}  // namespace
}  // namespace tarnwick::http
