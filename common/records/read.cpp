/*
 * Builds the errors that the reading templates in read.h return. A mismatched value is put into
 * words by its JSON type, an offset is chosen for it, and the position is added to the text only
 * when there is a source to count in.
 */
#include "common/records/read.h"

#include "common/json/parse.h"
#include "common/text/hex.h"
#include "common/text/shortest_double.h"

namespace tarnwick::records {
namespace {

using json::Value;

// A string as a developer reads it in an error: quoted, with invisible characters escaped.
std::string quoted_for_error(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\u{";
          if (byte >= 0x10) out += text::kLowerHexDigits[byte >> 4];
          out += text::kLowerHexDigits[byte & 0xF];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string describe_float(double value) {
  std::string text = text::shortest_fixed(value);
  // A text without a point, such as "5", becomes "5.0", so the error cannot be mistaken for one
  // about an integer.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// What a value is, in the words of a type error ("integer `5`", "sequence", …).
std::string describe(const Value& value) {
  // The cases follow the order of the alternatives in Value::data; reordering that variant without
  // changing them would misname values.
  switch (value.data.index()) {
    case 0: return std::string(found_null);
    case 1: return found_boolean(value.as_bool());
    case 2: {
      const json::Number& number = value.as_number();
      switch (number.kind) {
        case json::Number::Kind::Unsigned: return found_integer(std::to_string(number.unsigned_value));
        case json::Number::Kind::Signed: return found_integer(std::to_string(number.signed_value));
        case json::Number::Kind::Float: return found_floating_point(describe_float(number.float_value));
      }
      return "number";
    }
    case 3: return found_string(quoted_for_error(value.as_string()));
    case 4: return std::string(found_sequence);
    default: return std::string(found_map);
  }
}

}  // namespace

Error located(std::string text, Source source, std::size_t offset) {
  if (source) text += json::position_suffix(*source, offset);
  return Error{std::move(text)};
}

Error invalid_type(const Value& value, std::string_view expected, Source source) {
  // Containers are reported where they open, scalars where they end.
  std::size_t offset = value.is_array() || value.is_object() ? value.begin : value.end;
  // For `true` at bytes 4 to 7 the offset is 8; for an array opening at byte 4 it is 4.
  return located(invalid_type_text(describe(value), expected), source, offset);
}

}  // namespace tarnwick::records
