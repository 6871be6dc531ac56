#pragma once
// A multipart form as the request body keeps it: one part a line, written as curl's -F
// arguments are, so that it reads well in the file and in a diff:
//
//   name=value        a text part
//   avatar=@img/a.png a file part: a path relative to the project folder, read at send time
//
// A backslash escapes a line break (\n), a carriage return (\r), a backslash (\\), an '=' in
// a name (\=) and an '@' that begins a text value (\@). Blank lines are skipped.

#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"

namespace tarnwick::text {

struct FormPart {
  std::string name;
  std::string value;     // the text, or the file's path
  bool is_file = false;
  bool operator==(const FormPart&) const = default;
};

std::vector<FormPart> read_form_parts(std::string_view description);
std::string write_form_parts(const std::vector<FormPart>& parts);

// Whether the request's body is such a description: its last enabled Content-Type row is
// exactly "multipart/form-data" (any case, blanks around it allowed). With a boundary of its
// own, the body is a multipart text written by hand and is sent as it stands.
bool is_multipart_form(const std::vector<RequestHeader>& headers);

}  // namespace tarnwick::text
