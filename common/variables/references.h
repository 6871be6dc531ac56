#pragma once
// Where a text refers to a variable: `{{name}}`, blanks allowed inside the braces, a name of
// ASCII letters, digits, `_`, `-` and `.`, led by `$` for a dynamic value. Anything else
// between braces, and braces without their pair, is plain text. The resolver, the page's
// preview, completion and hover all read texts through this one scanner.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick::variables {

struct Reference {
  std::size_t begin = 0;  // the first '{'
  std::size_t end = 0;    // just past the last '}'
  std::string_view name;  // without blanks, "$" included for a dynamic value; views into the text
  bool dynamic = false;
};

bool is_variable_name(std::string_view name);

// The reference that starts at `at`, where the text holds "{{"; nullopt when what follows
// is not a whole reference.
std::optional<Reference> reference_at(std::string_view text, std::size_t at);

// Where the next "{{" at or after `at` starts. memchr finds the braces: a body of megabytes
// is scanned at memory speed, in the page as on the host.
std::size_t find_double_brace(std::string_view text, std::size_t at);

// Calls visit(const Reference&) for each reference in order, until it returns false. One
// pass: after a "{{" that starts no reference the scan goes on from its second brace, so
// `{{{name}}}` is "{", a reference, "}".
template <class Visit>
void for_each_reference(std::string_view text, Visit&& visit) {
  std::size_t at = 0;
  while (true) {
    const std::size_t open = find_double_brace(text, at);
    if (open == std::string_view::npos) return;
    if (auto reference = reference_at(text, open)) {
      if (!visit(*reference)) return;
      at = reference->end;
    } else {
      at = open + 1;
    }
  }
}

std::vector<Reference> find_references(std::string_view text);

}  // namespace tarnwick::variables
