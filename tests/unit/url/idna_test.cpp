// Domain to ASCII as the host parser applies it, driven by the UTS 46 test data in the
// form the URL Standard uses it (output null means the host must be refused).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/http/url/host.h"
#include "test_data.h"

namespace tarnwick::url {
namespace {

struct IdnaCase {
  std::size_t index = 0;
  std::string input;
  std::optional<std::string> output;
};

void PrintTo(const IdnaCase& c, std::ostream* os) { *os << "input " << c.input; }

std::vector<IdnaCase> load_cases() {
  std::vector<IdnaCase> cases;
  const auto json = test::load_conformance_file("IdnaTestV2.json");
  if (!json.is_array()) return cases;
  std::size_t index = 0;
  for (const auto& entry : json) {
    if (!entry.is_object()) continue;
    ++index;
    // An empty host cannot be written inside a URL with a special scheme.
    if (entry["input"].get<std::string>().empty()) continue;
    IdnaCase c{index, entry["input"].get<std::string>(), std::nullopt};
    if (entry["output"].is_string()) c.output = entry["output"].get<std::string>();
    cases.push_back(std::move(c));
  }
  return cases;
}

const std::vector<IdnaCase>& all_cases() {
  static const std::vector<IdnaCase> cases = load_cases();
  return cases;
}

TEST(IdnaConformanceData, IsLoaded) {
  EXPECT_GT(all_cases().size(), 2000u)
      << "missing or unreadable: " << test::conformance_path("IdnaTestV2.json");
}

class IdnaConformance : public ::testing::TestWithParam<IdnaCase> {};

TEST_P(IdnaConformance, HostParserGivesExpectedAscii) {
  const IdnaCase& c = GetParam();
  const Result<std::string> host = detail::parse_host(c.input, /*opaque=*/false);
  if (!c.output) {
    EXPECT_FALSE(host.ok()) << "expected failure, got " << *host;
    return;
  }
  ASSERT_TRUE(host.ok()) << "unexpected failure: " << host.error();
  EXPECT_EQ(*host, *c.output);
}

INSTANTIATE_TEST_SUITE_P(IdnaTestV2, IdnaConformance, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<IdnaCase>& case_info) {
                           return "case_" + std::to_string(case_info.param.index);
                         });

}  // namespace
}  // namespace tarnwick::url
