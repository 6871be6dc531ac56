// Every case of the URL Standard's public test data: the parse must give exactly the
// expected serialisation and components, or fail where the data expects failure.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/http/url/url.h"
#include "test_data.h"

namespace tarnwick::url {
namespace {

// One object of the data file; index only serves to name the test.
struct UrlCase {
  std::size_t index = 0;
  nlohmann::json data;
};

// GoogleTest finds this by argument lookup and prints it for a failing case. The const lookup of
// "base" needs the key to exist, so an entry without a base must hold null there.
void PrintTo(const UrlCase& c, std::ostream* os) {
  *os << "input " << c.data.value("input", "") << " base "
      << (c.data["base"].is_string() ? c.data["base"].get<std::string>() : "(none)");
}

std::vector<UrlCase> load_cases() {
  std::vector<UrlCase> cases;
  const auto json = test::load_conformance_file("urltestdata.json");
  // A file that could not be read comes back as a discarded value, which is no array, and so gives
  // an empty list.
  if (!json.is_array()) return cases;
  for (const auto& entry : json) {
    // The index counts kept objects, so comment strings leave no gaps in the test names.
    if (entry.is_object()) cases.push_back({cases.size(), entry});  // strings are comments
  }
  return cases;
}

// Loaded on first use, then shared by the size check and the suite.
const std::vector<UrlCase>& all_cases() {
  static const std::vector<UrlCase> cases = load_cases();
  return cases;
}

TEST(UrlConformanceData, IsLoaded) {
  EXPECT_GT(all_cases().size(), 800u)
      << "missing or unreadable: " << test::conformance_path("urltestdata.json");
}

class UrlConformance : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlConformance, MatchesExpectedResult) {
  const nlohmann::json& data = GetParam().data;
  const std::string input = data["input"].get<std::string>();

  // The outer optional says whether there is a base, the inner Result whether it parsed. It stays
  // in scope because parse gets a pointer into it.
  std::optional<Result<Url>> base;
  if (data["base"].is_string()) {
    base.emplace(parse(data["base"].get<std::string>()));
    ASSERT_TRUE(base->ok()) << "base failed to parse: " << base->error();
  }
  const Result<Url> url = parse(input, base ? &base->value() : nullptr);

  // A missing "failure" means success is expected. Failing cases end here, before the components
  // are read.
  if (data.value("failure", false)) {
    EXPECT_FALSE(url.ok()) << "expected failure, got " << url->href();
    return;
  }
  ASSERT_TRUE(url.ok()) << "unexpected failure: " << url.error();
  EXPECT_EQ(url->href(), data["href"].get<std::string>());
  EXPECT_EQ(url->protocol(), data["protocol"].get<std::string>());
  EXPECT_EQ(url->username(), data["username"].get<std::string>());
  EXPECT_EQ(url->password(), data["password"].get<std::string>());
  EXPECT_EQ(url->host(), data["host"].get<std::string>());
  EXPECT_EQ(url->hostname(), data["hostname"].get<std::string>());
  EXPECT_EQ(url->port(), data["port"].get<std::string>());
  EXPECT_EQ(url->pathname(), data["pathname"].get<std::string>());
  EXPECT_EQ(url->search(), data["search"].get<std::string>());
  EXPECT_EQ(url->hash(), data["hash"].get<std::string>());
  if (data.contains("origin")) {
    EXPECT_EQ(url->origin(), data["origin"].get<std::string>());
  }

  // The serialisation must read back as the same URL.
  const Result<Url> reparsed = parse(url->href());
  ASSERT_TRUE(reparsed.ok()) << reparsed.error();
  EXPECT_EQ(reparsed->href(), url->href());
}

INSTANTIATE_TEST_SUITE_P(UrlTestData, UrlConformance, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<UrlCase>& case_info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // input itself cannot serve as one.
                           return "case_" + std::to_string(case_info.param.index);
                         });

}  // namespace
}  // namespace tarnwick::url
