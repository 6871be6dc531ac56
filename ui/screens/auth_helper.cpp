// Auth: "None", "Basic", "Bearer token" and "API key" (a header or a query parameter). Each
// is a view of the row or parameter it writes: Basic encodes and decodes the Authorization
// value, Bearer carries the token, an API key is a named header row or query parameter.
// Secrets are shown masked with a button that reveals them, here and in the values of
// header rows whose name says they hold one.

#include <optional>

#include "common/text/base64.h"
#include "common/text/credentials.h"
#include "common/text/ascii_case.h"
#include "common/text/trim.h"
#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/editor.h"
#include "ui/screens/request_helpers.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view type_select = "#auth-type";
constexpr std::string_view panel = "#auth-panel";

struct AuthState {
  std::string type = "none";  // none, basic, bearer, apikey
  std::string first;          // user, token or key name
  std::string second;         // password or key value
  std::string place = "header";  // where an API key goes: header or query
  std::string signature() const { return type + '\n' + first + '\n' + second + '\n' + place; }
};

bool starts_with_word(std::string_view value, std::string_view scheme) {
  return value.size() > scheme.size() && text::ascii_lower(value.substr(0, scheme.size())) == scheme &&
         value[scheme.size()] == ' ';
}

// Names that commonly carry an API key, for a request opened with one already in it.
bool is_api_key_name(std::string_view name) {
  std::string plain = text::ascii_lower(name);
  for (std::string_view known : {"x-api-key", "api-key", "apikey", "x-apikey", "api_key"}) {
    if (plain == known) return true;
  }
  return false;
}

std::string current_type() { return read_field_value(type_select); }
std::string panel_attribute(std::string_view name) { return get_attribute_of(panel, name).value_or(""); }

AuthState inferred_state(const std::vector<RequestHeader>& rows) {
  AuthState state;
  if (std::optional<std::size_t> row = last_enabled_row(rows, "authorization")) {
    std::string value(text::trim_white_space(rows[*row].value));
    if (starts_with_word(value, "basic")) {
      if (std::optional<std::string> decoded = text::base64_decode(text::trim_white_space(value.substr(6)))) {
        std::size_t colon = decoded->find(':');
        state.type = "basic";
        state.first = decoded->substr(0, colon);
        state.second = colon == std::string::npos ? "" : decoded->substr(colon + 1);
        return state;
      }
    }
    if (starts_with_word(value, "bearer")) {
      state.type = "bearer";
      state.first = std::string(text::trim_white_space(value.substr(7)));
      return state;
    }
    return state;
  }
  // The key the user named stays an API key while its row or parameter is there.
  if (current_type() == "apikey") {
    std::string name = panel_attribute("data-key-name");
    std::string place = panel_attribute("data-key-place");
    if (!name.empty() && place == "query") {
      if (std::optional<std::string> value = query_param_value(name)) return AuthState{"apikey", name, *value, "query"};
    }
    if (!name.empty() && place != "query") {
      if (std::optional<std::size_t> row = last_enabled_row(rows, name)) {
        return AuthState{"apikey", name, std::string(text::trim_white_space(rows[*row].value)), "header"};
      }
    }
  }
  for (const RequestHeader& row : rows) {
    if (row.enabled && is_api_key_name(text::trim_white_space(row.key))) {
      return AuthState{"apikey", std::string(text::trim_white_space(row.key)),
                       std::string(text::trim_white_space(row.value)), "header"};
    }
  }
  return state;
}

constexpr MarkupTemplate secret_template =
    R"~(<div class="secret-field"><input id="{{id}}" type="password" value="{{value}}" autocomplete="off" )~"
    R"~(spellcheck="false" oninput="editAuth()">)~"
    R"~(<button type="button" id="{{id}}-reveal" class="button-secondary reveal-secret" aria-pressed="false" )~"
    R"~(aria-label="Show {{what}}" onclick="toggleSecret('{{id}}')">Show</button></div>)~";

Markup secret_input(std::string_view id, std::string_view value, std::string_view what) {
  return fill_markup(secret_template, {{"id", id}, {"value", value}, {"what", what}});
}

