// Before a save: a header row that holds a secret's value in the clear is offered the
// reference {{name}} instead, so the value stays in the private environment file and out
// of headers.json.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/runtime/page_helpers.h"
#include "ui/screens/editor.h"
#include "ui/screens/environments.h"

namespace tarnwick::ui {
namespace {

constexpr std::string_view dialog = "#secret-reference-dialog";

// Shorter secrets are only offered for a whole value: inside a longer one they match too
// easily by chance.
constexpr std::size_t shortest_secret_inside_a_value = 6;

struct Secret {
  std::string name;
  std::string value;
};

// The secrets of the environment in use; with none in use, those of every environment.
std::vector<Secret> known_secrets() {
  std::vector<Secret> secrets;
  auto add = [&secrets](const std::string& name, const std::string& value) {
    if (value.empty()) return;
    bool known = std::any_of(secrets.begin(), secrets.end(), [&](const Secret& secret) { return secret.value == value; });
    if (!known) secrets.push_back(Secret{name, value});
  };
  for (const auto& [name, variable] : selected_variables()) {
    if (variable.secret) add(name, variable.value);
  }
  if (const ProjectEnvironments* environments = loaded_environments(); environments && selected_environment().empty()) {
    auto add_all = [&add](const Environment& environment) {
      for (const EnvironmentVariable& variable : environment.variables) {
        if (variable.secret) add(variable.name, variable.value);
      }
    };
    add_all(environments->shared);
    for (const Environment& environment : environments->environments) add_all(environment);
  }
  // The longest first, so that a secret holding a shorter one is replaced whole.
  std::sort(secrets.begin(), secrets.end(),
            [](const Secret& a, const Secret& b) { return a.value.size() > b.value.size(); });
  return secrets;
}

struct Replacement {
  std::size_t row = 0;
  std::string value;                // the row's value with references in place of secrets
  std::vector<std::string> names;   // the secrets it held
};

std::optional<Replacement> replacement_for(std::size_t row, const std::string& value, const std::vector<Secret>& secrets) {
  Replacement replacement{row, value, {}};
  for (const Secret& secret : secrets) {
    const bool whole = replacement.value == secret.value;
    if (!whole && secret.value.size() < shortest_secret_inside_a_value) continue;
    std::size_t at = replacement.value.find(secret.value);
    if (at == std::string::npos) continue;
    const std::string reference = "{{" + secret.name + "}}";
    for (; at != std::string::npos; at = replacement.value.find(secret.value, at + reference.size())) {
      replacement.value.replace(at, secret.value.size(), reference);
    }
    replacement.names.push_back(secret.name);
  }
  if (replacement.names.empty()) return std::nullopt;
  return replacement;
}

std::vector<Replacement> replacements() {
  std::vector<Secret> secrets = known_secrets();
  std::vector<Replacement> found;
  if (secrets.empty()) return found;
  std::vector<RequestHeader> rows = read_header_rows();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (auto replacement = replacement_for(row, rows[row].value, secrets)) found.push_back(std::move(*replacement));
  }
  return found;
}

std::string offer_text(const std::vector<Replacement>& found) {
  std::vector<RequestHeader> rows = read_header_rows();
  std::string names;
  std::string headers;
  for (const Replacement& replacement : found) {
    if (!headers.empty()) headers += ", ";
    headers += "\"" + rows[replacement.row].key + "\"";
    for (const std::string& name : replacement.names) {
      std::string reference = "{{" + name + "}}";
      if (names.find(reference) != std::string::npos) continue;
      if (!names.empty()) names += ", ";
      names += reference;
    }
  }
  return (found.size() == 1 ? "Header " : "Headers ") + headers + (found.size() == 1 ? " holds" : " hold") +
         " the value of the secret " + names + ". Save the reference instead, so that the value stays in " +
         "http-client.private.env.json and out of headers.json?";
}

bool leave_after_save() { return get_attribute_of(dialog, "data-leave-after-save") == "true"; }

}  // namespace

Markup secret_reference_dialog_markup() {
  return fill_markup(
      R"~(<div id="secret-reference-dialog" class="leave-dialog" role="dialog" aria-modal="true" )~"
      R"~(aria-labelledby="secret-reference-title" hidden>)~"
      R"~(<div class="leave-dialog-panel">)~"
      R"~(<p class="eyebrow">Secret in a header</p>)~"
      R"~(<h2 id="secret-reference-title">Save a reference to the secret?</h2>)~"
      R"~(<p id="secret-reference-text"></p>)~"
      R"~(<div class="leave-dialog-actions">)~"
      R"~(<button type="button" onclick="useSecretReferences()">Save the reference</button>)~"
      R"~(<button type="button" class="button-secondary" onclick="saveSecretValues()">Save the value</button>)~"
      R"~(<button type="button" class="button-secondary" data-dialog-cancel onclick="hideSecretReferenceDialog()">)~"
      R"~(Keep editing</button>)~"
      R"~(</div></div></div>)~");
}

bool offer_secret_references(bool leave_after_save) {
  std::vector<Replacement> found = replacements();
  if (found.empty() || !find_single_element(dialog)) return false;
  set_text_of("#secret-reference-text", offer_text(found));
  set_attribute_of(dialog, "data-leave-after-save", leave_after_save ? "true" : "false");
  remove_attribute_of(dialog, "hidden");
  return true;
}

void use_secret_references() {
  set_attribute_of(dialog, "hidden", "");
  for (const Replacement& replacement : replacements()) {
    set_value_of("#header-value-input-" + std::to_string(replacement.row), replacement.value);
  }
  set_editor_dirty(true);
  save_request_flow(leave_after_save(), false);
}

void hide_secret_reference_dialog() { set_attribute_of(dialog, "hidden", ""); }

void save_secret_values() {
  set_attribute_of(dialog, "hidden", "");
  save_request_flow(leave_after_save(), false);
}

}  // namespace tarnwick::ui
