#pragma once
// Reading one command's arguments by key, with the argument error the page sees:
// "invalid args `key` for command `name`: reason".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/json/value.h"
#include "common/records/read.h"
#include "common/result.h"

namespace tarnwick {

class Arguments {
 public:
  Arguments(std::string_view command, const json::Value& object) : command_(command), object_(object) {}

  // The value under `key` (the last one when repeated), read as a T.
  template <class T>
  Result<T> value(std::string_view key) const {
    const json::Value* found = find(key);
    if (found == nullptr) return missing(key);
    auto read = records::read<T>(*found, std::nullopt);
    if (!read) return failure(key, read.error());
    return read;
  }

  Result<std::string> string(std::string_view key) const { return value<std::string>(key); }

  // A key that may be left out: nullopt when absent, the argument error when present and
  // not a T.
  template <class T>
  Result<std::optional<T>> optional_value(std::string_view key) const {
    if (find(key) == nullptr) return std::optional<T>();
    auto read = value<T>(key);
    if (!read) return std::move(read).take_error();
    return std::optional<T>(std::move(read).value());
  }

  // The same for a whole number from `least` to `most`.
  Result<std::optional<std::uint64_t>> optional_whole_number(std::string_view key, std::uint64_t least,
                                                             std::uint64_t most) const;

  // The value under `key` whatever its kind, for a command that reads it itself; report
  // what is wrong with it through failure().
  Result<const json::Value*> any_value(std::string_view key) const {
    const json::Value* found = find(key);
    if (found == nullptr) return missing(key);
    return found;
  }
  Error failure(std::string_view key, std::string_view reason) const;

  // Every field of a Record, each under its own key, read in field order: the first bad
  // argument is the one reported. Every key is required here.
  template <class Record>
  Result<Record> fields() const {
    Record record{};
    std::optional<Error> first_failure;
    records::for_each_field(record, [&](const auto&field, auto& member) {
      auto read = value<std::remove_reference_t<decltype(member)>>(field.key);
      if (!read) {
        first_failure = std::move(read).take_error();
        return false;
      }
      member = std::move(read).value();
      return true;
    });
    if (first_failure) return std::move(*first_failure);
    return record;
  }

 private:
  const json::Value* find(std::string_view key) const;
  Error missing(std::string_view key) const;

  std::string_view command_;
  const json::Value& object_;
};

}  // namespace tarnwick
