#include "host/storage/gitignore/bracket_expression.h"

#include <array>
#include <cctype>

namespace tarnwick::storage::gitignore {
namespace {

struct PosixClass {
  std::string_view name;
  int (*test)(int);
};

// Tested in the C locale on purpose: ignore rules must not change with the user's locale.
constexpr std::array<PosixClass, 12> posix_classes{{
    {"alnum", [](int c) { return std::isalnum(c); }},
    {"alpha", [](int c) { return std::isalpha(c); }},
    {"blank", [](int c) { return static_cast<int>(c == ' ' || c == '\t'); }},
    {"cntrl", [](int c) { return std::iscntrl(c); }},
    {"digit", [](int c) { return std::isdigit(c); }},
    {"graph", [](int c) { return std::isgraph(c); }},
    {"lower", [](int c) { return std::islower(c); }},
    {"print", [](int c) { return std::isprint(c); }},
    {"punct", [](int c) { return std::ispunct(c); }},
    {"space", [](int c) { return std::isspace(c); }},
    {"upper", [](int c) { return std::isupper(c); }},
    {"xdigit", [](int c) { return std::isxdigit(c); }},
}};

void add_posix_class(const PosixClass& posix, std::bitset<256>& members) {
  for (int byte = 0; byte < 128; ++byte) {
    if (posix.test(byte) != 0) members.set(static_cast<std::size_t>(byte));
  }
}

const PosixClass* find_posix_class(std::string_view name) {
  for (const PosixClass& posix : posix_classes) {
    if (posix.name == name) return &posix;
  }
  return nullptr;
}

constexpr int no_range_start = -1;

}  // namespace

BracketExpression read_bracket_expression(std::string_view pattern, std::size_t open) {
  BracketExpression result;
  std::size_t i = open + 1;
  bool negated = false;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    negated = true;
    ++i;
  }
  // The byte that may start a range: the last single member, none right after a range or a
  // POSIX class (so "[a-c-e]" and "[[:digit:]-z]" take that "-" literally).
  int range_start = no_range_start;
  bool first = true;
  while (i < pattern.size()) {
    unsigned char byte = static_cast<unsigned char>(pattern[i]);
    if (byte == ']' && !first) {
      result.end = i + 1;
      break;
    }
    first = false;
    if (byte == '\\') {
      if (i + 1 >= pattern.size()) return result;  // a trailing backslash never closes
      byte = static_cast<unsigned char>(pattern[i + 1]);
      result.members.set(byte);
      range_start = byte;
      i += 2;
      continue;
    }
    if (byte == '-' && range_start != no_range_start && i + 1 < pattern.size() && pattern[i + 1] != ']') {
      std::size_t last_index = i + 1;
      if (pattern[last_index] == '\\') {
        if (last_index + 1 >= pattern.size()) return result;
        ++last_index;
      }
      auto last = static_cast<unsigned char>(pattern[last_index]);
      for (int value = range_start; value <= last; ++value) result.members.set(static_cast<std::size_t>(value));
      range_start = no_range_start;
      i = last_index + 1;
      continue;
    }
    if (byte == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':') {
      // The name runs to the first "]"; it counts only when a ":" stands right before it.
      std::size_t bracket = pattern.find(']', i + 2);
      if (bracket != std::string_view::npos && bracket >= i + 3 && pattern[bracket - 1] == ':') {
        std::size_t close = bracket - 1;
        const PosixClass* posix = find_posix_class(pattern.substr(i + 2, close - (i + 2)));
        if (posix == nullptr) {
          result.valid = false;
        } else {
          add_posix_class(*posix, result.members);
        }
        range_start = no_range_start;
        i = close + 2;
        continue;
      }
      // Otherwise that "[" is an ordinary member.
    }
    result.members.set(byte);
    range_start = byte;
    ++i;
  }
  if (negated) result.members.flip();
  result.members.reset('/');
  return result;
}

}  // namespace tarnwick::storage::gitignore