Markup panel_markup(const AuthState& state) {
  if (state.type == "basic") {
    return fill_markup(R"~(<div class="auth-fields"><div><label for="auth-user-input">User</label>)~"
                       R"~(<input id="auth-user-input" type="text" value="{{user}}" autocomplete="off" )~"
                       R"~(spellcheck="false" oninput="editAuth()"></div>)~"
                       R"~(<div><label for="auth-password-input">Password</label>{{password}}</div></div>)~"
                       R"~(<p id="auth-basic-note" class="helper-note" hidden>A variable reference inside Basic )~"
                       R"~(credentials is sent as written, not resolved: they are encoded before sending. Keep the )~"
                       R"~(whole Authorization value in a variable instead.</p>)~",
                       {{"user", state.first}, {"password", secret_input("auth-password-input", state.second, "password")}});
  }
  if (state.type == "bearer") {
    return fill_markup(R"~(<div class="auth-fields"><div><label for="auth-token-input">Token</label>{{token}}</div></div>)~",
                       {{"token", secret_input("auth-token-input", state.first, "token")}});
  }
  if (state.type == "apikey") {
    return fill_markup(
        R"~(<div class="auth-fields"><div><label for="auth-key-name-input">Key name</label>)~"
        R"~(<input id="auth-key-name-input" type="text" value="{{name}}" placeholder="X-API-Key" )~"
        R"~(spellcheck="false" oninput="editAuth()"></div>)~"
        R"~(<div><label for="auth-key-value-input">Key value</label>{{value}}</div>)~"
        R"~(<div><label for="auth-key-place">Send as</label><select id="auth-key-place" onchange="editAuth()">)~"
        R"~(<option value="header"{{header}}>Header</option><option value="query"{{query}}>Query parameter</option>)~"
        R"~(</select></div></div>)~",
        {{"name", state.first},
         {"value", secret_input("auth-key-value-input", state.second, "key value")},
         {"header", state.place == "query" ? Markup() : fill_markup(" selected")},
         {"query", state.place == "query" ? fill_markup(" selected") : Markup()}});
  }
  return Markup();
}

void draw_panel(const AuthState& shown, const AuthState& drawn_from) {
  set_inner_html_of(panel, panel_markup(shown));
  set_attribute_of(panel, "data-drawn", drawn_from.signature());
  set_attribute_of(panel, "data-type", shown.type);
  set_attribute_of(panel, "data-key-name", shown.type == "apikey" ? shown.first : "");
  set_attribute_of(panel, "data-key-place", shown.place);
}

// Takes out what an API key of that name and place wrote.
void remove_api_key(std::vector<RequestHeader>& rows, const std::string& name, const std::string& place) {
  if (name.empty()) return;
  if (place == "query") {
    set_query_param(name, std::nullopt);
    return;
  }
  while (std::optional<std::size_t> row = last_enabled_row(rows, name)) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*row));
}

void remove_authorization(std::vector<RequestHeader>& rows) {
  while (std::optional<std::size_t> row = last_enabled_row(rows, "authorization")) {
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*row));
  }
}

void set_row(std::vector<RequestHeader>& rows, std::string_view name, std::string value) {
  if (std::optional<std::size_t> row = last_enabled_row(rows, name)) {
    rows[*row].value = std::move(value);
  } else {
    rows.push_back(RequestHeader{std::string(name), std::move(value), true});
  }
}

// Takes out whatever the type shown wrote, before another type is chosen.
void remove_written(std::vector<RequestHeader>& rows, const std::string& type) {
  if (type == "basic" || type == "bearer") remove_authorization(rows);
  if (type == "apikey") remove_api_key(rows, panel_attribute("data-key-name"), panel_attribute("data-key-place"));
}

void set_revealed(val& input, bool revealed) {
  set_element_attribute(input, "type", revealed ? "text" : "password");
  std::string id = input["id"].as<std::string>();
  if (std::optional<val> button = find_single_element("#" + id + "-reveal")) {
    button->set("textContent", page_text(revealed ? "Hide" : "Show"));
    set_element_attribute(*button, "aria-pressed", revealed ? "true" : "false");
  }
}

}  // namespace

void install_auth(const val& headers_field) {
  insert_before(headers_field,
                fill_markup(R"~(<div id="auth-field" class="field helper-field">)~"
                            R"~(<label for="auth-type">Auth</label>)~"
                            R"~(<select id="auth-type" onchange="changeAuthType()">)~"
                            R"~(<option value="none">None</option><option value="basic">Basic</option>)~"
                            R"~(<option value="bearer">Bearer token</option><option value="apikey">API key</option>)~"
                            R"~(</select><div id="auth-panel"></div></div>)~"));
}

