#include "host/curl/shell_words.h"

#include <optional>

#include "common/text/hex.h"
#include "common/text/utf8.h"

namespace tarnwick::curl {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_operator(char c) { return c == '|' || c == '&' || c == ';' || c == '<' || c == '>' || c == '(' || c == ')'; }

bool is_surrogate(std::uint32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// Reads the body of a $'…' quote, `at` just past the opening quote; on return `at` is just
// past the closing quote. \xHH gives a byte, as bash does; browsers' "copy as cURL" writes
// \xHH for U+0080 to U+00FF, so where bytes would not be UTF-8 they are taken as those
// characters (`hex_as_characters`). \u escapes written as UTF-16 pairs are joined.
class AnsiCQuote {
 public:
  AnsiCQuote(std::string_view text, std::size_t start, bool hex_as_characters)
      : text_(text), at_(start), hex_as_characters_(hex_as_characters) {}

  Result<std::string> read() {
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '\'') {
        flush_surrogate();
        return std::move(out_);
      }
      if (c != '\\' || at_ >= text_.size()) {
        flush_surrogate();
        out_ += c;
        continue;
      }
      read_escape();
    }
    return error("A quote ($') is not closed.");
  }

  std::size_t end() const { return at_; }

 private:
  std::uint32_t read_digits(int base, int max_digits) {
    std::uint32_t value = 0;
    for (int i = 0; i < max_digits && at_ < text_.size(); ++i) {
      int digit = base == 16 ? text::hex_digit_value(text_[at_]) : (text_[at_] >= '0' && text_[at_] <= '7' ? text_[at_] - '0' : -1);
      if (digit < 0) break;
      value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
      ++at_;
    }
    return value;
  }

  bool next_is_digit(int base) const {
    if (at_ >= text_.size()) return false;
    return base == 16 ? text::is_hex_digit(text_[at_]) : text_[at_] >= '0' && text_[at_] <= '7';
  }

  void flush_surrogate() {
    if (pending_high_) text::append_utf8(out_, 0xFFFD);
    pending_high_.reset();
  }

  void code_point(std::uint32_t code) {
    if (code >= 0xDC00 && code <= 0xDFFF && pending_high_) {
      text::append_utf8(out_, 0x10000 + ((*pending_high_ - 0xD800) << 10) + (code - 0xDC00));
      pending_high_.reset();
      return;
    }
    flush_surrogate();
    if (code >= 0xD800 && code <= 0xDBFF) {
      pending_high_ = code;
    } else if (is_surrogate(code) || code > 0x10FFFF) {
      text::append_utf8(out_, 0xFFFD);
    } else {
      text::append_utf8(out_, code);
    }
  }

  void byte(std::uint32_t value) {
    flush_surrogate();
    if (hex_as_characters_) {
      text::append_utf8(out_, value);
    } else {
      out_ += static_cast<char>(value);
    }
  }

  void read_escape() {
    char c = text_[at_++];
    switch (c) {
      case 'a': return simple('\a');
      case 'b': return simple('\b');
      case 'e':
      case 'E': return simple('\x1B');
      case 'f': return simple('\f');
      case 'n': return simple('\n');
      case 'r': return simple('\r');
      case 't': return simple('\t');
      case 'v': return simple('\v');
      case '\\':
      case '\'':
      case '"':
      case '?': return simple(c);
      case 'x':
        if (!next_is_digit(16)) return literal(c);
        return byte(read_digits(16, 2));
      case 'u':
      case 'U':
        if (!next_is_digit(16)) return literal(c);
        return code_point(read_digits(16, c == 'u' ? 4 : 8));
      case 'c':
        if (at_ >= text_.size()) return literal(c);
        return simple(static_cast<char>(text_[at_++] & 0x1F));
      default:
        if (c >= '0' && c <= '7') {
          --at_;
          return byte(read_digits(8, 3) & 0xFF);
        }
        return literal(c);
    }
  }

  void simple(char c) {
    flush_surrogate();
    out_ += c;
  }

  // An unknown escape keeps its backslash.
  void literal(char c) {
    flush_surrogate();
    out_ += '\\';
    out_ += c;
  }

  std::string_view text_;
  std::size_t at_;
  bool hex_as_characters_;
  std::string out_;
  std::optional<std::uint32_t> pending_high_;
};

