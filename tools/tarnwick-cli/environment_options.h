#pragma once
// --env NAME and --var name=value: resolving `{{name}}` references in the requests of a
// run, a list or an export, and masking the secrets in what is shown of them. Without
// either option requests go exactly as saved and the environment files are not read.

#include <optional>
#include <string>
#include <string_view>

#include "common/records/records.h"
#include "common/result.h"
#include "common/variables/resolve.h"
#include "tools/tarnwick-cli/arguments.h"

namespace tarnwick::cli {

struct EnvironmentOptions {
  std::optional<std::string> environment;  // --env; the last one given counts
  variables::Variables given;               // --var, secret every one: CI passes secrets so
};

// Reads the option when `word` is --env or --var: true when it was one of them.
Result<bool> read_environment_option(const std::string& word, Arguments& arguments, EnvironmentOptions& options);

// What requests are resolved with.
struct Resolution {
  std::string environment;  // "" with --var alone
  variables::Variables values;
  bool has_secrets = false;
};

// nullopt when neither option was given. Fails (a usage problem) when the environment is
// not in the project, listing those that are, or an environment file is damaged.
Result<std::optional<Resolution>> load_resolution(const std::string& folder, const EnvironmentOptions& options);

// The request as it is sent: its references resolved, when there is a resolution.
Result<StoredRequest> as_sent(const StoredRequest& stored, const std::optional<Resolution>& resolution);

// The text with the secrets masked, for everything shown but the exported command line.
std::string masked(std::string_view text, const std::optional<Resolution>& resolution);

}  // namespace tarnwick::cli
