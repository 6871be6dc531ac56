#include "host/storage/gitignore/glob.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::storage::gitignore {
namespace {

// The first byte at or after `from` that is not plain text ("*", "?", "[" or "\\"), or npos.
// A plain loop: string_view::find_first_of searches the set once per byte.
std::size_t find_wildcard(std::string_view pattern, std::size_t from = 0) {
  for (std::size_t i = from; i < pattern.size(); ++i) {
    char byte = pattern[i];
    if (byte == '*' || byte == '?' || byte == '[' || byte == '\\') return i;
  }
  return std::string_view::npos;
}

}  // namespace

struct Glob::Tokens {
  enum class Kind : unsigned char { Literal, AnyByte, Class, Star };
  struct Token {
    Kind kind = Kind::Literal;
    bool spans_slashes = false;  // Star: "**" before "/" or at the end
    bool may_vanish = false;     // Star: "**/" may match nothing, its "/" included
    std::uint32_t index = 0;     // Literal: offset into literals; Class: into classes; Star: its ordinal
    std::uint32_t length = 0;    // Literal: length in literals
  };

  std::vector<Token> tokens;
  std::string literals;  // the bytes of every literal token, one after the other
  std::vector<BracketExpression> classes;
  std::uint32_t star_count = 0;
  std::string_view prefix;  // literal text every match starts with (inside literals)
  std::string_view suffix;  // literal text every match ends with (inside literals)
  bool never = false;       // a class never closed, an unknown class name or a lone final "\"

  explicit Tokens(std::string_view pattern) {
    // At most three tokens per wildcard ("**/" is a star, its "/" and what follows) and a
    // literal before the first: one allocation each for tokens and literals.
    std::size_t wildcards = 0;
    for (char byte : pattern) wildcards += (byte == '*' || byte == '?' || byte == '[') ? 1 : 0;
    tokens.reserve(3 * wildcards + 1);
    literals.reserve(pattern.size());
    compile(pattern);
    if (never) return;
    // Drop the empty literal a "**/" leaves behind when nothing followed it.
    std::erase_if(tokens, [](const Token& token) { return token.kind == Kind::Literal && token.length == 0; });
    if (!tokens.empty() && tokens.front().kind == Kind::Literal) prefix = literal(tokens.front());
    if (tokens.size() > 1 && tokens.back().kind == Kind::Literal) suffix = literal(tokens.back());
  }

  std::string_view literal(const Token& token) const {
    return std::string_view(literals).substr(token.index, token.length);
  }

  void push(Kind kind) {
    Token token;
    token.kind = kind;
    if (kind == Kind::Literal) token.index = static_cast<std::uint32_t>(literals.size());
    tokens.push_back(token);
  }

  void add_literal_byte(char byte) {
    if (tokens.empty() || tokens.back().kind != Kind::Literal) push(Kind::Literal);
    literals.push_back(byte);
    ++tokens.back().length;
  }

  void add_star(bool spans_slashes, bool may_vanish) {
    push(Kind::Star);
    tokens.back().spans_slashes = spans_slashes;
    tokens.back().may_vanish = may_vanish;
    tokens.back().index = star_count++;
  }

  void compile(std::string_view pattern) {
    // A "**" counts as whole-component only where it starts a component, and git also
    // treats the first wildcard as starting one: it compares the literal text before it
    // separately and matches the rest as a pattern of its own.
    const std::size_t first_wildcard = find_wildcard(pattern);
    std::size_t i = 0;
    while (i < pattern.size()) {
      char byte = pattern[i];
      if (byte == '\\') {
        if (i + 1 == pattern.size()) {
          never = true;
          return;
        }
        add_literal_byte(pattern[i + 1]);
        i += 2;
      } else if (byte == '?') {
        push(Kind::AnyByte);
        ++i;
      } else if (byte == '[') {
        BracketExpression bracket = read_bracket_expression(pattern, i);
        if (!bracket.closed() || !bracket.valid) {
          never = true;
          return;
        }
        push(Kind::Class);
        tokens.back().index = static_cast<std::uint32_t>(classes.size());
        classes.push_back(bracket);
        i = bracket.end;
      } else if (byte == '*') {
        std::size_t run_end = pattern.find_first_not_of('*', i);
        if (run_end == std::string_view::npos) run_end = pattern.size();
        bool double_star = run_end - i >= 2 && (i == first_wildcard || pattern[i - 1] == '/');
        i = run_end;
        if (!double_star) {
          add_star(false, false);
        } else if (i == pattern.size()) {
          add_star(true, false);
        } else if (pattern[i] == '/') {
          add_star(true, true);
          // The "/" stays a token of its own so that vanishing can skip exactly it.
          add_literal_byte('/');
          push(Kind::Literal);
          ++i;
        } else if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1] == '/') {
          add_star(true, false);
        } else {
          add_star(false, false);
        }
      } else {
        add_literal_byte(byte);
        ++i;
      }
    }
  }
};

