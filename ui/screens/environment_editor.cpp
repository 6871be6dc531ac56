// The environment editor: a dialog of the page, opened from the picker. One tab per
// environment, the values every environment shares first; rows of name, value and a
// "Secret" switch. The form is the working copy: every change reads the whole form,
// changes it and draws it again, like the editor's header rows.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/text/trim.h"
#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/environments.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view dialog = "#environment-dialog";
constexpr std::string_view editor = "#environment-editor";
constexpr std::string_view dialog_error = "#environment-dialog-error";
constexpr std::string_view conflicts = "#environment-conflicts";
constexpr std::string_view shared_name = "$shared";
constexpr std::string_view public_file = "http-client.env.json";
constexpr std::string_view private_file = "http-client.private.env.json";

struct EditorRow {
  std::string name;
  std::string value;
  bool secret = false;
  bool revealed = false;
};

struct EditorEnvironment {
  std::string name;
  std::string previous;  // its name when loaded; "" for one added in this dialog
  std::vector<EditorRow> rows;
};

// The form: panel 0 holds the values every environment shares, then one per environment.
struct EditorForm {
  std::vector<EditorEnvironment> environments;
  std::size_t shown = 0;
};

// The answer the dialog was drawn from: its entries that are not texts are shown, never
// edited, and it tells whether the project held a secret before this save.
ProjectEnvironments& drawn_from() {
  static ProjectEnvironments environments;
  return environments;
}

std::string number(std::size_t value) { return std::to_string(value); }

std::string field_id(std::string_view prefix, std::size_t environment, std::size_t row) {
  return std::string(prefix) + number(environment) + "-" + number(row);
}

// ---- drawing ----

Markup row_markup(std::size_t environment, std::size_t position, const EditorRow& row) {
  const bool masked = row.secret && !row.revealed;
  return fill_markup(
      R"~(<div id="variable-row-{{e}}-{{r}}" class="variable-row" data-revealed="{{revealed}}">)~"
      R"~(<div class="variable-field"><label for="variable-name-input-{{e}}-{{r}}">Name</label>)~"
      R"~(<input id="variable-name-input-{{e}}-{{r}}" type="text" value="{{name}}" spellcheck="false" )~"
      R"~(autocomplete="off" oninput="updateEnvironmentEditor()"></div>)~"
      R"~(<div class="variable-field"><label for="variable-value-input-{{e}}-{{r}}">Value</label>)~"
      R"~(<div class="variable-value-field">)~"
      R"~(<input id="variable-value-input-{{e}}-{{r}}" type="{{type}}" value="{{value}}" spellcheck="false" )~"
      R"~(autocomplete="off" oninput="updateEnvironmentEditor()">)~"
      R"~(<button type="button" id="variable-reveal-{{e}}-{{r}}" class="button-secondary variable-reveal" )~"
      R"~(aria-pressed="{{revealed}}" onclick="revealVariable({{e}}, {{r}})"{{reveal_hidden}}>{{reveal}}</button>)~"
      R"~(</div></div>)~"
      R"~(<label class="variable-secret-switch"><input id="variable-secret-input-{{e}}-{{r}}" type="checkbox" role="switch")~"
      R"~({{checked}} onchange="updateEnvironmentEditor()"><span>Secret</span></label>)~"
      R"~(<button type="button" class="button-danger" onclick="removeVariable({{e}}, {{r}})">Remove</button>)~"
      R"~(</div>)~",
      {{"e", number(environment)},
       {"r", number(position)},
       {"name", row.name},
       {"value", row.value},
       {"type", masked ? "password" : "text"},
       {"revealed", row.revealed ? "true" : "false"},
       {"reveal", row.revealed ? "Hide" : "Show"},
       {"reveal_hidden", row.secret ? Markup() : fill_markup(" hidden")},
       {"checked", row.secret ? fill_markup(" checked") : Markup()}});
}

const Environment* drawn_environment(std::string_view previous, bool shared) {
  const ProjectEnvironments& base = drawn_from();
  if (shared) return &base.shared;
  if (previous.empty()) return nullptr;
  for (const Environment& environment : base.environments) {
    if (environment.name == previous) return &environment;
  }
  return nullptr;
}

