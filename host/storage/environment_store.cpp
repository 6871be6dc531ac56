#include "host/storage/environment_store.h"

#include <algorithm>
#include <set>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text/trim.h"
#include "common/variables/references.h"
#include "host/storage/environment_choice.h"
#include "host/storage/environment_files.h"
#include "host/storage/file_io.h"
#include "host/storage/project_folder.h"

namespace tarnwick::storage {
namespace {

// Secret values: a new private file is for its owner only.
constexpr mode_t private_file_mode = 0600;

struct BothFiles {
  EnvironmentFile public_file;
  EnvironmentFile private_file;
};

Result<BothFiles> read_both(const std::filesystem::path& folder) {
  auto public_file = read_environment_file(folder, false);
  if (!public_file) return std::move(public_file).take_error();
  auto private_file = read_environment_file(folder, true);
  if (!private_file) return std::move(private_file).take_error();
  return BothFiles{std::move(public_file).value(), std::move(private_file).value()};
}

ProjectEnvironments environments_of(const BothFiles& files) {
  ProjectEnvironments environments;
  environments.shared.name = std::string(variables::shared_environment);
  add_environments(files.public_file, environments);
  add_environments(files.private_file, environments);
  return environments;
}

bool offers(const ProjectEnvironments& environments, std::string_view name) {
  return std::find(environments.names.begin(), environments.names.end(), name) != environments.names.end();
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

Status check_rows(const std::vector<EnvironmentVariable>& rows, std::string_view environment) {
  std::set<std::pair<std::string_view, bool>> seen;
  for (const EnvironmentVariable& row : rows) {
    if (!variables::is_variable_name(row.name)) {
      return error(row.name.empty() ? "A variable name is required in environment " + in_quotes(environment) + "."
                                    : in_quotes(row.name) +
                                          " is not a variable name: use letters, digits, _, - and . only.");
    }
    if (!seen.insert({row.name, row.secret}).second) {
      return error("Variable " + in_quotes(row.name) + " is given twice in environment " + in_quotes(environment) + ".");
    }
  }
  return ok_status();
}

Status check_save(const SaveEnvironmentsArgs& args) {
  if (Status rows = check_rows(args.shared, variables::shared_environment); !rows) return rows;
  std::set<std::string_view> names;
  for (const SavedEnvironment& environment : args.environments) {
    if (text::trim_white_space(environment.name).empty()) return error("An environment name is required.");
    if (environment.name == variables::shared_environment) {
      return error("\"$shared\" is reserved for the values every environment shares; choose another name.");
    }
    if (!names.insert(environment.name).second) {
      return error("Environment names must differ: " + in_quotes(environment.name) + " is given twice.");
    }
    if (Status rows = check_rows(environment.variables, environment.name); !rows) return rows;
  }
  return ok_status();
}

// What each file is to hold: a loaded environment keeps the place it had (a previous
// name that no file holds any more makes a new one); one with no public rows is only added
// to the public file when it would otherwise be in neither file.
std::vector<EnvironmentEdit> edits_of(const SaveEnvironmentsArgs& args, const BothFiles& files) {
  std::vector<EnvironmentEdit> edits;
  std::set<std::string_view> claimed;
  for (const SavedEnvironment& saved : args.environments) {
    EnvironmentEdit edit{saved.name, saved.previous, saved.variables, false};
    if (!edit.previous.empty() && !claimed.insert(saved.previous).second) edit.previous.clear();
    const bool has_private_rows = std::any_of(saved.variables.begin(), saved.variables.end(),
                                              [](const EnvironmentVariable& row) { return row.secret; });
    const bool in_private_file = !edit.previous.empty() && has_environment(files.private_file, edit.previous);
    edit.add_when_absent = !has_private_rows && !in_private_file;
    edits.push_back(std::move(edit));
  }
  return edits;
}

// A private file others may read (made by another tool, or copied) is made the owner's
// before secrets go into it: the rewrite keeps the file's permission bits.
void make_owner_only(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0) {
    ::chmod(file.c_str(), info.st_mode & 0700);
  }
}

Status write_environment_file(const std::filesystem::path& folder, bool secret, const std::string& text) {
  const std::string name(secret ? private_environment_file : public_environment_file);
  const std::filesystem::path file = folder / name;
  if (secret) make_owner_only(file);
  if (Status written = write_file_atomically(file, text, secret ? private_file_mode : 0666); !written) {
    return error("Could not write environments: " + name + ": " + written.error());
  }
  return ok_status();
}

void restore_private_file(const std::filesystem::path& folder, const std::optional<std::string>& before) {
  const std::filesystem::path file = folder / std::string(private_environment_file);
  if (before) {
    (void)write_file_atomically(file, *before, private_file_mode);
  } else {
    ::unlink(file.c_str());
  }
}

std::string renamed_choice(const std::string& chosen, const SaveEnvironmentsArgs& args) {
  for (const SavedEnvironment& saved : args.environments) {
    if (!chosen.empty() && saved.previous == chosen) return saved.name;
  }
  return chosen;
}

}  // namespace

Result<ProjectEnvironments> read_project_environments(std::string_view project_path) {
  auto lock = lock_project_folder(project_path, LockMode::shared);
  if (!lock) return std::move(lock).take_error();
  auto folder = existing_project_folder(project_path);
  if (!folder) return std::move(folder).take_error();
  auto files = read_both(*folder);
  if (!files) return std::move(files).take_error();
  return environments_of(*files);
}

Result<ProjectEnvironments> load_environments(const AppHandle& app, std::string_view project_path) {
  auto environments = read_project_environments(project_path);
  if (!environments) return environments;
  auto chosen = chosen_environment(app, project_path);
  if (chosen && offers(*environments, *chosen)) environments->selected = *chosen;
  return environments;
}

Result<ProjectEnvironments> save_environments(const AppHandle& app, const SaveEnvironmentsArgs& args) {
  if (Status valid = check_save(args); !valid) return std::move(valid).take_error();
  {
    auto lock = lock_project_folder(args.project_path, LockMode::exclusive);
    if (!lock) return std::move(lock).take_error();
    auto folder = existing_project_folder(args.project_path);
    if (!folder) return std::move(folder).take_error();
    // Both files are read, and so checked, before either is written: a damaged one is
    // reported and left as it is.
    auto files = read_both(*folder);
    if (!files) return std::move(files).take_error();
    const std::vector<EnvironmentEdit> edits = edits_of(args, *files);
    auto private_text = rewritten_environment_file(files->private_file, args.shared, edits);
    auto public_text = rewritten_environment_file(files->public_file, args.shared, edits);
    if (private_text) {
      if (Status written = write_environment_file(*folder, true, *private_text); !written) {
        return std::move(written).take_error();
      }
    }
    if (public_text) {
      if (Status written = write_environment_file(*folder, false, *public_text); !written) {
        // Without this a value moved from the private file to the public one would be in
        // neither.
        if (private_text) restore_private_file(*folder, files->private_file.text);
        return std::move(written).take_error();
      }
    }
  }
  if (auto chosen = chosen_environment(app, args.project_path); chosen && !chosen->empty()) {
    if (std::string renamed = renamed_choice(*chosen, args); renamed != *chosen) {
      (void)choose_environment(app, args.project_path, renamed);
    }
  }
  return load_environments(app, args.project_path);
}

Status select_environment(const AppHandle& app, std::string_view project_path, std::string_view environment) {
  if (!environment.empty()) {
    auto environments = read_project_environments(project_path);
    if (!environments) return std::move(environments).take_error();
    if (!offers(*environments, environment)) {
      return error("There is no environment " + in_quotes(environment) + " in this project.");
    }
  } else if (auto folder = existing_project_folder(project_path); !folder) {
    return std::move(folder).take_error();
  }
  return choose_environment(app, project_path, environment);
}

}  // namespace tarnwick::storage
