#pragma once
// The words of a reading error, the same on the host and in the page:
// "invalid type: <found>, expected <expected>" and "missing field `k`".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/fields.h"

namespace tarnwick::records {

inline std::string invalid_type_text(std::string_view found, std::string_view expected) {
  return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}
inline std::string missing_field_text(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

// How a type error names the value it found.
inline constexpr std::string_view found_null = "null";
inline constexpr std::string_view found_sequence = "sequence";
inline constexpr std::string_view found_map = "map";
inline std::string found_boolean(bool value) { return value ? "boolean `true`" : "boolean `false`"; }
inline std::string found_integer(std::string_view digits) { return "integer `" + std::string(digits) + "`"; }
inline std::string found_floating_point(std::string_view text) { return "floating point `" + std::string(text) + "`"; }
inline std::string found_string(std::string_view quoted) { return "string " + std::string(quoted); }

template <class T>
constexpr bool is_vector = false;
template <class Item>
constexpr bool is_vector<std::vector<Item>> = true;

template <class T>
constexpr bool is_map = false;
template <class Key, class Item>
constexpr bool is_map<std::map<Key, Item>> = true;

// What a type error says a T is.
template <class T>
std::string expected_words() {
  if constexpr (std::is_same_v<T, std::string>) return "a string";
  else if constexpr (std::is_same_v<T, bool>) return "a boolean";
  else if constexpr (std::is_same_v<T, std::uint16_t>) return "u16";
  else if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
  else if constexpr (is_vector<T>) return "a sequence";
  else if constexpr (is_map<T>) return "a map";
  else return "struct " + std::string(Describe<T>::name);
}

}  // namespace tarnwick::records