// Entries whose values are not texts (numbers, objects …): the files keep them as written.
Markup kept_markup(const EditorEnvironment& environment, bool shared) {
  const Environment* loaded = drawn_environment(environment.previous, shared);
  if (!loaded || loaded->kept.empty()) return {};
  Markup names;
  for (const KeptEntry& entry : loaded->kept) {
    if (!names.html().empty()) names += fill_markup(", ");
    names += fill_markup("<code>{{name}}</code>", {{"name", entry.name}});
  }
  return fill_markup(R"~(<p class="environment-kept">Kept as written, not edited here: {{names}}.</p>)~",
                     {{"names", names}});
}

Markup panel_markup(std::size_t position, const EditorEnvironment& environment, bool shown) {
  const bool shared = position == 0;
  Markup rows;
  for (std::size_t at = 0; at < environment.rows.size(); ++at) rows += row_markup(position, at, environment.rows[at]);
  Markup heading =
      shared ? fill_markup(R"~(<p class="environment-note">Values every environment uses unless it sets its own.</p>)~")
             : fill_markup(
                   R"~(<div class="field"><label for="environment-name-input-{{e}}">Environment name</label>)~"
                   R"~(<div class="environment-name-row">)~"
                   R"~(<input id="environment-name-input-{{e}}" type="text" value="{{name}}" spellcheck="false" )~"
                   R"~(autocomplete="off" oninput="updateEnvironmentEditor()">)~"
                   R"~(<button type="button" class="button-danger" onclick="deleteEnvironment({{e}})">)~"
                   R"~(Delete environment</button></div></div>)~",
                   {{"e", number(position)}, {"name", environment.name}});
  return fill_markup(
      R"~(<section id="environment-panel-{{e}}" class="environment-panel" role="tabpanel" )~"
      R"~(aria-labelledby="environment-tab-{{e}}" data-previous="{{previous}}"{{hidden}}>)~"
      R"~({{heading}}<div id="variable-list-{{e}}" class="variable-list">{{rows}}</div>{{kept}})~"
      R"~(<button type="button" class="button-secondary" onclick="addVariable({{e}})">Add variable</button>)~"
      R"~(</section>)~",
      {{"e", number(position)},
       {"previous", environment.previous},
       {"hidden", shown ? Markup() : fill_markup(" hidden")},
       {"heading", heading},
       {"rows", rows},
       {"kept", kept_markup(environment, shared)}});
}

std::string tab_label(std::size_t position, const EditorEnvironment& environment) {
  if (position == 0) return "All environments";
  std::string_view name = text::trim_white_space(environment.name);
  return name.empty() ? "Unnamed" : std::string(name);
}

void draw_form(const EditorForm& form) {
  std::optional<val> element = find_single_element(editor);
  if (!element) return;
  Markup tabs;
  Markup panels;
  for (std::size_t at = 0; at < form.environments.size(); ++at) {
    const bool shown = at == form.shown;
    tabs += fill_markup(
        R"~(<button type="button" role="tab" id="environment-tab-{{e}}" class="environment-tab" )~"
        R"~(aria-selected="{{selected}}" aria-controls="environment-panel-{{e}}" )~"
        R"~(onclick="showEnvironmentPanel({{e}})">{{label}}</button>)~",
        {{"e", number(at)}, {"selected", shown ? "true" : "false"}, {"label", tab_label(at, form.environments[at])}});
    panels += panel_markup(at, form.environments[at], shown);
  }
  set_element_inner_html(
      *element,
      fill_markup(R"~(<div class="environment-tabs" role="tablist" aria-label="Environments">{{tabs}})~"
                  R"~(<button type="button" class="button-secondary environment-add" onclick="addEnvironment()">)~"
                  R"~(Add environment</button></div><div class="environment-panels">{{panels}}</div>)~",
                  {{"tabs", tabs}, {"panels", panels}}));
  set_element_attribute(*element, "data-shown", number(form.shown));
}

// ---- reading ----

bool checked(const std::string& selector) {
  std::optional<val> box = find_single_element(selector);
  return box && (*box)["checked"].as<bool>();
}

unsigned count_of(const std::string& selector) {
  return val::global("document").call<val>("querySelectorAll", page_text(selector))["length"].as<unsigned>();
}

