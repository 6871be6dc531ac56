#include "json_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/json/parse.h"
#include "common/json/writer.h"
#include "common/text/shortest_double.h"

namespace fuzz {

using tarnwick::json::Member;
using tarnwick::json::Number;
using tarnwick::json::Value;
using tarnwick::json::Writer;

void require(bool condition, std::string_view what, std::string_view input) {
  if (condition) return;
  std::fprintf(stderr, "FINDING: %.*s\ninput (%zu bytes): %.*s\n", static_cast<int>(what.size()), what.data(),
               input.size(), static_cast<int>(std::min<std::size_t>(input.size(), 2000)), input.data());
  std::abort();
}

namespace {

void write(Writer& out, const Value& value) {
  switch (value.data.index()) {
    case 0: out.null(); break;
    case 1: out.boolean(value.as_bool()); break;
    case 2: {
      const Number& number = value.as_number();
      if (number.kind == Number::Kind::Unsigned) out.number(number.unsigned_value);
      else if (number.kind == Number::Kind::Signed) out.number(number.signed_value);
      else out.raw_value(tarnwick::text::shortest_decimal(number.float_value).readable());
      break;
    }
    case 3: out.string(value.as_string()); break;
    case 4:
      out.begin_array();
      for (const Value& item : value.as_array()) write(out, item);
      out.end_array();
      break;
    default:
      out.begin_object();
      for (const Member& member : value.as_object()) {
        out.key(member.key);
        write(out, member.value);
      }
      out.end_object();
  }
}

bool same_number(const Number& a, const Number& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Number::Kind::Unsigned: return a.unsigned_value == b.unsigned_value;
    case Number::Kind::Signed: return a.signed_value == b.signed_value;
    case Number::Kind::Float: return std::memcmp(&a.float_value, &b.float_value, sizeof(double)) == 0;
  }
  return false;
}

}  // namespace

std::string to_compact(const Value& value) {
  Writer out(Writer::Style::Compact);
  write(out, value);
  return out.take();
}

Value normalised(const Value& value) {
  Value out;
  if (value.is_array()) {
    tarnwick::json::Array items;
    for (const Value& item : value.as_array()) items.push_back(normalised(item));
    out.data = std::move(items);
  } else if (value.is_object()) {
    // Stable, so that of repeated keys the last one stays last: that one is kept.
    tarnwick::json::Object sorted;
    for (const Member& member : value.as_object()) sorted.push_back(Member{member.key, 0, normalised(member.value)});
    std::stable_sort(sorted.begin(), sorted.end(), [](const Member& a, const Member& b) { return a.key < b.key; });
    tarnwick::json::Object members;
    for (std::size_t at = 0; at < sorted.size(); ++at) {
      if (at + 1 == sorted.size() || sorted[at + 1].key != sorted[at].key) members.push_back(std::move(sorted[at]));
    }
    out.data = std::move(members);
  } else {
    out.data = value.data;
  }
  return out;
}

std::optional<std::string> pretty_tree(std::string_view body) {
  auto parsed = tarnwick::json::parse(body);
  if (!parsed) return std::nullopt;
  Writer out(Writer::Style::Pretty);
  write(out, normalised(*parsed));
  return out.take();
}

bool same_value(const Value& a, const Value& b) {
  if (a.data.index() != b.data.index()) return false;
  switch (a.data.index()) {
    case 0: return true;
    case 1: return a.as_bool() == b.as_bool();
    case 2: return same_number(a.as_number(), b.as_number());
    case 3: return a.as_string() == b.as_string();
    case 4: {
      const auto& x = a.as_array();
      const auto& y = b.as_array();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!same_value(x[i], y[i])) return false;
      }
      return true;
    }
    default: {
      const auto& x = a.as_object();
      const auto& y = b.as_object();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].key != y[i].key || !same_value(x[i].value, y[i].value)) return false;
      }
      return true;
    }
  }
}

bool spans_are_nested(const Value& value, std::size_t begin, std::size_t end) {
  if (value.begin < begin || value.end > end || value.begin >= value.end) return false;
  if (value.is_array()) {
    std::size_t last = value.begin;
    for (const Value& item : value.as_array()) {
      if (item.begin <= last || !spans_are_nested(item, value.begin + 1, value.end - 1)) return false;
      last = item.end;
    }
  } else if (value.is_object()) {
    std::size_t last = value.begin;
    for (const Member& member : value.as_object()) {
      if (member.key_end <= last || member.key_end >= member.value.begin) return false;
      if (!spans_are_nested(member.value, value.begin + 1, value.end - 1)) return false;
      last = member.value.end;
    }
  }
  return true;
}

int depth_of(const Value& value) {
  int deepest = 0;
  if (value.is_array()) {
    for (const Value& item : value.as_array()) deepest = std::max(deepest, depth_of(item));
    return deepest + 1;
  }
  if (value.is_object()) {
    for (const Member& member : value.as_object()) deepest = std::max(deepest, depth_of(member.value));
    return deepest + 1;
  }
  return 0;
}

bool ends_with_position(std::string_view text) {
  std::size_t at = text.rfind(" at line ");
  if (at == std::string_view::npos) return false;
  std::string_view rest = text.substr(at + 9);
  std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos || blank == 0) return false;
  std::string_view line = rest.substr(0, blank);
  if (line.find_first_not_of("0123456789") != std::string_view::npos || line == "0") return false;
  if (!starts_with(rest.substr(blank), " column ")) return false;
  std::string_view column = rest.substr(blank + 8);
  return !column.empty() && column.find_first_not_of("0123456789") == std::string_view::npos;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace fuzz
