#pragma once
// How a record lists its fields: for each one its key on the wire and its member, in the
// order keys are written and read. The lists stand next to the records (records.h); the
// file reader, the writer, the page's conversion and the command arguments all walk them,
// so a new field is one new line in its record's list.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace tarnwick::records {

template <class Record, class T>
struct Field {
  std::string_view key;
  T Record::*member;
  // False: an object without the key reads as the member's default. Command arguments
  // still name every key.
  bool required;
};

template <class Record, class T>
constexpr Field<Record, T> field(std::string_view key, T Record::*member) {
  return {key, member, true};
}

template <class Record, class T>
constexpr Field<Record, T> optional_field(std::string_view key, T Record::*member) {
  return {key, member, false};
}

// Every field of a record held inside another, its keys among the outer record's own.
template <class Record, class Inner>
struct Flattened {
  Inner Record::*member;
};

template <class Record, class Inner>
constexpr Flattened<Record, Inner> flattened(Inner Record::*member) {
  return {member};
}

// Specialised for each record with `fields` (a tuple of field() / flattened()) and, for
// records read as a whole, `name` (the record's name in type errors).
template <class Record>
struct Describe;

template <class Record, class Visit>
constexpr bool for_each_field(Record& record, Visit&& visit);

template <class Record>
constexpr std::size_t field_count();

namespace detail {

template <class Record, class Outer, class T, class Visit>
constexpr bool visit_one(Record& record, const Field<Outer, T>& field, Visit& visit) {
  return visit(field, record.*field.member);
}

template <class Record, class Outer, class Inner, class Visit>
constexpr bool visit_one(Record& record, const Flattened<Outer, Inner>& inner, Visit& visit) {
  return for_each_field(record.*inner.member, visit);
}

template <class Outer, class T>
constexpr std::size_t width(const Field<Outer, T>&) {
  return 1;
}

template <class Outer, class Inner>
constexpr std::size_t width(const Flattened<Outer, Inner>&) {
  return field_count<Inner>();
}

}  // namespace detail

// Calls visit(field, member) for each field of `record` in order, `member` being the value
// in `record` (const when `record` is). Stops at the first visit that returns false and
// says whether every visit returned true.
template <class Record, class Visit>
constexpr bool for_each_field(Record& record, Visit&& visit) {
  return std::apply([&](const auto&... fields) { return (detail::visit_one(record, fields, visit) && ...); },
                    Describe<std::remove_const_t<Record>>::fields);
}

template <class Record>
constexpr std::size_t field_count() {
  return std::apply([](const auto&... fields) { return (detail::width(fields) + ... + std::size_t{0}); },
                    Describe<Record>::fields);
}

// Which of a record's fields an object named, by position.
template <class Record>
using SeenFields = std::array<bool, field_count<Record>()>;

// Calls visit(member, position) for the field keyed `key`, if there is one.
template <class Record, class Visit>
void visit_field_named(Record& record, std::string_view key, Visit&& visit) {
  std::size_t position = 0;
  for_each_field(record, [&](const auto& field, auto& member) {
    if (field.key != key) {
      ++position;
      return true;
    }
    visit(member, position);
    return false;
  });
}

// The first required key, in field order, that `seen` does not mark.
template <class Record>
std::optional<std::string_view> first_missing_key(const Record& record, const SeenFields<Record>& seen) {
  std::optional<std::string_view> missing;
  std::size_t position = 0;
  for_each_field(record, [&](const auto& field, const auto&) {
    if (!seen[position++] && field.required) missing = field.key;
    return !missing;
  });
  return missing;
}

}  // namespace tarnwick::records