EditorForm read_form() {
  EditorForm form;
  unsigned panels = count_of(std::string(editor) + " .environment-panel");
  for (std::size_t at = 0; at < panels; ++at) {
    EditorEnvironment environment;
    std::string panel = "#environment-panel-" + number(at);
    environment.previous = get_attribute_of(panel, "data-previous").value_or("");
    environment.name = at == 0 ? std::string(shared_name) : read_field_value("#environment-name-input-" + number(at));
    unsigned rows = count_of("#variable-list-" + number(at) + " .variable-row");
    for (std::size_t row = 0; row < rows; ++row) {
      EditorRow value;
      value.name = read_field_value("#" + field_id("variable-name-input-", at, row));
      value.value = read_field_value("#" + field_id("variable-value-input-", at, row));
      value.secret = checked("#" + field_id("variable-secret-input-", at, row));
      value.revealed = get_attribute_of("#" + field_id("variable-row-", at, row), "data-revealed") == "true";
      environment.rows.push_back(std::move(value));
    }
    form.environments.push_back(std::move(environment));
  }
  std::string shown = get_attribute_of(editor, "data-shown").value_or("0");
  form.shown = std::min<std::size_t>(std::strtoul(shown.c_str(), nullptr, 10), panels == 0 ? 0 : panels - 1);
  return form;
}

EditorForm form_from(const ProjectEnvironments& environments) {
  EditorForm form;
  auto rows_of = [](const Environment& environment) {
    std::vector<EditorRow> rows;
    for (const EnvironmentVariable& variable : environment.variables) {
      rows.push_back(EditorRow{variable.name, variable.value, variable.secret, false});
    }
    return rows;
  };
  form.environments.push_back(EditorEnvironment{std::string(shared_name), std::string(shared_name),
                                                rows_of(environments.shared)});
  for (const Environment& environment : environments.environments) {
    form.environments.push_back(EditorEnvironment{environment.name, environment.name, rows_of(environment)});
  }
  // The environment in use is the one most likely to be edited.
  form.shown = form.environments.size() > 1 ? 1 : 0;
  const std::string selected = selected_environment();
  for (std::size_t at = 1; at < form.environments.size(); ++at) {
    if (form.environments[at].name == selected) form.shown = at;
  }
  return form;
}

// ---- the warnings and the error line ----

void show_dialog_error(const std::string& text) {
  set_text_of(dialog_error, text);
  if (text.empty()) {
    set_attribute_of(dialog_error, "hidden", "");
  } else {
    remove_attribute_of(dialog_error, "hidden");
  }
}

bool is_blank_row(const EditorRow& row) {
  return text::trim_white_space(row.name).empty() && row.value.empty();
}

// Names given both as a shared value and as a secret in one environment: the files then
// hold the name twice, and the value of http-client.env.json is the one used.
std::vector<std::string> conflict_texts(const EditorForm& form) {
  std::vector<std::string> texts;
  for (std::size_t at = 0; at < form.environments.size(); ++at) {
    const EditorEnvironment& environment = form.environments[at];
    std::vector<std::string> named;
    for (const EditorRow& row : environment.rows) {
      std::string name(text::trim_white_space(row.name));
      if (name.empty() || !row.secret) continue;
      bool in_public = std::any_of(environment.rows.begin(), environment.rows.end(), [&](const EditorRow& other) {
        return !other.secret && text::trim_white_space(other.name) == name;
      });
      if (in_public && std::find(named.begin(), named.end(), name) == named.end()) named.push_back(name);
    }
    std::string where = at == 0 ? "for all environments" : "in environment \"" + std::string(text::trim_white_space(environment.name)) + "\"";
    for (const std::string& name : named) {
      texts.push_back("\"" + name + "\" is defined in both " + std::string(public_file) + " and " +
                      std::string(private_file) + " " + where + "; the value in " + std::string(public_file) +
                      " is used.");
    }
  }
  return texts;
}

void show_conflicts(const EditorForm& form) {
  std::optional<val> element = find_single_element(conflicts);
  if (!element) return;
  Markup items;
  for (const std::string& text : conflict_texts(form)) items += fill_markup("<li>{{text}}</li>", {{"text", text}});
  set_element_inner_html(*element, items.html().empty() ? Markup() : fill_markup("<ul>{{items}}</ul>", {{"items", items}}));
  if (items.html().empty()) {
    set_element_attribute(*element, "hidden", "");
  } else {
    remove_element_attribute(*element, "hidden");
  }
}

void redraw(const EditorForm& form) {
  draw_form(form);
  show_conflicts(form);
}

// ---- saving ----

