// The resolved preview under the URL line: the URL as the selected environment makes it,
// each variable's value marked, an undefined one marked as an error, a secret masked. The
// URL line above it keeps the text as typed.

#include <string>

#include "common/text/trim.h"
#include "common/variables/references.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/editor.h"
#include "ui/screens/environments.h"

namespace tarnwick::ui {
namespace {

constexpr std::string_view preview = "#request-url-resolved";

// A name the resolver makes a value for at send time ({{$uuid}} …): resolving the bare
// reference with no variables tells, in the resolver's own words.
bool is_dynamic_value(std::string_view raw) { return variables::resolve(raw, {}, "").ok(); }

Markup reference_markup(std::string_view raw, const variables::Reference& reference,
                        const variables::Variables& values, const std::string& environment) {
  auto found = values.find(reference.name);
  if (found != values.end()) {
    if (found->second.secret) {
      return fill_markup(R"~(<mark class="variable variable-secret" title="{{raw}} (secret)">{{mask}}</mark>)~",
                         {{"raw", raw}, {"mask", variables::secret_mask}});
    }
    return fill_markup(R"~(<mark class="variable variable-value" title="{{raw}}">{{value}}</mark>)~",
                       {{"raw", raw}, {"value", found->second.value}});
  }
  if (reference.dynamic && is_dynamic_value(raw)) {
    return fill_markup(R"~(<mark class="variable variable-dynamic" title="A new value for every send">{{raw}}</mark>)~",
                       {{"raw", raw}});
  }
  return fill_markup(
      R"~(<mark class="variable variable-undefined" title="Not defined in environment &quot;{{environment}}&quot;">)~"
      R"~({{raw}}</mark>)~",
      {{"raw", raw}, {"environment", environment}});
}

// `text` with its references marked; counts them into `references`.
Markup marked_text(std::string_view text, const variables::Variables& values, const std::string& environment,
                   std::size_t& references) {
  Markup marked;
  std::size_t at = 0;
  for (const variables::Reference& reference : variables::find_references(text)) {
    marked += fill_markup("{{text}}", {{"text", text.substr(at, reference.begin - at)}});
    marked += reference_markup(text.substr(reference.begin, reference.end - reference.begin), reference, values,
                               environment);
    at = reference.end;
    ++references;
  }
  marked += fill_markup("{{text}}", {{"text", text.substr(at)}});
  return marked;
}

}  // namespace

void refresh_variable_previews() {
  std::optional<emscripten::val> line = first_element(preview);
  if (!line) return;
  const std::string environment = selected_environment();
  const std::string domain(text::trim_white_space(first_field_value("#domain-input")));
  std::size_t references = 0;
  Markup marked;
  if (!environment.empty() && !domain.empty()) {
    std::string endpoint(text::trim_white_space(first_field_value("#endpoint-input")));
    variables::Variables values = selected_variables();
    marked = fill_markup("{{method}} {{domain}}{{endpoint}}",
                         {{"method", first_field_value("#method-input")},
                          {"domain", marked_text(domain, values, environment, references)},
                          {"endpoint", marked_text(endpoint, values, environment, references)}});
  }
  // Shown only where it says more than the line above: with an environment and a variable.
  if (references == 0) {
    set_element_inner_html(*line, Markup());
    set_element_attribute(*line, "hidden", "");
    return;
  }
  set_element_inner_html(*line, marked);
  remove_element_attribute(*line, "hidden");
}

}  // namespace tarnwick::ui
