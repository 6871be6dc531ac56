#include "common/text/multipart_description.h"

#include "common/text/ascii_case.h"
#include "common/text/trim.h"

namespace tarnwick::text {
namespace {

void append_escaped(std::string& out, std::string_view text, bool is_name) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '=':
        if (is_name) out += '\\';
        out += '=';
        break;
      default: out += c;
    }
  }
}

// Undoes append_escaped up to the first unescaped '=' when `stop_at_equals`; `at` is left on
// that '=' (or at the end).
std::string unescape(std::string_view line, std::size_t& at, bool stop_at_equals) {
  std::string out;
  while (at < line.size()) {
    char c = line[at];
    if (c == '=' && stop_at_equals) break;
    ++at;
    if (c != '\\' || at == line.size()) {
      out += c;
      continue;
    }
    char escaped = line[at++];
    if (escaped == 'n') {
      out += '\n';
    } else if (escaped == 'r') {
      out += '\r';
    } else {
      out += escaped;
    }
  }
  return out;
}

}  // namespace

std::vector<FormPart> read_form_parts(std::string_view description) {
  std::vector<FormPart> parts;
  std::size_t start = 0;
  while (start <= description.size()) {
    std::size_t end = description.find('\n', start);
    if (end == std::string_view::npos) end = description.size();
    std::string_view line = description.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    FormPart part;
    std::size_t at = 0;
    part.name = unescape(line, at, true);
    if (at < line.size()) ++at;  // the '='
    part.is_file = at < line.size() && line[at] == '@';
    if (part.is_file) ++at;
    part.value = unescape(line, at, false);
    parts.push_back(std::move(part));
  }
  return parts;
}

std::string write_form_parts(const std::vector<FormPart>& parts) {
  std::string out;
  for (const FormPart& part : parts) {
    if (!out.empty()) out += '\n';
    append_escaped(out, part.name, true);
    out += '=';
    if (part.is_file) {
      out += '@';
    } else if (!part.value.empty() && part.value.front() == '@') {
      out += '\\';
    }
    append_escaped(out, part.value, false);
  }
  return out;
}



bool is_multipart_form(const std::vector<RequestHeader>& headers) {
  const RequestHeader* content_type = nullptr;
  for (const RequestHeader& row : headers) {
    if (row.enabled && equals_ignoring_ascii_case(row.key, "content-type")) content_type = &row;
  }
  return content_type != nullptr && equals_ignoring_ascii_case(trim_white_space(content_type->value), "multipart/form-data");
}

}  // namespace tarnwick::text
