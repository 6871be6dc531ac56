// The JSON reader and record reading as the host files use them (projects.json,
// requests.json, headers.json). Beyond "no crash", each input checks:
// - parse agrees with nlohmann/json on what is JSON (except the depth limit and a BOM),
//   and on the value it reads;
// - spans nest, errors end in a position, the writer's text reads back to the same value;
// - each record reader succeeds exactly when the value has the record's shape, its error
//   with a source is its error without one plus the position, and a record it read
//   writes and reads back unchanged.

#include <array>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "common/json/parse.h"
#include "common/records/read.h"
#include "common/records/write.h"
#include "common/text/utf8.h"
#include "json_support.h"

namespace {

using tarnwick::Result;
using tarnwick::json::Number;
using tarnwick::json::Value;
using fuzz::require;

// ---- agreement with nlohmann/json ----

bool agrees_with_nlohmann(const Value& ours, const nlohmann::json& theirs) {
  using nlohmann::json;
  switch (ours.data.index()) {
    case 0: return theirs.is_null();
    case 1: return theirs.is_boolean() && theirs.get<bool>() == ours.as_bool();
    case 2: {
      const Number& n = ours.as_number();
      if (n.kind == Number::Kind::Unsigned) return theirs.is_number_unsigned() && theirs.get<std::uint64_t>() == n.unsigned_value;
      if (n.kind == Number::Kind::Signed) return theirs.is_number_integer() && theirs.get<std::int64_t>() == n.signed_value;
      // "-0" is an integer zero for nlohmann and the float -0.0 for us.
      if (n.float_value == 0 && std::signbit(n.float_value) && theirs.is_number_integer()) return theirs.get<std::int64_t>() == 0;
      if (!theirs.is_number_float()) return false;
      double d = theirs.get<double>();
      return std::memcmp(&d, &n.float_value, sizeof d) == 0;
    }
    case 3: return theirs.is_string() && theirs.get_ref<const std::string&>() == ours.as_string();
    case 4: {
      if (!theirs.is_array() || theirs.size() != ours.as_array().size()) return false;
      for (std::size_t i = 0; i < theirs.size(); ++i) {
        if (!agrees_with_nlohmann(ours.as_array()[i], theirs[i])) return false;
      }
      return true;
    }
    default: {
      // nlohmann keeps the last of repeated keys, in byte order: compare the normalised form.
      Value sorted = fuzz::normalised(ours);
      if (!theirs.is_object() || theirs.size() != sorted.as_object().size()) return false;
      auto it = theirs.begin();
      for (const auto& member : sorted.as_object()) {
        if (it.key() != member.key || !agrees_with_nlohmann(member.value, it.value())) return false;
        ++it;
      }
      return true;
    }
  }
}

void check_against_nlohmann(std::string_view text, const Result<Value>& ours) {
  // Input that is not UTF-8 is never parsed: files are checked first and the page sends text.
  if (!tarnwick::text::is_valid_utf8(text)) return;
  if (fuzz::starts_with(text, "\xEF\xBB\xBF")) return;  // nlohmann skips a byte-order mark
  if (text.find('\0') != std::string_view::npos) {
    // nlohmann stops at a NUL byte as at the end; a raw NUL is never JSON.
    require(!ours, "parse accepted a raw NUL byte", text);
    return;
  }
  nlohmann::json theirs = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (!ours) {
    if (fuzz::starts_with(ours.error(), "recursion limit exceeded")) return;
    require(theirs.is_discarded(), "parse refused what nlohmann accepts: " + ours.error(), text);
    return;
  }
  require(!theirs.is_discarded(), "parse accepted what nlohmann refuses", text);
  require(agrees_with_nlohmann(*ours, theirs), "parse and nlohmann read different values", text);
}

// ---- record shapes ----

struct FieldShape {
  std::string_view name;
  bool is_bool;
};
constexpr std::array<FieldShape, 3> header_shape{{{"key", false}, {"value", false}, {"enabled", true}}};
constexpr std::array<FieldShape, 6> request_shape{
    {{"id", false}, {"name", false}, {"method", false}, {"domain", false}, {"endpoint", false}, {"body", false}}};
constexpr std::array<FieldShape, 1> project_shape{{{"path", false}}};

bool has_type(const Value& value, const FieldShape& field) { return field.is_bool ? value.is_bool() : value.is_string(); }

template <std::size_t N>
bool has_shape(const Value& value, const std::array<FieldShape, N>& shape) {
  if (value.is_array()) {
    if (value.as_array().size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
      if (!has_type(value.as_array()[i], shape[i])) return false;
    }
    return true;
  }
  if (!value.is_object()) return false;
  for (const FieldShape& field : shape) {
    int count = 0;
    for (const auto& member : value.as_object()) {
      if (member.key != field.name) continue;
      ++count;
      if (!has_type(member.value, field)) return false;
    }
    if (count != 1) return false;
  }
  return true;
}

template <std::size_t N>
bool is_list_of(const Value& value, const std::array<FieldShape, N>& shape) {
  if (!value.is_array()) return false;
  for (const Value& item : value.as_array()) {
    if (!has_shape(item, shape)) return false;
  }
  return true;
}

bool is_headers_file(const Value& value) {
  if (!value.is_object()) return false;
  for (const auto& member : value.as_object()) {
    if (!is_list_of(member.value, header_shape)) return false;
  }
  return true;
}

// ---- the reader checks ----

bool is_reading_error(std::string_view text) {
  for (std::string_view prefix : {"invalid type: ", "missing field `", "duplicate field `", "invalid length ",
                                  "trailing characters"}) {
    if (fuzz::starts_with(text, prefix)) return true;
  }
  return false;
}

template <class T, class Read>
void check_reader(std::string_view name, Read read, const Value& root, std::string_view text, bool expected_ok) {
  Result<T> located = read(root, text);
  Result<T> bare = read(root, std::nullopt);
  std::string label(name);
  require(located.ok() == expected_ok, label + (expected_ok ? " refused a well-shaped value" : " accepted a misshaped value"), text);
  require(bare.ok() == located.ok(), label + " depends on the source text", text);
  if (!located) {
    require(is_reading_error(bare.error()), label + " gave an unknown error: " + bare.error(), text);
    require(fuzz::starts_with(located.error(), bare.error()) &&
                fuzz::ends_with_position(located.error()) &&
                located.error().find(" at line ", bare.error().size()) == bare.error().size(),
            label + " error with source is not the bare error plus a position: " + located.error(), text);
    return;
  }
  require(located.value() == bare.value(), label + " read differently with a source", text);
  // What was read is written and read back unchanged, compact and pretty.
  for (auto style : {tarnwick::json::Writer::Style::Compact, tarnwick::json::Writer::Style::Pretty}) {
    tarnwick::json::Writer out(style);
    tarnwick::records::write(out, located.value());
    auto again = tarnwick::json::parse(out.text());
    require(again.ok(), label + " wrote text that does not parse: " + out.text(), text);
    Result<T> reread = read(*again, out.text());
    require(reread.ok() && reread.value() == located.value(), label + " did not read back what it wrote", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace records = tarnwick::records;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = tarnwick::json::parse(text);
  check_against_nlohmann(text, parsed);
  if (!parsed) {
    require(fuzz::ends_with_position(parsed.error()), "parse error without a position: " + parsed.error(), text);
    return 0;
  }
  const Value& root = *parsed;
  require(fuzz::spans_are_nested(root, 0, size), "value spans do not nest", text);
  require(fuzz::depth_of(root) <= tarnwick::json::max_depth, "parse accepted nesting beyond the limit", text);
  std::string compact = fuzz::to_compact(root);
  auto again = tarnwick::json::parse(compact);
  require(again.ok() && fuzz::same_value(root, *again), "written text does not read back the same: " + compact, text);

  check_reader<tarnwick::RequestHeader>("read_request_header", records::read_request_header, root, text,
                                        has_shape(root, header_shape));
  check_reader<std::vector<tarnwick::RequestHeader>>("read_request_headers", records::read_request_headers, root,
                                                     text, is_list_of(root, header_shape));
  check_reader<tarnwick::RequestData>("read_request_data", records::read_request_data, root, text,
                                      has_shape(root, request_shape));
  check_reader<std::vector<tarnwick::RequestData>>("read_request_list", records::read_request_list, root, text,
                                                   is_list_of(root, request_shape));
  check_reader<std::vector<tarnwick::Project>>("read_project_list", records::read_project_list, root, text,
                                               is_list_of(root, project_shape));
  check_reader<records::HeadersByName>("read_headers_file", records::read_headers_file, root, text,
                                       is_headers_file(root));
  return 0;
}
