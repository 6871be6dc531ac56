#include "common/json/parse.h"

#include <charconv>
#include <vector>

namespace tarnwick::json {
namespace {

// Builds the tree from the reader's events; each value is put where the open container
// next takes one.
class TreeBuilder {
 public:
  Value take() { return std::move(root_); }

  void null_value(Span span) { place(span).data = nullptr; }
  void boolean(bool value, Span span) { place(span).data = value; }
  void number(std::string_view text, Span span) { place(span).data = to_number(text); }
  void string(std::string_view raw, bool escaped, Span span) {
    Value& value = place(span);
    value.data = std::string();
    read_text(raw, escaped, value.as_string());
  }
  void key(std::string_view raw, bool escaped, Span span) {
    Member& member = open_.back()->as_object().emplace_back();
    read_text(raw, escaped, member.key);
    member.key_end = span.end;
  }
  void begin_array(std::size_t begin) { open(begin).data = Array(); }
  void begin_object(std::size_t begin) { open(begin).data = Object(); }
  void end_array(std::size_t end, std::uint32_t) { close(end); }
  void end_object(std::size_t end, std::uint32_t) { close(end); }

 private:
  // The next value's place: the root, an array's new item, or the value of the member whose
  // key came last.
  Value& place(Span span) {
    Value* value = &root_;
    if (!open_.empty()) {
      Value& container = *open_.back();
      value = container.is_array() ? &container.as_array().emplace_back() : &container.as_object().back().value;
    }
    value->begin = span.begin;
    value->end = span.end;
    return *value;
  }
  Value& open(std::size_t begin) {
    Value& value = place(Span{begin, begin});
    open_.push_back(&value);
    return value;
  }
  void close(std::size_t end) {
    open_.back()->end = end;
    open_.pop_back();
  }

  static void read_text(std::string_view raw, bool escaped, std::string& out) {
    if (escaped) decode_string(raw, out);
    else out.assign(raw);
  }

  static Number to_number(std::string_view text) {
    Number number;
    if (text == "-0") {  // a float, as -0.0
      number.kind = Number::Kind::Float;
      number.float_value = -0.0;
    } else if (!is_64_bit_integer(text)) {
      number.kind = Number::Kind::Float;
      number.float_value = text::read_double(text);
    } else if (text.front() == '-') {
      number.kind = Number::Kind::Signed;
      std::from_chars(text.data(), text.data() + text.size(), number.signed_value);
    } else {
      std::from_chars(text.data(), text.data() + text.size(), number.unsigned_value);
    }
    return number;
  }

  Value root_;
  // The arrays and objects being filled, innermost last. Each lives in its parent, which
  // takes no new item while it is open, so the pointers stay valid.
  std::vector<Value*> open_;
};

}  // namespace

Result<Value> parse(std::string_view text) {
  TreeBuilder builder;
  if (Status read_status = read(text, builder); !read_status) return std::move(read_status).take_error();
  return builder.take();
}

}  // namespace tarnwick::json
