#pragma once
// The two environment files of a project folder, in the form the .http clients share:
// http-client.env.json (values meant for git) and http-client.private.env.json (secrets),
// each an object of environments, each an object of values; "$shared" holds the values of
// every environment. Reading turns them into rows; rewriting changes only the rows and
// keeps every other thing in the file (values that are not texts, keys that are not
// environments) where it was.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/value.h"
#include "common/result.h"
#include "common/variables/environments.h"

namespace tarnwick::storage {

inline constexpr std::string_view public_environment_file = "http-client.env.json";
inline constexpr std::string_view private_environment_file = "http-client.private.env.json";

struct EnvironmentFile {
  bool secret = false;              // the private file
  std::optional<std::string> text;  // nullopt: there is no such file
  json::Value tree;                 // an object when there is a text
};

// Errors: "Could not read environments: http-client.env.json: {os description}",
// "Environment file http-client.env.json is invalid JSON: {reason} at line L column C".
Result<EnvironmentFile> read_environment_file(const std::filesystem::path& folder, bool secret);

// The same for a file's text already read.
Result<EnvironmentFile> parse_environment_file(std::string text, bool secret);

// Adds the file's environments and shared values to `into`: environments it has not met
// yet at the end of `names`, rows after the rows already there.
void add_environments(const EnvironmentFile& file, ProjectEnvironments& into);

// One environment as the user saved it. `previous` is the name it was loaded under ("" for
// a new one); `add_when_absent` puts it in the public file even without a public row.
struct EnvironmentEdit {
  std::string name;
  std::string previous;
  std::vector<EnvironmentVariable> variables;
  bool add_when_absent = false;
};

// The file's text with the rows of the edits (those whose secret flag matches the file's)
// in place of its rows: environments no edit claims as `previous` are taken out, renamed
// ones keep their other content. nullopt when the file would not change, or when there is
// no file and nothing to put in one.
std::optional<std::string> rewritten_environment_file(const EnvironmentFile& file,
                                                      const std::vector<EnvironmentVariable>& shared,
                                                      const std::vector<EnvironmentEdit>& environments);

// Whether the file's top level holds an environment of this name.
bool has_environment(const EnvironmentFile& file, std::string_view name);

}  // namespace tarnwick::storage
