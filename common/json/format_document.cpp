#include "common/json/format_document.h"

#include "common/json/reader.h"
#include "common/json/writer.h"

namespace tarnwick::json {
namespace {

struct Ignore {
  void null_value(Span) {}
  void boolean(bool, Span) {}
  void number(std::string_view, Span) {}
  void string(std::string_view, bool, Span) {}
  void key(std::string_view, bool, Span) {}
  void begin_array(std::size_t) {}
  void end_array(std::size_t, std::uint32_t) {}
  void begin_object(std::size_t) {}
  void end_object(std::size_t, std::uint32_t) {}
};

struct Layout {
  Writer out{Writer::Style::Pretty};
  std::string key_text;

  void null_value(Span) { out.null(); }
  void boolean(bool value, Span) { out.boolean(value); }
  void number(std::string_view text, Span) { out.raw_value(text); }
  void string(std::string_view raw, bool, Span) { out.raw_value("\"" + std::string(raw) + "\""); }
  void key(std::string_view raw, bool escaped, Span) {
    key_text.clear();
    if (escaped) {
      decode_string(raw, key_text);
    } else {
      key_text = raw;
    }
    out.key(key_text);
  }
  void begin_array(std::size_t) { out.begin_array(); }
  void end_array(std::size_t, std::uint32_t) { out.end_array(); }
  void begin_object(std::size_t) { out.begin_object(); }
  void end_object(std::size_t, std::uint32_t) { out.end_object(); }
};

}  // namespace

Status check_document(std::string_view text) {
  Ignore handler;
  return read(text, handler);
}

Result<std::string> format_document(std::string_view text) {
  Layout handler;
  if (Status read_status = read(text, handler); !read_status) return std::move(read_status).take_error();
  return handler.out.take();
}

}  // namespace tarnwick::json
