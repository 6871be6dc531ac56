#include "host/storage/environment_choice.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "common/json/parse.h"
#include "common/records/read.h"
#include "common/records/write.h"
#include "host/storage/file_io.h"
#include "host/storage/folder_lock.h"

namespace tarnwick::storage {
namespace {

using Choices = std::map<std::string, std::string>;

Result<std::filesystem::path> choices_file(const AppHandle& app) {
  auto directory = app.state_dir();
  if (!directory) return error("Could not find the application state directory: " + directory.error());
  std::error_code failure;
  std::filesystem::create_directories(*directory, failure);
  if (failure) return error("Could not create the application state directory: " + os_error_description(failure.value()));
  return *directory / "environments.json";
}

Result<Choices> read_choices(const std::filesystem::path& file) {
  auto text = read_text_file(file);
  if (!text) return error("Could not read the chosen environments: " + text.error());
  if (!text->has_value()) return Choices{};
  const std::string& content = **text;
  return unless_out_of_memory("Could not read the chosen environments: ", [&]() -> Result<Choices> {
    auto parsed = json::parse(content);
    if (!parsed) return error("Chosen environments file is invalid JSON: " + parsed.error());
    auto choices = records::read<Choices>(*parsed, content);
    if (!choices) return error("Chosen environments file is invalid JSON: " + choices.error());
    return choices;
  });
}

}  // namespace

Result<std::string> chosen_environment(const AppHandle& app, std::string_view project_path) {
  auto file = choices_file(app);
  if (!file) return std::move(file).take_error();
  auto choices = read_choices(*file);
  if (!choices) return std::move(choices).take_error();
  auto found = choices->find(std::string(project_path));
  return found == choices->end() ? std::string() : found->second;
}

Status choose_environment(const AppHandle& app, std::string_view project_path, std::string_view environment) {
  auto file = choices_file(app);
  if (!file) return std::move(file).take_error();
  // Two windows choosing for two projects at once must not lose one of the choices.
  auto lock = FolderLock::acquire(file->parent_path(), LockMode::exclusive);
  if (!lock) return error("Could not lock the application state directory: " + lock.error());
  auto read = read_choices(*file);
  if (!read) return std::move(read).take_error();
  Choices choices = std::move(read).value();
  if (environment.empty()) {
    if (choices.erase(std::string(project_path)) == 0) return ok_status();
  } else {
    choices.insert_or_assign(std::string(project_path), std::string(environment));
  }
  if (Status written = write_file_atomically(*file, records::to_pretty_json(choices), 0600); !written) {
    return error("Could not write the chosen environments: " + written.error());
  }
  return ok_status();
}

}  // namespace tarnwick::storage
