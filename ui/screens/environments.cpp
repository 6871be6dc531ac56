// The environment picker and what the page knows of the open project's environments.

#include "ui/screens/environments.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view picker_select = "#environment-select";
constexpr std::string_view picker_error = "#environment-error";

struct EnvironmentSession {
  std::string project_path;
  std::optional<ProjectEnvironments> environments;
  std::string selected;
};

EnvironmentSession& session() {
  static EnvironmentSession current;
  return current;
}

// The session of the open project; a project opened since is started afresh.
EnvironmentSession& session_of_open_project() {
  EnvironmentSession& current = session();
  std::string path = open_project_path();
  if (current.project_path != path) current = EnvironmentSession{path, std::nullopt, ""};
  return current;
}

bool offers(const ProjectEnvironments& environments, std::string_view name) {
  return std::find(environments.names.begin(), environments.names.end(), name) != environments.names.end();
}

Markup option_markup(std::string_view value, std::string_view label, bool selected) {
  return fill_markup(R"~(<option value="{{value}}"{{selected}}>{{label}}</option>)~",
                     {{"value", value}, {"label", label}, {"selected", selected ? fill_markup(" selected") : Markup()}});
}

void draw_picker() {
  std::optional<val> select = first_element(picker_select);
  if (!select) return;
  const EnvironmentSession& current = session_of_open_project();
  Markup options = option_markup("", "No environment", current.selected.empty());
  if (current.environments) {
    for (const std::string& name : current.environments->names) {
      options += option_markup(name, name, name == current.selected);
    }
    if (!current.environments->names.empty()) {
      options += fill_markup(R"~(<option disabled>──────────</option>)~");
    }
  }
  options += fill_markup(R"~(<option value="" data-edit="true">Edit environments…</option>)~");
  set_element_inner_html(*select, options);
  // The parser's choice of option does not follow a later "selected" on its own.
  select->set("value", page_text(current.selected));
}

void show_picker_error(const std::string& text) {
  std::optional<val> line = first_element(picker_error);
  if (!line) return;
  line->set("textContent", page_text(text));
  if (text.empty()) {
    set_element_attribute(*line, "hidden", "");
  } else {
    remove_element_attribute(*line, "hidden");
  }
}

}  // namespace

Markup environment_picker_markup() {
  return fill_markup(
      R"~(<div class="environment-picker">)~"
      R"~(<label for="environment-select">Environment</label>)~"
      R"~(<select id="environment-select" onchange="selectEnvironment()">)~"
      R"~(<option value="" selected>No environment</option>)~"
      R"~(<option value="" data-edit="true">Edit environments…</option>)~"
      R"~(</select>)~"
      R"~(<p id="environment-error" class="environment-error" role="alert" hidden></p>)~"
      R"~(</div>)~");
}

void load_environments() {
  draw_picker();
  std::string project_path = session_of_open_project().project_path;
  if (project_path.empty()) return;
  run_host_call<ProjectEnvironments>({
      .command = "load_environments",
      .texts = {.prepare = "Could not prepare environments: ", .call = "", .read = "Could not read environments: "},
      .prepare = arguments_of(text_object({{"projectPath", project_path}})),
      .read = &read_project_environments,
      // A damaged file is named here; requests still list, open and send without one.
      .show_failure = &show_picker_error,
      .succeed =
          [project_path](ProjectEnvironments environments) {
            accept_environments(project_path, std::move(environments));
            show_picker_error("");
          },
  });
}

const ProjectEnvironments* loaded_environments() {
  const EnvironmentSession& current = session_of_open_project();
  return current.environments ? &*current.environments : nullptr;
}

void accept_environments(const std::string& project_path, ProjectEnvironments environments) {
  EnvironmentSession& current = session_of_open_project();
  if (current.project_path != project_path) return;  // an answer for a project left since
  current.selected = offers(environments, environments.selected) ? environments.selected : "";
  current.environments = std::move(environments);
  draw_picker();
  refresh_variable_previews();
}

bool holds_secret(const ProjectEnvironments& environments) {
  auto in = [](const Environment& environment) {
    return std::any_of(environment.variables.begin(), environment.variables.end(),
                       [](const EnvironmentVariable& variable) { return variable.secret; }) ||
           std::any_of(environment.kept.begin(), environment.kept.end(),
                       [](const KeptEntry& entry) { return entry.secret; });
  };
  return in(environments.shared) || std::any_of(environments.environments.begin(), environments.environments.end(), in);
}

std::string selected_environment() { return session_of_open_project().selected; }

variables::Variables selected_variables() {
  const EnvironmentSession& current = session_of_open_project();
  if (current.selected.empty() || !current.environments) return {};
  return variables::effective_variables(*current.environments, current.selected);
}

void choose_environment(const std::string& name) {
  EnvironmentSession& current = session_of_open_project();
  current.selected = name;
  draw_picker();
  refresh_variable_previews();
  if (current.project_path.empty()) return;
  val arguments = text_object({{"projectPath", current.project_path}, {"environment", name}});
  run_host_call<std::optional<std::string>>({
      .command = "select_environment",
      .texts = {.prepare = "Could not remember the environment: ",
                .call = "Could not remember the environment: ",
                .read = "Could not remember the environment: "},
      .prepare = arguments_of(arguments),
      .read = &read_optional_text,
      .show_failure = &show_picker_error,
      .succeed = [](std::optional<std::string>) { show_picker_error(""); },
  });
}

void select_environment_action() {
  std::optional<val> select = find_single_element(picker_select);
  if (!select) return;
  val chosen = (*select)["selectedOptions"][0];
  if (!chosen.isUndefined() && !chosen.isNull() && get_element_attribute(chosen, "data-edit")) {
    draw_picker();  // the picker goes back to the environment in use
    show_environment_editor();
    return;
  }
  choose_environment((*select)["value"].as<std::string>());
}

}  // namespace tarnwick::ui
