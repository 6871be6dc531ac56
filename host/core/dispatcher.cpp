#include "host/core/dispatcher.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "common/records/write.h"
#include "host/core/arguments.h"
#include "host/core/send_commands.h"
#include "host/core/trust_commands.h"
#include "host/curl/curl_export.h"
#include "host/curl/curl_import.h"
#include "host/curl/prepared_request.h"
#include "host/curl/shell_words.h"
#include "host/http/multipart_form.h"
#include "host/http/send_request.h"
#include "host/storage/environment_store.h"
#include "host/storage/folder_picker.h"
#include "host/storage/history.h"
#include "host/storage/ignore_check.h"
#include "host/storage/preferences.h"
#include "host/storage/registry.h"
#include "host/storage/request_store.h"

namespace tarnwick {

// The arguments of the commands that take a whole request, in the order their errors are
// reported. save_request's: the project, then the request's own keys.
template <>
struct records::Describe<storage::SaveRequestArgs> {
  static constexpr std::tuple fields{field("projectPath", &storage::SaveRequestArgs::project_path),
                                     flattened(&storage::SaveRequestArgs::request)};
};

template <>
struct records::Describe<http::SendRequestArgs> {
  // Reading stops at the first failure, so a call lacking both method and body is answered with
  // the error for method.
  static constexpr std::tuple fields{
      field("method", &http::SendRequestArgs::method), field("domain", &http::SendRequestArgs::domain),
      field("endpoint", &http::SendRequestArgs::endpoint), field("body", &http::SendRequestArgs::body),
      field("headers", &http::SendRequestArgs::headers)};
};

// save_environments': the project, the shared rows, then the environments.
template <>
struct records::Describe<storage::SavedEnvironment> {
  static constexpr std::string_view name = "SavedEnvironment";
  static constexpr std::tuple fields{field("name", &storage::SavedEnvironment::name),
                                     field("previous", &storage::SavedEnvironment::previous),
                                     field("variables", &storage::SavedEnvironment::variables)};
};

template <>
struct records::Describe<storage::SaveEnvironmentsArgs> {
  static constexpr std::tuple fields{field("projectPath", &storage::SaveEnvironmentsArgs::project_path),
                                     field("shared", &storage::SaveEnvironmentsArgs::shared),
                                     field("environments", &storage::SaveEnvironmentsArgs::environments)};
};

// send_project_request's: the project, then send_request's own.
struct ProjectSendArgs {
  std::string project_path;
  http::SendRequestArgs send;
};

template <>
struct records::Describe<ProjectSendArgs> {
  static constexpr std::tuple fields{field("projectPath", &ProjectSendArgs::project_path),
                                     flattened(&ProjectSendArgs::send)};
};

namespace {

template <class Record>
Answer to_answer(Result<Record> result) {
  if (!result) return std::move(result).take_error();
  // Consumed as it is written: a large response body is never held twice.
  return records::to_compact_json(std::move(result).value());
}

// ---- the file commands, run inside the dispatch call ----

Answer run_load_project_list(const AppHandle& app, const Arguments&) {
  return to_answer(storage::load_project_list(app));
}

Answer run_add_project(const AppHandle& app, const Arguments& args) {
  auto path = args.string("path");
  if (!path) return std::move(path).take_error();
  return to_answer(storage::add_project(app, *path));
}

Answer run_check_headers_gitignore(const AppHandle&, const Arguments& args) {
  auto path = args.string("path");
  if (!path) return std::move(path).take_error();
  return to_answer(storage::check_headers_gitignore(*path));
}

Answer run_load_request_list(const AppHandle&, const Arguments& args) {
  auto project_path = args.string("projectPath");
  if (!project_path) return std::move(project_path).take_error();
  return to_answer(storage::load_request_list(*project_path));
}

Answer run_load_request(const AppHandle&, const Arguments& args) {
  auto project_path = args.string("projectPath");
  if (!project_path) return std::move(project_path).take_error();
  // projectPath is checked first, so a call lacking both keys reports projectPath; storage is not
  // called until both are read.
  auto id = args.string("id");
  if (!id) return std::move(id).take_error();
  return to_answer(storage::load_request(*project_path, *id));
}

Answer run_save_request(const AppHandle&, const Arguments& args) {
  auto save = args.fields<storage::SaveRequestArgs>();
  if (!save) return std::move(save).take_error();
  return to_answer(storage::save_request(save.value()));
}

Answer run_delete_request(const AppHandle&, const Arguments& args) {
  auto project_path = args.string("projectPath");
  if (!project_path) return std::move(project_path).take_error();
  auto id = args.string("id");
  if (!id) return std::move(id).take_error();
  if (Status deleted = storage::delete_request(*project_path, *id); !deleted) return std::move(deleted).take_error();
  return std::string("null");
}

Answer run_duplicate_request(const AppHandle&, const Arguments& args) {
  auto project_path = args.string("projectPath");
  if (!project_path) return std::move(project_path).take_error();
  auto id = args.string("id");
  if (!id) return std::move(id).take_error();
  return to_answer(storage::duplicate_request(*project_path, *id));
}

Answer run_remove_project(const AppHandle& app, const Arguments& args) {
  auto path = args.string("path");
  if (!path) return std::move(path).take_error();
  if (Status removed = storage::remove_project(app, *path); !removed) return std::move(removed).take_error();
  return std::string("null");
}

// ---- beside the eight: environments, run inside the dispatch call ----

Answer run_load_environments(const AppHandle& app, const Arguments& args) {
  auto project_path = args.string("projectPath");
  if (!project_path) return std::move(project_path).take_error();
  return to_answer(storage::load_environments(app, *project_path));
}

Answer run_save_environments(const AppHandle& app, const Arguments& args) {
  auto save = args.fields<storage::SaveEnvironmentsArgs>();
  if (!save) return std::move(save).take_error();
  return to_answer(storage::save_environments(app, save.value()));
}

Answer run_select_environment(const AppHandle& app, const Arguments& args) {
  auto project_path = args.string("projectPath");
  if (!project_path) return std::move(project_path).take_error();
  auto environment = args.string("environment");
  if (!environment) return std::move(environment).take_error();
  if (Status selected = storage::select_environment(app, *project_path, *environment); !selected) {
    return std::move(selected).take_error();
  }
  return std::string("null");
}

Answer run_check_private_env_gitignore(const AppHandle&, const Arguments& args) {
  auto path = args.string("path");
  if (!path) return std::move(path).take_error();
  return to_answer(storage::check_private_env_gitignore(*path));
}

// ---- the task commands, run on a worker ----

Answer run_send_request(AppHandle& app, const Arguments& args) {
  auto send = args.fields<http::SendRequestArgs>();
  if (!send) return std::move(send).take_error();
  return send_with_page_controls(app, send.value(), args);
}

// ---- beside the eight: the history of sends, kept in the user's state folder ----

Answer run_load_history(const AppHandle& app, const Arguments& args) {
  auto project_path = args.string("projectPath");
  if (!project_path) return std::move(project_path).take_error();
  return storage::load_history(app, *project_path);
}

Answer run_load_history_entry(const AppHandle& app, const Arguments& args) {
  auto project_path = args.string("projectPath");
  if (!project_path) return std::move(project_path).take_error();
  auto id = args.string("id");
  if (!id) return std::move(id).take_error();
  return storage::load_history_entry(app, *project_path, *id);
}

Answer run_clear_history(const AppHandle& app, const Arguments& args) {
  auto project_path = args.string("projectPath");
  if (!project_path) return std::move(project_path).take_error();
  if (Status cleared = storage::clear_history(app, *project_path); !cleared) return std::move(cleared).take_error();
  return std::string("null");
}

template <Answer (*Body)(const Arguments&)>
Answer without_app(AppHandle&, const Arguments& args) {
  return Body(args);
}

// A send that may need the project's files: a multipart form's file parts are read from
// the folder. Anything else goes out exactly as send_request sends it.
Answer run_send_project_request(AppHandle& app, const Arguments& args) {
  auto send = args.fields<ProjectSendArgs>();
  if (!send) return std::move(send).take_error();
  auto prepared = http::with_multipart_body(std::move(send->send), send->project_path);
  if (!prepared) return std::move(prepared).take_error();
  return send_with_page_controls(app, prepared.value(), args);
}

Answer run_pick_project_folder(AppHandle& app, const Arguments&) {
  auto chosen = storage::pick_project_folder(app);
  if (!chosen) return std::move(chosen).take_error();
  if (!*chosen) return std::string("null");
  return records::to_compact_json(**chosen);
}

// ---- beside the eight: curl command lines and the clipboard, run inside the dispatch call ----

// A pasted curl line read into a request (id and name empty); nothing is saved.
Answer run_read_curl_command(AppHandle&, const Arguments& args) {
  auto line = args.string("commandLine");
  if (!line) return std::move(line).take_error();
  if (line->size() > curl::max_pasted_command_size) return error("The curl command is longer than 16 MiB.");
  return to_answer(curl::request_from_curl_line(*line));
}

// The request as the form holds it, as the curl line that sends the same bytes.
Answer run_write_curl_command(AppHandle&, const Arguments& args) {
  auto request = args.fields<http::SendRequestArgs>();
  if (!request) return std::move(request).take_error();
  auto prepared = curl::prepare_request(*request);
  if (!prepared) return std::move(prepared).take_error();
  auto line = curl::curl_command(*prepared);
  if (!line) return std::move(line).take_error();
  return records::to_compact_json(*line);
}

Answer run_copy_to_clipboard(AppHandle& app, const Arguments& args) {
  auto text = args.string("text");
  if (!text) return std::move(text).take_error();
  if (Status copied = app.copy_to_clipboard(*text); !copied) return std::move(copied).take_error();
  return std::string("null");
}

// ---- beside the eight: the user's preferences, in the state folder ----

Result<std::filesystem::path> state_folder_of(const AppHandle& app) {
  auto folder = app.state_dir();
  if (!folder) return error("Could not find the application state directory: " + folder.error());
  return folder;
}

Answer run_load_preferences(const AppHandle& app, const Arguments&) {
  auto folder = state_folder_of(app);
  if (!folder) return std::move(folder).take_error();
  auto preferences = storage::load_preferences(*folder);
  if (!preferences) return std::move(preferences).take_error();
  return storage::preferences_json(*preferences);
}

Answer run_save_preference(const AppHandle& app, const Arguments& args) {
  auto name = args.string("name");
  if (!name) return std::move(name).take_error();
  auto value = args.any_value("value");
  if (!value) return std::move(value).take_error();
  auto preference = storage::preference_value_of(**value);
  if (!preference) return args.failure("value", preference.error());
  auto folder = state_folder_of(app);
  if (!folder) return std::move(folder).take_error();
  auto saved = storage::save_preference(*folder, *name, std::move(preference).value());
  if (!saved) return std::move(saved).take_error();
  return storage::preferences_json(*saved);
}

enum class Run { Sync, Task };

struct Command {
  std::string_view name;
  Run run;
  Answer (*body)(AppHandle&, const Arguments&);
};

// The table holds one type of function pointer, and a function taking const AppHandle& does not
// convert to it. This wrapper has the table's type and passes the app on as const.
template <Answer (*Body)(const AppHandle&, const Arguments&)>
Answer with_const_app(AppHandle& app, const Arguments& args) {
  return Body(app, args);
}

constexpr Command commands[] = {
    {"load_project_list", Run::Sync, with_const_app<run_load_project_list>},
    {"add_project", Run::Sync, with_const_app<run_add_project>},
    {"check_headers_gitignore", Run::Sync, with_const_app<run_check_headers_gitignore>},
    {"pick_project_folder", Run::Task, run_pick_project_folder},
    {"load_request_list", Run::Sync, with_const_app<run_load_request_list>},
    {"load_request", Run::Sync, with_const_app<run_load_request>},
    {"save_request", Run::Sync, with_const_app<run_save_request>},
    {"send_request", Run::Task, run_send_request},
    // Beside the eight: managing the saved requests and the project list.
    {"delete_request", Run::Sync, with_const_app<run_delete_request>},
    {"duplicate_request", Run::Sync, with_const_app<run_duplicate_request>},
    {"remove_project", Run::Sync, with_const_app<run_remove_project>},
    // Beside the eight: curl command lines and the clipboard.
    {"read_curl_command", Run::Sync, run_read_curl_command},
    {"write_curl_command", Run::Sync, run_write_curl_command},
    {"copy_to_clipboard", Run::Sync, run_copy_to_clipboard},
    {"load_preferences", Run::Sync, with_const_app<run_load_preferences>},
    {"save_preference", Run::Sync, with_const_app<run_save_preference>},
    // Beside the eight: cancelling a send and what it followed or why it failed.
    {"cancel_send", Run::Sync, without_app<run_cancel_send>},
    {"send_report", Run::Sync, without_app<run_send_report>},
    // Beside the eight: the certificates and authorities the user trusts.
    {"load_trust", Run::Sync, with_const_app<run_load_trust>},
    {"trust_certificate", Run::Sync, with_const_app<run_trust_certificate>},
    {"remove_trusted_certificate", Run::Sync, with_const_app<run_remove_trusted_certificate>},
    {"set_ca_file", Run::Sync, with_const_app<run_set_ca_file>},
    {"set_client_certificate", Run::Sync, with_const_app<run_set_client_certificate>},
    // Beside the eight: the history of sends.
    {"load_history", Run::Sync, with_const_app<run_load_history>},
    {"load_history_entry", Run::Sync, with_const_app<run_load_history_entry>},
    {"clear_history", Run::Sync, with_const_app<run_clear_history>},
    // Beside the eight: environments and their variables.
    {"load_environments", Run::Sync, with_const_app<run_load_environments>},
    {"save_environments", Run::Sync, with_const_app<run_save_environments>},
    {"select_environment", Run::Sync, with_const_app<run_select_environment>},
    {"check_private_env_gitignore", Run::Sync, with_const_app<run_check_private_env_gitignore>},
    // Beside the eight: a send that reads a multipart form's files from the project folder.
    {"send_project_request", Run::Task, run_send_project_request},
};

const Command* find_command(std::string_view name) {
  for (const Command& command : commands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Running out of memory anywhere in a command (a huge body, its JSON text) ends that
// command with an error instead of ending the program.
Answer run_guarded(const Command& command, AppHandle& app, const json::Value& args) {
  try {
    // Arguments only refers to the name and args, so both must live until the body returns.
    return command.body(app, Arguments(command.name, args));
  } catch (const std::bad_alloc&) {
    return error(out_of_memory(command.name));
  }
}

}  // namespace

// Returns false only for an unknown name, and then reply has not been called, so answering is left
// to the caller. True means the command was found, even when the answer is an error.
bool Dispatcher::dispatch(std::string_view name, json::Value args, Reply reply) {
  const Command* command = find_command(name);
  if (command == nullptr) return false;
  if (command->run == Run::Sync) {
    reply(run_guarded(*command, app_, args));
    return true;
  }
  // The task owns its arguments and reply; nothing is read before it runs.
  // The reply is shared so that it is still here to answer with when the task cannot start.
  std::shared_ptr<json::Value> owned_args;
  std::shared_ptr<Reply> shared_reply;
  try {
    owned_args = std::make_shared<json::Value>(std::move(args));
    // make_shared gets its memory before it moves from reply, so when either allocation fails the
    // handler below still has a usable reply.
    shared_reply = std::make_shared<Reply>(std::move(reply));
  } catch (const std::bad_alloc&) {
    reply(error(out_of_memory(command->name)));
    return true;
  }
  // Captures the table entry, not name, whose text may be gone by the time the task runs; table
  // entries last as long as the program.
  const bool started = tasks_.spawn([command, owned_args, shared_reply, &app = app_] {
    (*shared_reply)(run_guarded(*command, app, *owned_args));
  });
  if (!started) (*shared_reply)(error(too_many_tasks(command->name)));
  return true;
}

std::string out_of_memory(std::string_view command) {
  std::string text = "Not enough memory to finish ";
  text.append(command);
  text += '.';
  return text;
}

std::string too_many_tasks(std::string_view command) {
  std::string text = "Could not start ";
  text.append(command);
  text += ": too many sends and folder choosers are still running. Wait for one to finish and try again.";
  return text;
}

// dispatch does not send this text itself; it returns false for an unknown name.
std::string command_not_found(std::string_view command) {
  std::string text = "Command ";
  text.append(command);
  text += " not found";
  return text;
}

}  // namespace tarnwick