// The page's own checks, before the host's: a row that would be dropped or named by
// nothing is reported here with the environment it belongs to.
std::optional<std::string> form_problem(const EditorForm& form) {
  for (std::size_t at = 1; at < form.environments.size(); ++at) {
    if (text::trim_white_space(form.environments[at].name).empty()) return "Enter a name for every environment.";
  }
  for (const EditorEnvironment& environment : form.environments) {
    for (std::size_t row = 0; row < environment.rows.size(); ++row) {
      const EditorRow& value = environment.rows[row];
      if (!is_blank_row(value) && text::trim_white_space(value.name).empty()) {
        std::string where = environment.name == shared_name
                                ? std::string("shared by all environments")
                                : "of environment \"" + std::string(text::trim_white_space(environment.name)) + "\"";
        return "Variable " + number(row + 1) + " " + where + " needs a name.";
      }
    }
  }
  return std::nullopt;
}

std::vector<EnvironmentVariable> variables_of(const EditorEnvironment& environment) {
  std::vector<EnvironmentVariable> variables;
  for (const EditorRow& row : environment.rows) {
    if (is_blank_row(row)) continue;
    // Values are kept exactly as typed; a blank at either end can matter to a server.
    variables.push_back(EnvironmentVariable{std::string(text::trim_white_space(row.name)), row.value, row.secret});
  }
  return variables;
}

bool form_holds_secret(const EditorForm& form) {
  for (const EditorEnvironment& environment : form.environments) {
    for (const EditorRow& row : environment.rows) {
      if (row.secret && !is_blank_row(row)) return true;
    }
  }
  return false;
}

// After a save the picker follows a renamed environment, and falls back to none when the
// one in use was deleted.
void follow_selection(const EditorForm& saved, const std::string& selected) {
  if (selected.empty()) return;
  std::string target;
  for (std::size_t at = 1; at < saved.environments.size(); ++at) {
    if (saved.environments[at].previous == selected) target = text::trim_white_space(saved.environments[at].name);
  }
  if (selected_environment() != target) choose_environment(target);
}

void send_save(const std::string& project_path, const EditorForm& form) {
  val arguments = text_object({{"projectPath", project_path}});
  arguments.set("shared", environment_variables_value(variables_of(form.environments[0])));
  val environments = val::array();
  for (std::size_t at = 1; at < form.environments.size(); ++at) {
    val environment = text_object({{"name", text::trim_white_space(form.environments[at].name)},
                                   {"previous", form.environments[at].previous}});
    environment.set("variables", environment_variables_value(variables_of(form.environments[at])));
    environments.call<void>("push", environment);
  }
  arguments.set("environments", environments);
  show_dialog_error("");
  run_host_call<ProjectEnvironments>({
      .command = "save_environments",
      .texts = {.prepare = "Could not prepare environments: ", .call = "", .read = "Could not read environments: "},
      .prepare = arguments_of(arguments),
      .read = &read_project_environments,
      .show_failure = &show_dialog_error,
      .succeed =
          [project_path, form](ProjectEnvironments saved) {
            const std::string selected = selected_environment();
            accept_environments(project_path, std::move(saved));
            follow_selection(form, selected);
            set_attribute_of(dialog, "hidden", "");
          },
  });
}

}  // namespace

Markup environment_dialogs_markup() {
  return fill_markup(
      R"~(<div id="environment-dialog" class="leave-dialog" role="dialog" aria-modal="true" )~"
      R"~(aria-labelledby="environment-dialog-title" hidden>)~"
      R"~(<div class="leave-dialog-panel environment-dialog-panel">)~"
      R"~(<p class="eyebrow">Environments</p>)~"
      R"~(<h2 id="environment-dialog-title">Edit environments</h2>)~"
      R"~(<p>Values are saved in <code>http-client.env.json</code>, secret values in )~"
      R"~(<code>http-client.private.env.json</code>, which belongs out of git.</p>)~"
      R"~(<div id="environment-editor" class="environment-editor" data-shown="0"></div>)~"
      R"~(<div id="environment-conflicts" class="environment-conflicts" role="status" hidden></div>)~"
      R"~(<p id="environment-dialog-error" class="request-status request-status-failed" role="alert" hidden></p>)~"
      R"~(<div class="leave-dialog-actions">)~"
      R"~(<button type="button" onclick="saveEnvironments()">Save environments</button>)~"
      R"~(<button type="button" class="button-secondary" data-dialog-cancel onclick="hideEnvironmentEditor()">Cancel</button>)~"
      R"~(</div></div></div>{{warning}})~",
      {{"warning", private_env_warning_markup("Save anyway")}});
}

