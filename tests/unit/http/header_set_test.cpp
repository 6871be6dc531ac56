// The header set: one field per name in order of first appearance, and work that grows
// with the number of rows, not with its square.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "host/http/header_set.h"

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

// The fastest of a few builds of `count` distinct rows, in seconds.
double build_seconds(std::size_t count) {
  std::vector<RequestHeader> rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) rows.push_back({"x-row-" + std::to_string(i), "v", true});
  double best = 1e9;
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto start = std::chrono::steady_clock::now();
    auto built = build_header_set(rows);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(built.ok());
    EXPECT_EQ(built->fields().size(), count);
    best = std::min(best, took.count());
  }
  return best;
}

TEST(HeaderSet, TenTimesTheRowsIsAboutTenTimesTheWork) {
  // A ratio within one run, not a time: a scan per row makes it about 100.
  const double small = build_seconds(10'000);
  const double large = build_seconds(100'000);
  EXPECT_LT(large / small, 35.0) << "10k rows: " << small << " s, 100k rows: " << large << " s";
}

}  // namespace
}  // namespace tarnwick::http
