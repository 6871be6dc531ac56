#include "common/variables/environments.h"

#include <algorithm>
#include <set>

namespace tarnwick::variables {
namespace {

// A kept value that reads as a text of its own: a number, true or false.
bool is_scalar_json(std::string_view json) {
  if (json.empty()) return false;
  const char first = json.front();
  return first == '-' || (first >= '0' && first <= '9') || json == "true" || json == "false";
}

// Private values first, so that the public file's value of the same name replaces them.
void add_level(Variables& into, const Environment& level) {
  for (bool secret : {true, false}) {
    for (const KeptEntry& entry : level.kept) {
      if (entry.secret == secret && is_scalar_json(entry.json)) into[entry.name] = Variable{entry.json, secret};
    }
    for (const EnvironmentVariable& row : level.variables) {
      if (row.secret == secret) into[row.name] = Variable{row.value, secret};
    }
  }
}

}  // namespace

Variables effective_variables(const ProjectEnvironments& environments, std::string_view name) {
  Variables values;
  if (name.empty()) return values;
  add_level(values, environments.shared);
  auto own = std::find_if(environments.environments.begin(), environments.environments.end(),
                          [&](const Environment& environment) { return environment.name == name; });
  if (own != environments.environments.end()) add_level(values, *own);
  return values;
}

std::vector<std::string> names_in_both_files(const Environment& environment) {
  std::set<std::string, std::less<>> in_file[2];
  auto note = [&](const std::string& name, bool secret) { in_file[secret ? 1 : 0].insert(name); };
  for (const EnvironmentVariable& row : environment.variables) note(row.name, row.secret);
  for (const KeptEntry& entry : environment.kept) note(entry.name, entry.secret);
  std::vector<std::string> both;
  std::set_intersection(in_file[0].begin(), in_file[0].end(), in_file[1].begin(), in_file[1].end(),
                        std::back_inserter(both));
  return both;
}

}  // namespace tarnwick::variables
