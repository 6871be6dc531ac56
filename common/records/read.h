#pragma once
// Reading records from parsed JSON. One rule set for every record: an object (or, on the
// host, an array of the values in field order); unknown keys skipped; a repeated known key
// is "duplicate field `k`"; the first missing required key in field order is
// "missing field `k`"; a value of the wrong JSON type is "invalid type: …, expected …".
// The first error wins.
//
// `source` is the text the value was parsed from. When given, errors end in
// " at line L column C"; values that did not come from a text (command arguments) pass
// std::nullopt and get the bare description.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/value.h"
#include "common/records/records.h"
#include "common/records/type_error.h"
#include "common/result.h"

namespace tarnwick::records {

using Source = std::optional<std::string_view>;

// headers.json: request name → rows. A name given twice keeps its later rows.
using HeadersByName = std::map<std::string, std::vector<RequestHeader>>;

Error located(std::string text, Source source, std::size_t offset);
Error invalid_type(const json::Value& value, std::string_view expected, Source source);

template <class T>
std::optional<Error> read_into(const json::Value& value, Source source, T& into);

template <class T>
Result<T> read(const json::Value& value, Source source) {
  T into{};
  if (auto failure = read_into(value, source, into)) return std::move(*failure);
  return into;
}

namespace detail {

// One record from its object form, or from an array of its values in field order.
template <class Record>
std::optional<Error> read_record(const json::Value& value, Source source, Record& record) {
  constexpr std::size_t count = field_count<Record>();
  if (value.is_array()) {
    const json::Array& items = value.as_array();
    if (items.size() < count) {
      return located("invalid length " + std::to_string(items.size()) + ", expected " +
                         expected_words<Record>() + " with " + std::to_string(count) + " elements",
                     source, value.end);
    }
    std::size_t position = 0;
    std::optional<Error> failure;
    for_each_field(record, [&](const auto&, auto& member) {
      failure = read_into(items[position++], source, member);
      return !failure;
    });
    if (failure) return failure;
    if (items.size() > count) return located("trailing characters", source, items[count].begin + 1);
    return std::nullopt;
  }
  if (!value.is_object()) return invalid_type(value, expected_words<Record>(), source);

  SeenFields<Record> seen{};
  for (const json::Member& member : value.as_object()) {
    std::optional<Error> failure;
    // Unknown keys are skipped with whatever value they hold.
    visit_field_named(record, member.key, [&](auto& into, std::size_t position) {
      if (seen[position]) {
        failure = located("duplicate field `" + member.key + "`", source, member.key_end);
        return;
      }
      seen[position] = true;
      failure = read_into(member.value, source, into);
    });
    if (failure) return failure;
  }
  if (auto missing = first_missing_key(record, seen)) return located(missing_field_text(*missing), source, value.end);
  return std::nullopt;
}

}  // namespace detail

template <class T>
std::optional<Error> read_into(const json::Value& value, Source source, T& into) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) return invalid_type(value, expected_words<T>(), source);
    into = value.as_string();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_bool()) return invalid_type(value, expected_words<T>(), source);
    into = value.as_bool();
  } else if constexpr (is_vector<T>) {
    if (!value.is_array()) return invalid_type(value, expected_words<T>(), source);
    into.reserve(value.as_array().size());
    for (const json::Value& item : value.as_array()) {
      auto read_item = read<typename T::value_type>(item, source);
      if (!read_item) return std::move(read_item).take_error();
      into.push_back(std::move(read_item).value());
    }
  } else if constexpr (is_map<T>) {
    if (!value.is_object()) return invalid_type(value, expected_words<T>(), source);
    for (const json::Member& member : value.as_object()) {
      auto read_item = read<typename T::mapped_type>(member.value, source);
      if (!read_item) return std::move(read_item).take_error();
      into.insert_or_assign(member.key, std::move(read_item).value());
    }
  } else {
    return detail::read_record(value, source, into);
  }
  return std::nullopt;
}

// The readers of the files and the command channel.
inline constexpr auto read_string = read<std::string>;
inline constexpr auto read_request_header = read<RequestHeader>;
inline constexpr auto read_request_headers = read<std::vector<RequestHeader>>;
inline constexpr auto read_request_data = read<RequestData>;
inline constexpr auto read_request_list = read<std::vector<RequestData>>;
inline constexpr auto read_project_list = read<std::vector<Project>>;
inline constexpr auto read_headers_file = read<HeadersByName>;

}  // namespace tarnwick::records
