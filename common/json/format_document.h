#pragma once
// A JSON request body checked and laid out as the user wrote it: member order, repeated
// keys, numbers and string escapes are kept; only the white space changes (two blanks per
// level, as the files the host keeps).

#include <string>
#include <string_view>

#include "common/result.h"

namespace tarnwick::json {

// The reader's failure ("expected `:` at line 2 column 7"), or success.
Status check_document(std::string_view text);

// The laid-out text, or the reader's failure.
Result<std::string> format_document(std::string_view text);

}  // namespace tarnwick::json