void sync_auth() {
  if (!find_single_element(type_select)) return;
  AuthState state = inferred_state(read_header_rows());
  if (get_attribute_of(panel, "data-drawn") == state.signature()) return;
  set_value_of(type_select, state.type);
  draw_panel(state, state);
}

void change_auth_type() {
  std::string chosen = current_type();
  std::vector<RequestHeader> rows = read_header_rows();
  remove_written(rows, get_attribute_of(panel, "data-type").value_or(""));
  render_header_rows(rows);
  AuthState shown;
  shown.type = chosen;
  set_attribute_of(panel, "data-key-name", "");
  draw_panel(shown, inferred_state(read_header_rows()));
  after_helper_edit();
}

void edit_auth() {
  std::string type = current_type();
  std::vector<RequestHeader> rows = read_header_rows();
  if (type == "basic") {
    std::string user = read_field_value("#auth-user-input");
    std::string password = read_field_value("#auth-password-input");
    // The value is encoded here, so a reference in it could never be resolved at send time.
    show_element("#auth-basic-note", (user + password).find("{{") != std::string::npos);
    if (user.empty() && password.empty()) {
      remove_authorization(rows);
    } else {
      set_row(rows, "Authorization", "Basic " + text::base64_encode(user + ":" + password));
    }
  } else if (type == "bearer") {
    std::string token = read_field_value("#auth-token-input");
    if (token.empty()) {
      remove_authorization(rows);
    } else {
      set_row(rows, "Authorization", "Bearer " + token);
    }
  } else if (type == "apikey") {
    std::string name(text::trim_white_space(read_field_value("#auth-key-name-input")));
    std::string value = read_field_value("#auth-key-value-input");
    std::string place = read_field_value("#auth-key-place") == "query" ? "query" : "header";
    remove_api_key(rows, panel_attribute("data-key-name"), panel_attribute("data-key-place"));
    if (!name.empty() && !value.empty()) {
      if (place == "query") {
        set_query_param(name, value);
      } else {
        set_row(rows, name, value);
      }
    }
    set_attribute_of(panel, "data-key-name", name);
    set_attribute_of(panel, "data-key-place", place);
  }
  render_header_rows(rows);
  set_attribute_of(panel, "data-type", type);
  set_attribute_of(panel, "data-drawn", inferred_state(read_header_rows()).signature());
  after_helper_edit();
}

void toggle_secret(const std::string& input_id) {
  std::optional<val> input = find_single_element("#" + input_id);
  if (!input) return;
  bool revealed = get_element_attribute(*input, "type") == "password";
  if (revealed) {
    set_element_attribute(*input, "data-revealed", "");
  } else {
    remove_element_attribute(*input, "data-revealed");
  }
  set_revealed(*input, revealed);
}

void mask_secret_header_values() {
  std::optional<val> list = find_single_element("#header-list");
  if (!list) return;
  const unsigned count = list->call<val>("querySelectorAll", page_text(".header-row"))["length"].as<unsigned>();
  for (unsigned at = 0; at < count; ++at) {
    const std::string id = "header-value-input-" + std::to_string(at);
    std::optional<val> value = find_single_element("#" + id);
    if (!value) continue;
    bool secret = text::names_a_credential(read_field_value("#header-key-input-" + std::to_string(at)));
    std::optional<val> button = find_single_element("#" + id + "-reveal");
    if (!secret) {
      if (button) button->call<void>("remove");
      if (get_element_attribute(*value, "type") != "text") set_element_attribute(*value, "type", "text");
      continue;
    }
    if (!button) {
      insert_after(*value, fill_markup(R"~(<button type="button" id="{{id}}-reveal" class="button-secondary reveal-secret" )~"
                                       R"~(aria-pressed="false" aria-label="Show header value" )~"
                                       R"~(onclick="toggleSecret('{{id}}')">Show</button>)~",
                                       {{"id", id}}));
    }
    set_revealed(*value, get_element_attribute(*value, "data-revealed").has_value());
  }
}

}  // namespace tarnwick::ui
