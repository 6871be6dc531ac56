#include "tools/tarnwick-cli/environment_options.h"

#include <algorithm>

#include "common/variables/environments.h"
#include "common/variables/references.h"
#include "host/storage/environment_store.h"

namespace tarnwick::cli {
namespace {

// The value is never repeated in a message: it may well be a secret.
Status read_var(Arguments& arguments, EnvironmentOptions& options) {
  auto given = arguments.value_of("--var");
  if (!given) return std::move(given).take_error();
  const std::size_t equals = given->find('=');
  if (equals == std::string::npos) return error("--var takes name=value; the text given has no \"=\".");
  std::string name = given->substr(0, equals);
  if (!variables::is_variable_name(name)) {
    return error("--var " + (name.empty() ? std::string("needs a name before \"=\".")
                                          : "\"" + name + "\" is not a variable name: use letters, digits, _, - and . only."));
  }
  options.given.insert_or_assign(std::move(name), variables::Variable{given->substr(equals + 1), true});
  return ok_status();
}

std::string unknown_environment(const std::string& folder, const std::string& name,
                                const std::vector<std::string>& names) {
  std::string text = "There is no environment \"" + name + "\" in " + folder;
  if (names.empty()) return text + ": it defines none.";
  text += "; the environments there are ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  return text + ".";
}

}  // namespace

Result<bool> read_environment_option(const std::string& word, Arguments& arguments, EnvironmentOptions& options) {
  if (word == "--var") {
    if (Status read = read_var(arguments, options); !read) return std::move(read).take_error();
    return true;
  }
  if (word != "--env") return false;
  auto name = arguments.value_of(word);
  if (!name) return std::move(name).take_error();
  if (name->empty()) return error("--env needs the name of an environment.");
  options.environment = std::move(name).value();
  return true;
}

Result<std::optional<Resolution>> load_resolution(const std::string& folder, const EnvironmentOptions& options) {
  if (!options.environment && options.given.empty()) return std::optional<Resolution>();
  Resolution resolution;
  if (options.environment) {
    auto environments = storage::read_project_environments(folder);
    if (!environments) return error(folder + ": " + environments.error());
    const auto& names = environments->names;
    if (std::find(names.begin(), names.end(), *options.environment) == names.end()) {
      return error(unknown_environment(folder, *options.environment, names));
    }
    resolution.environment = *options.environment;
    resolution.values = variables::effective_variables(*environments, *options.environment);
  }
  for (const auto& [name, value] : options.given) resolution.values.insert_or_assign(name, value);
  resolution.has_secrets = variables::has_secrets(resolution.values);
  return std::optional<Resolution>(std::move(resolution));
}

Result<StoredRequest> as_sent(const StoredRequest& stored, const std::optional<Resolution>& resolution) {
  StoredRequest sent = stored;
  if (!resolution) return sent;
  if (Status resolved = variables::resolve_request(sent.request, sent.headers, resolution->values,
                                                   resolution->environment);
      !resolved) {
    return std::move(resolved).take_error();
  }
  return sent;
}

std::string masked(std::string_view text, const std::optional<Resolution>& resolution) {
  if (!resolution || !resolution->has_secrets) return std::string(text);
  return variables::mask_secrets(text, resolution->values);
}

}  // namespace tarnwick::cli