Glob::Glob(std::string_view pattern) {
  std::size_t first = find_wildcard(pattern);
  if (first == std::string_view::npos) {
    shape_ = Shape::Exact;
    literal_ = pattern;
    return;
  }
  if (pattern[first] == '*') {
    std::size_t run_end = pattern.find_first_not_of('*', first);
    if (first == 0 && run_end == 1 && find_wildcard(pattern, 1) == std::string_view::npos) {
      shape_ = Shape::StarThenLiteral;
      literal_ = pattern.substr(1);
      return;
    }
    if (run_end == std::string_view::npos) {
      // The run is the first wildcard and ends the glob: doubled, it spans components.
      shape_ = Shape::LiteralThenStar;
      literal_ = pattern.substr(0, first);
      spans_after_literal_ = pattern.size() - first >= 2;
      return;
    }
  }
  auto tokens = std::make_shared<const Tokens>(pattern);
  if (tokens->never) return;  // shape_ stays Never
  if (tokens->tokens.size() <= 1 && (tokens->tokens.empty() || tokens->tokens[0].kind == Tokens::Kind::Literal)) {
    shape_ = Shape::Exact;  // only escapes: "\#notes" and the like
    literal_ = std::string(tokens->prefix);
    return;
  }
  shape_ = Shape::General;
  tokens_ = std::move(tokens);
}

// Backtracking over the tokens, with a memo of (star, position) pairs already known to
// fail so that globs with many stars stay polynomial on long paths.
class Glob::Matcher {
 public:
  Matcher(const Tokens& tokens, std::string_view text) : glob_(tokens), text_(text) {
    if (tokens.star_count < 2) return;
    std::size_t needed = tokens.star_count * (text.size() + 1);
    if (stamps().size() < needed) stamps().resize(needed, 0);
    if (++generation() == 0) {
      std::fill(stamps().begin(), stamps().end(), 0);
      generation() = 1;
    }
    use_memo_ = true;
  }

  bool from(std::size_t token_index, std::size_t position) {
    const std::vector<Tokens::Token>& tokens = glob_.tokens;
    while (token_index < tokens.size()) {
      const Tokens::Token& token = tokens[token_index];
      switch (token.kind) {
        case Tokens::Kind::Literal:
          if (text_.substr(position, token.length) != glob_.literal(token)) return false;
          position += token.length;
          break;
        case Tokens::Kind::AnyByte:
          if (position >= text_.size() || text_[position] == '/') return false;
          ++position;
          break;
        case Tokens::Kind::Class:
          if (position >= text_.size() ||
              !glob_.classes[token.index].contains(static_cast<unsigned char>(text_[position]))) {
            return false;
          }
          ++position;
          break;
        case Tokens::Kind::Star:
          return star(token_index, position);
      }
      ++token_index;
    }
    return position == text_.size();
  }

 private:
  bool star(std::size_t token_index, std::size_t position) {
    const std::vector<Tokens::Token>& tokens = glob_.tokens;
    const Tokens::Token& token = tokens[token_index];
    std::size_t limit = text_.size();  // the star may swallow text_[position, limit)
    if (!token.spans_slashes) {
      std::size_t slash = text_.find('/', position);
      if (slash != std::string_view::npos) limit = slash;
    }
    if (token_index + 1 == tokens.size()) return limit == text_.size();
    std::uint32_t* stamp = nullptr;
    if (use_memo_) {
      stamp = &stamps()[token.index * (text_.size() + 1) + position];
      if (*stamp == generation()) return false;
    }
    if (token.may_vanish && from(token_index + 2, position)) return true;
    const Tokens::Token& next = tokens[token_index + 1];
    for (std::size_t end = position; end <= limit; ++end) {
      if (next.kind == Tokens::Kind::Literal) {
        // Jump straight to the next place the following literal can start.
        end = text_.find(glob_.literals[next.index], end);
        if (end == std::string_view::npos || end > limit) break;
      }
      if (from(token_index + 1, end)) return true;
    }
    if (stamp != nullptr) *stamp = generation();
    return false;
  }

  static std::vector<std::uint32_t>& stamps() {
    thread_local std::vector<std::uint32_t> memo;
    return memo;
  }
  static std::uint32_t& generation() {
    thread_local std::uint32_t current = 0;
    return current;
  }

  const Tokens& glob_;
  std::string_view text_;
  bool use_memo_ = false;
};

bool Glob::matches(std::string_view text) const {
  switch (shape_) {
    case Shape::Never:
      return false;
    case Shape::Exact:
      return text == literal_;
    case Shape::StarThenLiteral:
      // A single "*": what it covers must stay inside one component.
      return text.ends_with(literal_) &&
             text.substr(0, text.size() - literal_.size()).find('/') == std::string_view::npos;
    case Shape::LiteralThenStar:
      if (!text.starts_with(literal_)) return false;
      return spans_after_literal_ || text.find('/', literal_.size()) == std::string_view::npos;
    case Shape::General:
      break;
  }
  const Tokens& tokens = *tokens_;
  if (!text.starts_with(tokens.prefix) || !text.ends_with(tokens.suffix)) return false;
  if (text.size() < tokens.prefix.size() + tokens.suffix.size()) return false;
  Matcher matcher(tokens, text);
  return matcher.from(0, 0);
}

}  // namespace tarnwick::storage::gitignore
