#pragma once
// Writing records: keys in field order, compact or pretty according to the writer.

#include <cstdint>
#include <string>

#include "common/json/writer.h"
#include "common/records/read.h"
#include "common/records/records.h"

namespace tarnwick::records {

// A record passed as an rvalue is consumed: its texts are handed to the writer to be freed
// as they are written.
template <class Value>
void write(json::Writer& out, Value&& value) {
  using T = std::remove_cvref_t<Value>;
  constexpr bool consumed = std::is_rvalue_reference_v<Value&&> && !std::is_const_v<std::remove_reference_t<Value>>;
  if constexpr (std::is_same_v<T, std::string>) {
    if constexpr (consumed) {
      out.consume_string(std::move(value));
    } else {
      out.string(value);
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    out.boolean(value);
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    out.number(std::uint64_t{value});
  } else if constexpr (is_vector<T>) {
    out.begin_array();
    for (const auto& item : value) write(out, item);
    out.end_array();
  } else if constexpr (is_map<T>) {
    // std::map keeps keys in byte order, which is the order the files want.
    out.begin_object();
    for (const auto& [key, item] : value) {
      out.key(key);
      write(out, item);
    }
    out.end_object();
  } else {
    out.begin_object();
    for_each_field(value, [&out](const auto& field, auto& member) {
      out.key(field.key);
      if constexpr (consumed) {
        write(out, std::move(member));
      } else {
        write(out, member);
      }
      return true;
    });
    out.end_object();
  }
}

template <class Record>
std::string to_compact_json(Record&& record) {
  json::Writer out(json::Writer::Style::Compact);
  write(out, std::forward<Record>(record));
  return out.take();
}

template <class Record>
std::string to_pretty_json(const Record& record) {
  json::Writer out(json::Writer::Style::Pretty);
  write(out, record);
  return out.take();
}

}  // namespace tarnwick::records
