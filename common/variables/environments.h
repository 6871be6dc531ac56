#pragma once
// A project's environments as the host reads them from its two environment files and the
// page shows and edits them, and the values one environment gives its variables.

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/records/fields.h"
#include "common/variables/resolve.h"

namespace tarnwick {

// One row of an environment as the user edits it. A secret one lives in the private file.
struct EnvironmentVariable {
  std::string name;
  std::string value;
  bool secret = false;
  bool operator==(const EnvironmentVariable&) const = default;
};

template <>
struct records::Describe<EnvironmentVariable> {
  static constexpr std::string_view name = "EnvironmentVariable";
  static constexpr std::tuple fields{field("name", &EnvironmentVariable::name),
                                     field("value", &EnvironmentVariable::value),
                                     field("secret", &EnvironmentVariable::secret)};
};

// A value that is not a text (a number, an object other tools read): shown, kept as it is
// on every rewrite, never edited here.
struct KeptEntry {
  std::string name;
  std::string json;  // the value's compact JSON text
  bool secret = false;
  bool operator==(const KeptEntry&) const = default;
};

template <>
struct records::Describe<KeptEntry> {
  static constexpr std::string_view name = "KeptEntry";
  static constexpr std::tuple fields{field("name", &KeptEntry::name), field("json", &KeptEntry::json),
                                     field("secret", &KeptEntry::secret)};
};

struct Environment {
  std::string name;
  std::vector<EnvironmentVariable> variables;  // the public file's rows, then the private file's
  std::vector<KeptEntry> kept;
  bool operator==(const Environment&) const = default;
};

template <>
struct records::Describe<Environment> {
  static constexpr std::string_view name = "Environment";
  static constexpr std::tuple fields{field("name", &Environment::name), field("variables", &Environment::variables),
                                     field("kept", &Environment::kept)};
};

// What a project's environment files hold, and the environment the user chose for it.
struct ProjectEnvironments {
  std::vector<std::string> names;         // in the public file's order, then the private file's own
  std::string selected;                   // "" for none
  Environment shared;                     // "$shared": values every environment has
  std::vector<Environment> environments;  // one for each of `names`, in that order
  bool operator==(const ProjectEnvironments&) const = default;
};

template <>
struct records::Describe<ProjectEnvironments> {
  static constexpr std::string_view name = "ProjectEnvironments";
  static constexpr std::tuple fields{field("names", &ProjectEnvironments::names),
                                     field("selected", &ProjectEnvironments::selected),
                                     field("shared", &ProjectEnvironments::shared),
                                     field("environments", &ProjectEnvironments::environments)};
};

namespace variables {

// The block every environment shares; never offered as an environment.
inline constexpr std::string_view shared_environment = "$shared";

// The values of environment `name`: the shared ones, each overridden by the environment's
// own of that name; at each of the two levels a name the public file defines takes the
// public value, as the other clients of these files do. Kept numbers and true/false are
// variables with their JSON text; other kept values are not variables. An unknown name
// gives the shared values alone.
Variables effective_variables(const ProjectEnvironments& environments, std::string_view name);

// The names an environment defines in both files (the public value is the one used).
std::vector<std::string> names_in_both_files(const Environment& environment);

}  // namespace variables
}  // namespace tarnwick
