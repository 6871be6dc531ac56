// The .gitignore warning for http-client.private.env.json, where secret values live: shown
// before the first secret is saved into a project that does not ignore the file, and when
// a project is added whose private file already holds secrets and is not ignored.

#include <utility>

#include "common/variables/environments.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/environments.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

constexpr std::string_view warning = "#private-env-warning-dialog";

std::string purpose() { return get_attribute_of(warning, "data-purpose").value_or(""); }

bool start_new_request() { return get_attribute_of(warning, "data-start-new-request") == "true"; }

}  // namespace

Markup private_env_warning_markup(std::string_view confirm_label) {
  return fill_markup(
      R"~(<div id="private-env-warning-dialog" class="leave-dialog" role="dialog" aria-modal="true" )~"
      R"~(aria-labelledby="private-env-warning-title" hidden>)~"
      R"~(<div class="leave-dialog-panel">)~"
      R"~(<p class="eyebrow">Git warning</p>)~"
      R"~(<h2 id="private-env-warning-title">http-client.private.env.json is not ignored</h2>)~"
      R"~(<p>This project does not ignore <code>http-client.private.env.json</code>, where secret values )~"
      R"~(are kept. It is highly recommended to have it in your <code>.gitignore</code> file so that )~"
      R"~(secrets stay out of git.</p>)~"
      R"~(<div class="leave-dialog-actions">)~"
      R"~(<button type="button" onclick="confirmPrivateEnvWarning()">{{confirm}}</button>)~"
      R"~(<button type="button" class="button-secondary" data-dialog-cancel onclick="cancelPrivateEnvWarning()">Go back</button>)~"
      R"~(</div></div></div>)~",
      {{"confirm", confirm_label}});
}

void show_private_env_warning(std::string_view why) {
  set_attribute_of(warning, "data-purpose", why);
  remove_attribute_of(warning, "hidden");
}

void check_private_env_ignored(const std::string& path, std::function<void(bool ignored)> then,
                               std::function<void(const std::string&)> show_failure) {
  run_host_call<bool>({
      .command = "check_private_env_gitignore",
      .texts = {.prepare = "Could not prepare project folder: ",
                .call = "",
                .read = "Could not read .gitignore check result: "},
      .prepare = arguments_of(text_object({{"path", path}})),
      .read = &read_boolean,
      .show_failure = std::move(show_failure),
      .succeed = std::move(then),
  });
}

void check_private_env_at_risk(const std::string& path, std::function<void(bool safe)> then,
                               std::function<void(const std::string&)> show_failure) {
  run_host_call<ProjectEnvironments>({
      .command = "load_environments",
      .texts = {.prepare = "", .call = "", .read = ""},
      .prepare = arguments_of(text_object({{"projectPath", path}})),
      .read = &read_project_environments,
      // Files that cannot be read are reported when the project is opened; adding it goes on.
      .show_failure = [then](const std::string&) { then(true); },
      .succeed =
          [path, then, show_failure](ProjectEnvironments environments) {
            if (!holds_secret(environments)) {
              then(true);
              return;
            }
            check_private_env_ignored(path, then, show_failure);
          },
  });
}

void confirm_private_env_warning() {
  if (purpose() == "save-environments") {
    set_attribute_of(warning, "hidden", "");
    save_environments_anyway();
    return;
  }
  std::optional<std::string> path = get_attribute_of(warning, "data-project-path");
  if (!path) return;
  add_checked_project(*path, start_new_request());
}

void cancel_private_env_warning() {
  set_attribute_of(warning, "hidden", "");
  if (purpose() == "add-project") show_project_folder_dialog(start_new_request());
}

}  // namespace tarnwick::ui