class Splitter {
 public:
  explicit Splitter(std::string_view text) : text_(text) {}

  Result<std::vector<std::string>> split() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (is_blank(c)) {
        end_word();
        ++at_;
      } else if (c == '#' && !in_word_) {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (c == '\\') {
        backslash();
      } else if (c == '\'') {
        if (Status quoted = single_quoted(); !quoted) return std::move(quoted).take_error();
      } else if (c == '"') {
        if (Status quoted = double_quoted(); !quoted) return std::move(quoted).take_error();
      } else if (c == '$' && at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
        if (Status quoted = ansi_c_quoted(); !quoted) return std::move(quoted).take_error();
      } else if (c == '$' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
        ++at_;  // $"…" is a translated string; there is nothing to translate here
      } else if (Status plain = plain_character(c); !plain) {
        return std::move(plain).take_error();
      }
    }
    end_word();
    return std::move(words_);
  }

 private:
  void add(char c) {
    word_ += c;
    in_word_ = true;
  }

  void end_word() {
    if (in_word_) words_.push_back(std::move(word_));
    word_.clear();
    in_word_ = false;
  }

  // A backslash and a line break (also CR LF, as pasted from Windows) join two lines.
  bool at_line_continuation() const {
    return text_.substr(at_).starts_with("\\\n") || text_.substr(at_).starts_with("\\\r\n");
  }

  void backslash() {
    if (at_line_continuation()) {
      at_ += text_[at_ + 1] == '\r' ? 3 : 2;
      return;
    }
    ++at_;
    if (at_ < text_.size()) add(text_[at_++]);
    else add('\\');
  }

  Status single_quoted() {
    std::size_t close = text_.find('\'', at_ + 1);
    if (close == std::string_view::npos) return error("A quote (') is not closed.");
    word_.append(text_.substr(at_ + 1, close - at_ - 1));
    in_word_ = true;
    at_ = close + 1;
    return ok_status();
  }

  Status double_quoted() {
    in_word_ = true;
    ++at_;
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '"') {
        ++at_;
        return ok_status();
      }
      if (c == '\\' && at_ + 1 < text_.size()) {
        char next = text_[at_ + 1];
        if (next == '\n') {
          at_ += 2;
          continue;
        }
        if (next == '\r' && at_ + 2 < text_.size() && text_[at_ + 2] == '\n') {
          at_ += 3;
          continue;
        }
        if (next == '$' || next == '`' || next == '"' || next == '\\') {
          word_ += next;
          at_ += 2;
          continue;
        }
      }
      if (Status substitution = refuse_substitution(); !substitution) return substitution;
      word_ += c;
      ++at_;
    }
    return error("A quote (\") is not closed.");
  }

  Status ansi_c_quoted() {
    AnsiCQuote bytes(text_, at_ + 2, /*hex_as_characters=*/false);
    auto read = bytes.read();
    if (!read) return std::move(read).take_error();
    std::string value = std::move(read).value();
    if (!text::is_valid_utf8(value)) value = AnsiCQuote(text_, at_ + 2, /*hex_as_characters=*/true).read().value();
    word_ += value;
    in_word_ = true;
    at_ = bytes.end();
    return ok_status();
  }

  // $(…) and `…` would run another command before curl; the line must be pasted with its
  // values filled in.
  Status refuse_substitution() const {
    if (text_[at_] == '`' || text_.substr(at_).starts_with("$(")) {
      return error(std::string("The command line runs another command (") + (text_[at_] == '`' ? "`" : "$(") +
                   "), which is not supported: paste it with the values filled in.");
    }
    return ok_status();
  }

  Status plain_character(char c) {
    if (Status substitution = refuse_substitution(); !substitution) return substitution;
    if (is_operator(c)) {
      return error(std::string("Only one curl command can be imported; \"") + c +
                   "\" outside quotes would make it more than a command (quote the value that holds it).");
    }
    add(c);
    ++at_;
    return ok_status();
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<std::string> words_;
  std::string word_;
  bool in_word_ = false;
};

}  // namespace

Result<std::vector<std::string>> split_shell_words(std::string_view text) {
  if (text.size() > max_pasted_command_size) return error("The command line is longer than 16 MiB.");
  return Splitter(text).split();
}

}  // namespace tarnwick::curl
