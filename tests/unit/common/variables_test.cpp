// Reading and resolving `{{name}}` references, dynamic values, which file's value wins, and
// masking secrets.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "common/variables/environments.h"
#include "common/variables/references.h"
#include "common/variables/resolve.h"

namespace tarnwick::variables {
namespace {

class FixedValues final : public DynamicValues {
 public:
  std::string uuid() override { return "U"; }
  std::string timestamp() override { return "T"; }
  std::string iso_timestamp() override { return "I"; }
  std::string random_int() override { return "R"; }
};

const Variables table_values{{"host", {"example.com", false}},
                             {"a.b-c_9", {"dotted", false}},
                             {"token", {"s3cret", true}},
                             {"empty", {"", false}},
                             {"braces", {"{{host}}", false}}};

TEST(Resolve, ReadsReferencesAsTheOtherClientsDo) {
  struct Case {
    const char* text;
    const char* resolved;
  };
  const Case cases[] = {
      {"https://{{host}}/x", "https://example.com/x"},
      {"{{ host }}|{{\thost\t}}|{{host  }}", "example.com|example.com|example.com"},
      {"{{a.b-c_9}}", "dotted"},
      {"{{host}}{{host}}", "example.comexample.com"},
      {"[{{empty}}]", "[]"},
      // A value goes in as written, references and all.
      {"{{braces}}", "{{host}}"},
      // Not references: sent as written.
      {"{{}} {{ }} {{a b}} {{ho$t}} {{h@st}} {{$}}", "{{}} {{ }} {{a b}} {{ho$t}} {{h@st}} {{$}}"},
      {"{{host", "{{host"},
      {"{{host}", "{{host}"},
      {"{host}}", "{host}}"},
      {"host}}", "host}}"},
      {"{{", "{{"},
      {"}}{{", "}}{{"},
      {"{ {host} }", "{ {host} }"},
      // Braces around a reference stay as text.
      {"{{{host}}}", "{example.com}"},
      {"{{{{host}}}}", "{{example.com}}"},
      {"{{a{{host}}", "{{aexample.com"},
      {"{{host{{host}}}}", "{{hostexample.com}}"},
      {"x{{ho\nst}}y", "x{{ho\nst}}y"},
      // Dynamic values.
      {"{{$uuid}}/{{ $timestamp }}/{{$isoTimestamp}}/{{$randomInt}}", "U/T/I/R"},
      // Plain text is left alone, including other bytes.
      {"caf\xC3\xA9 {{host}} \xE2\x82\xAC", "caf\xC3\xA9 example.com \xE2\x82\xAC"},
      {"", ""},
  };
  FixedValues dynamic;
  for (const Case& c : cases) {
    auto resolved = resolve(c.text, table_values, "local", dynamic);
    ASSERT_TRUE(resolved) << c.text << ": " << resolved.error();
    EXPECT_EQ(*resolved, c.resolved) << c.text;
  }
}

TEST(Resolve, TheFirstUndefinedReferenceFailsTheText) {
  struct Case {
    const char* text;
    const char* environment;
    const char* error;
  };
  const Case cases[] = {
      {"Bearer {{token2}}", "staging", "Variable {{token2}} is not defined in environment \"staging\"."},
      {"{{ missing }} {{other}}", "staging", "Variable {{missing}} is not defined in environment \"staging\"."},
      {"{{host}} {{Host}}", "local", "Variable {{Host}} is not defined in environment \"local\"."},
      {"{{$guid}}", "local", "Variable {{$guid}} is not defined in environment \"local\"."},
      {"{{$UUID}}", "local", "Variable {{$UUID}} is not defined in environment \"local\"."},
      {"{{later}}", "", "Variable {{later}} is not defined."},
  };
  for (const Case& c : cases) {
    auto resolved = resolve(c.text, table_values, c.environment);
    ASSERT_FALSE(resolved) << c.text;
    EXPECT_EQ(resolved.error(), c.error);
  }
}

TEST(Resolve, DynamicValuesHaveTheirShapesAndEachReferenceItsOwnValue) {
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const std::regex iso("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}Z");
  std::set<std::string> uuids;
  int lowest = 1000, highest = 0;
  for (int i = 0; i < 4000; ++i) {
    auto resolved = resolve("{{$uuid}} {{$uuid}}|{{$randomInt}}", {}, "e");
    ASSERT_TRUE(resolved);
    const std::string first = resolved->substr(0, 36), second = resolved->substr(37, 36);
    ASSERT_TRUE(std::regex_match(first, uuid)) << first;
    uuids.insert(first);
    uuids.insert(second);
    const std::string number = resolved->substr(resolved->find('|') + 1);
    ASSERT_TRUE(std::regex_match(number, std::regex("0|[1-9][0-9]{0,3}"))) << number;
    lowest = std::min(lowest, std::stoi(number));
    highest = std::max(highest, std::stoi(number));
  }
  EXPECT_EQ(uuids.size(), 8000u);
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 1000);