void show_environment_editor() {
  std::string project_path = open_project_path();
  if (project_path.empty() || !find_single_element(dialog)) return;
  show_dialog_error("");
  set_text_of(editor, "Loading environments...");
  set_attribute_of(conflicts, "hidden", "");
  remove_attribute_of(dialog, "hidden");
  // Drawn from the files as they are now: another tool may have changed them.
  run_host_call<ProjectEnvironments>({
      .command = "load_environments",
      .texts = {.prepare = "Could not prepare environments: ", .call = "", .read = "Could not read environments: "},
      .prepare = arguments_of(text_object({{"projectPath", project_path}})),
      .read = &read_project_environments,
      .show_failure =
          [](const std::string& text) {
            set_text_of(editor, "");
            show_dialog_error(text);
          },
      .succeed =
          [project_path](ProjectEnvironments environments) {
            drawn_from() = environments;
            EditorForm form = form_from(environments);
            accept_environments(project_path, std::move(environments));
            redraw(form);
          },
  });
}

void hide_environment_editor() { set_attribute_of(dialog, "hidden", ""); }

void add_environment() {
  EditorForm form = read_form();
  if (form.environments.empty()) return;  // still loading, or the files could not be read
  form.environments.push_back(EditorEnvironment{"", "", {EditorRow{}}});
  form.shown = form.environments.size() - 1;
  redraw(form);
  if (std::optional<val> name = find_single_element("#environment-name-input-" + number(form.shown))) {
    name->call<void>("focus");
  }
}

void show_environment_panel(std::uint32_t position) {
  EditorForm form = read_form();
  if (position >= form.environments.size()) return;
  form.shown = position;
  redraw(form);
}

void delete_environment(std::uint32_t position) {
  EditorForm form = read_form();
  if (position == 0 || position >= form.environments.size()) return;
  form.environments.erase(form.environments.begin() + static_cast<std::ptrdiff_t>(position));
  form.shown = std::min<std::size_t>(position, form.environments.size() - 1);
  redraw(form);
}

void add_variable(std::uint32_t environment) {
  EditorForm form = read_form();
  if (environment >= form.environments.size()) return;
  form.environments[environment].rows.push_back(EditorRow{});
  redraw(form);
  std::size_t row = form.environments[environment].rows.size() - 1;
  if (std::optional<val> name = find_single_element("#" + field_id("variable-name-input-", environment, row))) {
    name->call<void>("focus");
  }
}

void remove_variable(std::uint32_t environment, std::uint32_t row) {
  EditorForm form = read_form();
  if (environment >= form.environments.size() || row >= form.environments[environment].rows.size()) return;
  auto& rows = form.environments[environment].rows;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
  redraw(form);
}

void reveal_variable(std::uint32_t environment, std::uint32_t row) {
  EditorForm form = read_form();
  if (environment >= form.environments.size() || row >= form.environments[environment].rows.size()) return;
  EditorRow& value = form.environments[environment].rows[row];
  value.revealed = !value.revealed;
  redraw(form);
}

void update_environment_editor() {
  // Only what typing changes: the tab names, the masking and the warnings; the fields keep
  // the caret.
  EditorForm form = read_form();
  for (std::size_t at = 0; at < form.environments.size(); ++at) {
    set_text_of("#environment-tab-" + number(at), tab_label(at, form.environments[at]));
    for (std::size_t row = 0; row < form.environments[at].rows.size(); ++row) {
      const EditorRow& value = form.environments[at].rows[row];
      set_attribute_of("#" + field_id("variable-value-input-", at, row), "type",
                       value.secret && !value.revealed ? "password" : "text");
      std::string reveal = "#" + field_id("variable-reveal-", at, row);
      if (value.secret) {
        remove_attribute_of(reveal, "hidden");
      } else {
        set_attribute_of(reveal, "hidden", "");
      }
    }
  }
  show_conflicts(form);
}

void save_environments() {
  std::string project_path = open_project_path();
  EditorForm form = read_form();
  if (project_path.empty() || form.environments.empty()) return;
  if (std::optional<std::string> problem = form_problem(form)) {
    show_dialog_error(*problem);
    return;
  }
  if (!form_holds_secret(form) || holds_secret(drawn_from())) {
    send_save(project_path, form);
    return;
  }
  // The first secret of the project: warn first when git would take the private file.
  check_private_env_ignored(
      project_path,
      [project_path, form](bool ignored) {
        if (ignored) {
          send_save(project_path, form);
          return;
        }
        show_private_env_warning("save-environments");
      },
      &show_dialog_error);
}

void save_environments_anyway() {
  std::string project_path = open_project_path();
  EditorForm form = read_form();
  if (project_path.empty() || form.environments.empty()) return;
  send_save(project_path, form);
}

}  // namespace tarnwick::ui
