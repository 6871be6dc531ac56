#pragma once
// Markup safe by construction. A screen's markup is a template written in the source, with
// named holes "{{name}}"; every text put into a hole is escaped, and only markup made this
// way can become an element's inner HTML. So no call site has to remember to escape, and a
// value from a request or a project file can never add an element or an attribute.

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarnwick::ui {

class Hole;

// A template's text: a literal of the source, never text from outside (it is checked while
// compiling).
class MarkupTemplate {
 public:
  consteval MarkupTemplate(const char* text) : text_(text) {}
  consteval MarkupTemplate(std::string_view text) : text_(text) {}
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// Markup built from templates alone.
class Markup {
 public:
  Markup() = default;
  const std::string& html() const { return html_; }
  Markup& operator+=(const Markup& more) {
    html_ += more.html_;
    return *this;
  }

 private:
  friend class Hole;
  friend Markup fill_markup(MarkupTemplate pattern, std::initializer_list<Hole> holes);
  std::string html_;
};

// One named hole and what goes into it: a text, or markup made from templates, inserted
// as it is. A text has the characters that could end an element's text or a double-quoted
// attribute value written as references; the equals sign is one of them ("&equals;"), so
// an inserted value can never close or start an attribute, whatever the markup around it.
class Hole {
 public:
  Hole(std::string_view name, std::string_view text);
  Hole(std::string_view name, const Markup& markup) : name_(name), content_(markup.html_) {}

  std::string_view name() const { return name_; }
  std::string_view content() const { return content_; }

 private:
  std::string_view name_;
  std::string content_;
};

// The template with each hole filled. A hole the list does not name is left as it is
// written, so that a misspelt name shows on the page and in the tests.
Markup fill_markup(MarkupTemplate pattern, std::initializer_list<Hole> holes = {});

}  // namespace tarnwick::ui
