#include "host/storage/gitignore/glob.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::storage::gitignore {

Glob::Token Glob::make_token(Kind kind) {
  Token token;
  token.kind = kind;
  return token;
}

Glob::Glob(std::string_view pattern) {
  compile(pattern);
  choose_shape();
}

void Glob::add_literal_byte(char byte) {
  if (tokens_.empty() || tokens_.back().kind != Kind::Literal) tokens_.push_back(make_token(Kind::Literal));
  tokens_.back().literal += byte;
}

void Glob::add_star(bool spans_slashes, bool may_vanish) {
  Token star = make_token(Kind::Star);
  star.spans_slashes = spans_slashes;
  star.may_vanish = may_vanish;
  star.star_ordinal = star_count_++;
  tokens_.push_back(std::move(star));
}

void Glob::compile(std::string_view pattern) {
  // A "**" counts as whole-component only where it starts a component, and git also
  // treats the first wildcard as starting one: it compares the literal text before it
  // separately and matches the rest as a pattern of its own.
  const std::size_t first_wildcard = pattern.find_first_of("*?[\\");
  std::size_t i = 0;
  while (i < pattern.size()) {
    char byte = pattern[i];
    if (byte == '\\') {
      if (i + 1 == pattern.size()) {
        shape_ = Shape::Never;
        return;
      }
      add_literal_byte(pattern[i + 1]);
      i += 2;
    } else if (byte == '?') {
      tokens_.push_back(make_token(Kind::AnyByte));
      ++i;
    } else if (byte == '[') {
      BracketExpression bracket = read_bracket_expression(pattern, i);
      if (!bracket.closed() || !bracket.valid) {
        shape_ = Shape::Never;
        return;
      }
      Token token = make_token(Kind::Class);
      token.class_index = classes_.size();
      classes_.push_back(bracket);
      tokens_.push_back(std::move(token));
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
        tokens_.push_back(make_token(Kind::Literal));
        tokens_.back().literal.push_back('/');
        tokens_.push_back(make_token(Kind::Literal));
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

void Glob::choose_shape() {
  if (shape_ == Shape::Never) return;
  // Drop the empty literal a "**/" leaves behind when nothing followed it.
  std::erase_if(tokens_, [](const Token& token) { return token.kind == Kind::Literal && token.literal.empty(); });
  auto is_star = [](const Token& token) { return token.kind == Kind::Star; };
  if (tokens_.empty()) {
    shape_ = Shape::Exact;
  } else if (tokens_.size() == 1 && tokens_[0].kind == Kind::Literal) {
    shape_ = Shape::Exact;
    prefix_ = tokens_[0].literal;
  } else if (tokens_.size() == 2 && is_star(tokens_[0]) && tokens_[1].kind == Kind::Literal) {
    shape_ = Shape::StarThenLiteral;
    suffix_ = tokens_[1].literal;
  } else if (tokens_.size() == 2 && tokens_[0].kind == Kind::Literal && is_star(tokens_[1])) {
    shape_ = Shape::LiteralThenStar;
    prefix_ = tokens_[0].literal;
  } else {
    shape_ = Shape::General;
    if (tokens_.front().kind == Kind::Literal) prefix_ = tokens_.front().literal;
    if (tokens_.size() > 1 && tokens_.back().kind == Kind::Literal) suffix_ = tokens_.back().literal;
  }
}

// Backtracking over the tokens, with a memo of (star, position) pairs already known to
// fail so that globs with many stars stay polynomial on long paths.
class Glob::Matcher {
 public:
  Matcher(const Glob& glob, std::string_view text) : glob_(glob), text_(text) {
    if (glob.star_count_ < 2) return;
    std::size_t needed = glob.star_count_ * (text.size() + 1);
    if (stamps().size() < needed) stamps().resize(needed, 0);
    if (++generation() == 0) {
      std::fill(stamps().begin(), stamps().end(), 0);
      generation() = 1;
    }
    use_memo_ = true;
  }

  bool from(std::size_t token_index, std::size_t position) {
    const std::vector<Token>& tokens = glob_.tokens_;
    while (token_index < tokens.size()) {
      const Token& token = tokens[token_index];
      switch (token.kind) {
        case Kind::Literal:
          if (text_.substr(position, token.literal.size()) != token.literal) return false;
          position += token.literal.size();
          break;
        case Kind::AnyByte:
          if (position >= text_.size() || text_[position] == '/') return false;
          ++position;
          break;
        case Kind::Class:
          if (position >= text_.size() ||
              !glob_.classes_[token.class_index].contains(static_cast<unsigned char>(text_[position]))) {
            return false;
          }
          ++position;
          break;
        case Kind::Star:
          return star(token_index, position);
      }
      ++token_index;
    }
    return position == text_.size();
  }

 private:
  bool star(std::size_t token_index, std::size_t position) {
    const std::vector<Token>& tokens = glob_.tokens_;
    const Token& token = tokens[token_index];
    std::size_t limit = text_.size();  // the star may swallow text_[position, limit)
    if (!token.spans_slashes) {
      std::size_t slash = text_.find('/', position);
      if (slash != std::string_view::npos) limit = slash;
    }
    if (token_index + 1 == tokens.size()) return limit == text_.size();
    std::uint32_t* stamp = nullptr;
    if (use_memo_) {
      stamp = &stamps()[token.star_ordinal * (text_.size() + 1) + position];
      if (*stamp == generation()) return false;
    }
    if (token.may_vanish && from(token_index + 2, position)) return true;
    const Token& next = tokens[token_index + 1];
    for (std::size_t end = position; end <= limit; ++end) {
      if (next.kind == Kind::Literal) {
        // Jump straight to the next place the following literal can start.
        end = text_.find(next.literal[0], end);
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

  const Glob& glob_;
  std::string_view text_;
  bool use_memo_ = false;
};

bool Glob::matches(std::string_view text) const {
  switch (shape_) {
    case Shape::Never:
      return false;
    case Shape::Exact:
      return text == prefix_;
    case Shape::StarThenLiteral:
      if (!text.ends_with(suffix_)) return false;
      return tokens_[0].spans_slashes || text.substr(0, text.size() - suffix_.size()).find('/') == std::string_view::npos;
    case Shape::LiteralThenStar:
      if (!text.starts_with(prefix_)) return false;
      return tokens_[1].spans_slashes || text.find('/', prefix_.size()) == std::string_view::npos;
    case Shape::General:
      break;
  }
  if (!text.starts_with(prefix_) || !text.ends_with(suffix_)) return false;
  if (text.size() < prefix_.size() + suffix_.size() && tokens_.size() > 1) return false;
  Matcher matcher(*this, text);
  return matcher.from(0, 0);
}

}  // namespace tarnwick::storage::gitignore
