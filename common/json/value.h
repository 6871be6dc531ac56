#pragma once
// A parsed JSON document that keeps what record reading needs: member order, repeated
// keys, and where each value sits in the source text (for error positions).

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tarnwick::json {

struct Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;  // in source order, repeated keys kept

struct Number {
  enum class Kind { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t unsigned_value = 0;  // Kind::Unsigned
  std::int64_t signed_value = 0;     // Kind::Signed (always negative)
  double float_value = 0;            // Kind::Float
};

struct Value {
  std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> data;
  std::size_t begin = 0;  // byte offset of the value's first character
  std::size_t end = 0;    // byte offset just past its last character

  bool is_null() const { return data.index() == 0; }
  bool is_bool() const { return data.index() == 1; }
  bool is_number() const { return data.index() == 2; }
  bool is_string() const { return data.index() == 3; }
  bool is_array() const { return data.index() == 4; }
  bool is_object() const { return data.index() == 5; }

  bool as_bool() const { return std::get<bool>(data); }
  const Number& as_number() const { return std::get<Number>(data); }
  const std::string& as_string() const { return std::get<std::string>(data); }
  std::string& as_string() { return std::get<std::string>(data); }
  const Array& as_array() const { return std::get<Array>(data); }
  Array& as_array() { return std::get<Array>(data); }
  const Object& as_object() const { return std::get<Object>(data); }
  Object& as_object() { return std::get<Object>(data); }
};

struct Member {
  std::string key;
  std::size_t key_end = 0;  // byte offset just past the key's closing quote
  Value value;
};

}  // namespace tarnwick::json
