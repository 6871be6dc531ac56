/*
 * Prints a JSON body by parsing it into a tree and walking that tree into a pretty-style Writer.
 * write_value and write_object call each other for nested values, so the recursion goes no deeper
 * than the parser let the tree nest. Integers go to the Writer as they are, while floats are first
 * laid out by format_double.
 */
#include "common/json/pretty_body.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "common/json/parse.h"
#include "common/json/writer.h"
#include "common/text/shortest_double.h"

namespace tarnwick::json {
namespace {

void write_value(Writer& out, const Value& value);

void write_object(Writer& out, const Object& members) {
  // Sort pointers, stable so that among repeated keys the last one ends up last.
  std::vector<const Member*> sorted;
  sorted.reserve(members.size());
  for (const Member& member : members) sorted.push_back(&member);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Member* a, const Member* b) { return a->key < b->key; });
  out.begin_object();
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // A member followed by an equal key is dropped: of {"a":1,"a":2} only the 2 is written.
    if (i + 1 < sorted.size() && sorted[i + 1]->key == sorted[i]->key) continue;
    out.key(sorted[i]->key);
    write_value(out, sorted[i]->value);
  }
  out.end_object();
}

void write_value(Writer& out, const Value& value) {
  // The case numbers are positions in the variant's list of types, so a change of that order must
  // be matched here.
  switch (value.data.index()) {
    case 0: out.null(); break;
    case 1: out.boolean(value.as_bool()); break;
    case 2: {
      const Number& number = value.as_number();
      if (number.kind == Number::Kind::Unsigned) out.number(number.unsigned_value);
      else if (number.kind == Number::Kind::Signed) out.number(number.signed_value);
      else out.raw_number(format_double(number.float_value));
      break;
    }
    case 3: out.string(value.as_string()); break;
    case 4:
      out.begin_array();
      for (const Value& item : value.as_array()) write_value(out, item);
      out.end_array();
      break;
    default: write_object(out, value.as_object());
  }
}

}  // namespace

std::string format_double(double value) {
  // to_chars gives the shortest round-trip digits; we only choose where the point goes.
  std::string scientific = text::shortest_scientific(value);
  std::string_view text(scientific);
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::size_t e = text.find('e');
  std::string digits(text.substr(0, e));
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // atoi takes the sign and leading zeros, so "-07" becomes -7 and is printed below as e-7.
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

  std::string out = negative ? "-" : "";
  const int point = exponent + 1;  // digits before the decimal point
  // 1e15 has point 16 and is written in full, 1e16 has 17 and stays 1e16; 1e-5 has -4 and gives
  // 0.00001, 1e-6 has -5 and stays 1e-6.
  if (point > 16 || point <= -5) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "e" + std::to_string(exponent);
  } else if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // 1500 has digits 15 and point 4, so two zeros are added: 1500.0.
    out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::optional<std::string> pretty_body(std::string_view body) {
  auto parsed = parse(body);
  if (!parsed) return std::nullopt;
  Writer out(Writer::Style::Pretty);
  write_value(out, *parsed);
  return out.take();
}

}  // namespace tarnwick::json
