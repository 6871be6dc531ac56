#include "host/channel/long_text.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json/reader.h"
#include "common/memory/hand_back_pages.h"

namespace tarnwick::channel {
namespace {

// Finds the longest string among the top-level object's members, and every member's name.
class LongestMember {
 public:
  struct Found {
    json::Span value{0, 0};
    std::string name;
  };

  const Found& longest() const { return longest_; }
  bool is_object() const { return top_is_object_; }
  // Whether the longest member's name is used once (the page keeps a repeated name's last
  // value, which may not be the one taken out).
  bool name_is_unique() const {
    std::size_t uses = 0;
    for (const std::string& name : names_) uses += name == longest_.name ? 1 : 0;
    return uses == 1;
  }

  void null_value(json::Span) {}
  void boolean(bool, json::Span) {}
  void number(std::string_view, json::Span) {}
  void string(std::string_view, bool, json::Span span) {
    if (depth_ == 1 && top_is_object_ && span.end - span.begin > longest_.value.end - longest_.value.begin) {
      longest_ = Found{span, names_.back()};
    }
  }
  void key(std::string_view raw, bool escaped, json::Span) {
    if (depth_ != 1) return;  // keys only come inside objects: this is the top one
    std::string name(raw);
    if (escaped) json::decode_string(raw, name);
    names_.push_back(std::move(name));
  }
  void begin_array(std::size_t) { ++depth_; }
  void end_array(std::size_t, std::uint32_t) { --depth_; }
  void begin_object(std::size_t) {
    if (depth_++ == 0) top_is_object_ = true;
  }
  void end_object(std::size_t, std::uint32_t) { --depth_; }

 private:
  int depth_ = 0;
  bool top_is_object_ = false;
  std::vector<std::string> names_;
  Found longest_;
};

}  // namespace

std::optional<SplitAnswer> split_long_text(std::string& answer) {
  LongestMember members;
  if (!json::read(answer, members) || !members.is_object()) return std::nullopt;
  const LongestMember::Found& longest = members.longest();
  const std::size_t quoted = longest.value.end - longest.value.begin;
  if (quoted == 0 || quoted * 2 < answer.size() || !members.name_is_unique()) return std::nullopt;

  SplitAnswer split;
  split.member = longest.name;
  split.rest = answer.substr(0, longest.value.begin) + "\"\"" + answer.substr(longest.value.end);
  const std::string_view raw(answer.data() + longest.value.begin + 1, quoted - 2);
  answer.resize(json::decode_string_into(raw, answer.data()));
  // Escapes left room behind the text (six bytes for each control character): its pages
  // go back now rather than when the last piece is taken.
  memory::hand_back_pages(answer.data() + answer.size() + 1, answer.data() + answer.capacity());
  split.text = std::move(answer);
  return split;
}

}  // namespace tarnwick::channel