  const auto before = std::chrono::system_clock::now();
  auto times = resolve("{{$timestamp}} {{$isoTimestamp}}", {}, "e");
  ASSERT_TRUE(times);
  const std::string seconds = times->substr(0, times->find(' '));
  const long long since_1970 = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
  EXPECT_LE(std::abs(std::stoll(seconds) - since_1970), 2);
  EXPECT_TRUE(std::regex_match(times->substr(times->find(' ') + 1), iso)) << *times;
}

TEST(Resolve, ReferencesCarryTheirPlaceAndName) {
  const std::string text = "a{{ x }}b{{$uuid}}{{bad name}}";
  auto found = find_references(text);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(text.substr(found[0].begin, found[0].end - found[0].begin), "{{ x }}");
  EXPECT_EQ(found[0].name, "x");
  EXPECT_FALSE(found[0].dynamic);
  EXPECT_EQ(found[1].name, "$uuid");
  EXPECT_TRUE(found[1].dynamic);
  EXPECT_EQ(found[1].end, text.find("{{bad"));
}

TEST(Resolve, ARequestResolvesItsEnabledRowsOnlyAndChangesNothingOnFailure) {
  RequestData request{"id", "n", "GET", "{{host}}", "/{{a.b-c_9}}", "{\"t\":\"{{token}}\"}"};
  std::vector<RequestHeader> rows{{"X-{{host}}", "{{token}}", true}, {"Off", "{{undefined}}", false}};
  ASSERT_TRUE(resolve_request(request, rows, table_values, "local"));
  EXPECT_EQ(request, (RequestData{"id", "n", "GET", "example.com", "/dotted", "{\"t\":\"s3cret\"}"}));
  EXPECT_EQ(rows, (std::vector<RequestHeader>{{"X-example.com", "s3cret", true}, {"Off", "{{undefined}}", false}}));

  RequestData failing{"id", "n", "GET", "{{host}}", "/", "{{nope}}"};
  std::vector<RequestHeader> failing_rows{{"A", "{{host}}", true}};
  const RequestData failing_before = failing;
  const auto rows_before = failing_rows;
  Status status = resolve_request(failing, failing_rows, table_values, "local");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "Variable {{nope}} is not defined in environment \"local\".");
  EXPECT_EQ(failing, failing_before);
  EXPECT_EQ(failing_rows, rows_before);
}

TEST(Masking, SecretsAndTheirPercentEncodedFormsAreMaskedLongestFirst) {
  const Variables values{{"short", {"abc", true}},
                         {"long", {"abcdef", true}},
                         {"spaced", {"a b/c", true}},
                         {"open", {"visible", false}},
                         {"blank", {"", true}}};
  const std::string m(secret_mask);
  EXPECT_EQ(mask_secrets("x abcdef y abc visible", values), "x " + m + " y " + m + " visible");
  EXPECT_EQ(mask_secrets("https://h/?q=a%20b%2Fc&r=a b/c", values), "https://h/?q=" + m + "&r=" + m);
  EXPECT_EQ(mask_secrets("nothing here", values), "nothing here");
  EXPECT_TRUE(has_secrets(values));
  EXPECT_FALSE(has_secrets({{"open", {"visible", false}}, {"blank", {"", true}}}));
}

Environment environment(std::string name, std::vector<EnvironmentVariable> rows, std::vector<KeptEntry> kept = {}) {
  return Environment{std::move(name), std::move(rows), std::move(kept)};
}

TEST(Environments, OwnValuesWinOverSharedAndPublicOverPrivate) {
  ProjectEnvironments project;
  project.names = {"local", "staging"};
  project.shared = environment("$shared", {{"base", "shared-base", false}, {"both", "shared-public", false},
                                           {"both", "shared-private", true}, {"key", "shared-key", true}});
  project.environments = {
      environment("local", {{"base", "local-base", false}, {"token", "private", true}, {"token", "public", false},
                            {"key", "local-key-secret", true}},
                  {{"port", "8080", false}, {"tls", "{\"a\":1}", false}, {"on", "true", true}, {"nil", "null", false}}),
      environment("staging", {}),
  };
  const Variables local = effective_variables(project, "local");
  auto value = [&](const Variables& values, const char* name) {
    auto found = values.find(name);
    return found == values.end() ? std::string("<none>")
                                 : found->second.value + (found->second.secret ? " (secret)" : "");
  };
  EXPECT_EQ(value(local, "base"), "local-base");
  EXPECT_EQ(value(local, "both"), "shared-public");
  EXPECT_EQ(value(local, "token"), "public");
  EXPECT_EQ(value(local, "key"), "local-key-secret (secret)");
  EXPECT_EQ(value(local, "port"), "8080");
  EXPECT_EQ(value(local, "on"), "true (secret)");
  EXPECT_EQ(value(local, "tls"), "<none>");
  EXPECT_EQ(value(local, "nil"), "<none>");

  const Variables staging = effective_variables(project, "staging");
  EXPECT_EQ(value(staging, "base"), "shared-base");
  EXPECT_EQ(value(staging, "key"), "shared-key (secret)");
  EXPECT_EQ(value(staging, "token"), "<none>");
  EXPECT_TRUE(effective_variables(project, "").empty());

  EXPECT_EQ(names_in_both_files(project.environments[0]), (std::vector<std::string>{"token"}));
  EXPECT_EQ(names_in_both_files(project.shared), (std::vector<std::string>{"both"}));
}

}  // namespace
}  // namespace tarnwick::variables
