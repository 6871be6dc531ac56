#pragma once
// Writing records: keys in field order, compact or pretty according to the writer.

#include <cstdint>
#include <string>

#include "common/json/writer.h"
#include "common/records/read.h"
#include "common/records/records.h"

namespace tarnwick::records {

template <class T>
void write(json::Writer& out, const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    out.string(value);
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
    for_each_field(value, [&out](const auto& field, const auto& member) {
      out.key(field.key);
      write(out, member);
      return true;
    });
    out.end_object();
  }
}

template <class Record>
std::string to_compact_json(const Record& record) {
  json::Writer out(json::Writer::Style::Compact);
  write(out, record);
  return out.take();
}

template <class Record>
std::string to_pretty_json(const Record& record) {
  json::Writer out(json::Writer::Style::Pretty);
  write(out, record);
  return out.take();
}

}  // namespace tarnwick::records
