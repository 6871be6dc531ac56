#include "common/records/read.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "common/json/parse.h"
#include "common/text/shortest_double.h"

namespace tarnwick::records {
namespace {

using json::Value;

Error located(std::string text, Source source, std::size_t offset) {
  if (source) text += json::position_suffix(*source, offset);
  return Error{std::move(text)};
}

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
          char buffer[12];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", byte);
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string describe_float(double value) {
  std::string text = text::shortest_fixed(value);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// What a value is, in the words of a type error ("integer `5`", "sequence", …).
std::string describe(const Value& value) {
  switch (value.data.index()) {
    case 0: return "null";
    case 1: return value.as_bool() ? "boolean `true`" : "boolean `false`";
    case 2: {
      const json::Number& number = value.as_number();
      switch (number.kind) {
        case json::Number::Kind::Unsigned: return "integer `" + std::to_string(number.unsigned_value) + "`";
        case json::Number::Kind::Signed: return "integer `" + std::to_string(number.signed_value) + "`";
        case json::Number::Kind::Float: return "floating point `" + describe_float(number.float_value) + "`";
      }
      return "number";
    }
    case 3: return "string " + quoted_for_error(value.as_string());
    case 4: return "sequence";
    default: return "map";
  }
}

Error invalid_type(const Value& value, std::string_view expected, Source source) {
  // Containers are reported where they open, scalars where they end.
  std::size_t offset = value.is_array() || value.is_object() ? value.begin : value.end;
  return located("invalid type: " + describe(value) + ", expected " + std::string(expected), source, offset);
}

template <class Record>
struct Field {
  std::string_view name;
  std::optional<Error> (*read)(const Value&, Source, Record&);
};

template <class T>
std::optional<Error> store(Result<T> result, T& into) {
  if (!result) return std::move(result).take_error();
  into = std::move(result).value();
  return std::nullopt;
}

std::optional<Error> store_bool(const Value& value, Source source, bool& into) {
  if (!value.is_bool()) return invalid_type(value, "a boolean", source);
  into = value.as_bool();
  return std::nullopt;
}

// One record from its object form, or (on the host) from an array of its values.
template <class Record, std::size_t N>
Result<Record> read_struct(const Value& value, Source source, std::string_view record_name,
                           const std::array<Field<Record>, N>& fields) {
  Record record{};
  if (value.is_array()) {
    const json::Array& items = value.as_array();
    if (items.size() < N) {
      return located("invalid length " + std::to_string(items.size()) + ", expected struct " +
                         std::string(record_name) + " with " + std::to_string(N) + " elements",
                     source, value.end);
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (auto failure = fields[i].read(items[i], source, record)) return std::move(*failure);
    }
    if (items.size() > N) return located("trailing characters", source, items[N].begin + 1);
    return record;
  }
  if (!value.is_object()) return invalid_type(value, "struct " + std::string(record_name), source);

  std::array<bool, N> seen{};
  for (const json::Member& member : value.as_object()) {
    std::size_t index = 0;
    while (index < N && fields[index].name != member.key) ++index;
    if (index == N) continue;  // unknown keys are skipped with whatever value they hold
    if (seen[index]) return located("duplicate field `" + member.key + "`", source, member.key_end);
    seen[index] = true;
    if (auto failure = fields[index].read(member.value, source, record)) return std::move(*failure);
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (!seen[i]) return located("missing field `" + std::string(fields[i].name) + "`", source, value.end);
  }
  return record;
}

template <class T, class ReadOne>
Result<std::vector<T>> read_sequence(const Value& value, Source source, ReadOne read_one) {
  if (!value.is_array()) return invalid_type(value, "a sequence", source);
  std::vector<T> items;
  items.reserve(value.as_array().size());
  for (const Value& item : value.as_array()) {
    auto read = read_one(item, source);
    if (!read) return std::move(read).take_error();
    items.push_back(std::move(read).value());
  }
  return items;
}

template <class Record, std::string Record::*Member>
std::optional<Error> string_field(const Value& value, Source source, Record& record) {
  return store(read_string(value, source), record.*Member);
}

constexpr std::array<Field<RequestHeader>, 3> request_header_fields{{
    {"key", string_field<RequestHeader, &RequestHeader::key>},
    {"value", string_field<RequestHeader, &RequestHeader::value>},
    {"enabled", [](const Value& v, Source s, RequestHeader& r) { return store_bool(v, s, r.enabled); }},
}};

constexpr std::array<Field<RequestData>, 6> request_data_fields{{
    {"id", string_field<RequestData, &RequestData::id>},
    {"name", string_field<RequestData, &RequestData::name>},
    {"method", string_field<RequestData, &RequestData::method>},
    {"domain", string_field<RequestData, &RequestData::domain>},
    {"endpoint", string_field<RequestData, &RequestData::endpoint>},
    {"body", string_field<RequestData, &RequestData::body>},
}};

constexpr std::array<Field<Project>, 1> project_fields{{
    {"path", string_field<Project, &Project::path>},
}};

}  // namespace

Result<std::string> read_string(const Value& value, Source source) {
  if (!value.is_string()) return invalid_type(value, "a string", source);
  return value.as_string();
}

Result<RequestHeader> read_request_header(const Value& value, Source source) {
  return read_struct(value, source, "RequestHeader", request_header_fields);
}

Result<std::vector<RequestHeader>> read_request_headers(const Value& value, Source source) {
  return read_sequence<RequestHeader>(value, source, read_request_header);
}

Result<RequestData> read_request_data(const Value& value, Source source) {
  return read_struct(value, source, "RequestData", request_data_fields);
}

Result<std::vector<RequestData>> read_request_list(const Value& value, Source source) {
  return read_sequence<RequestData>(value, source, read_request_data);
}

Result<std::vector<Project>> read_project_list(const Value& value, Source source) {
  return read_sequence<Project>(value, source, [](const Value& item, Source s) {
    return read_struct(item, s, "Project", project_fields);
  });
}

Result<HeadersByName> read_headers_file(const Value& value, Source source) {
  if (!value.is_object()) return invalid_type(value, "a map", source);
  HeadersByName headers;
  for (const json::Member& member : value.as_object()) {
    auto rows = read_request_headers(member.value, source);
    if (!rows) return std::move(rows).take_error();
    headers.insert_or_assign(member.key, std::move(rows).value());
  }
  return headers;
}

}  // namespace tarnwick::records
