// The basic URL parser: a state machine over the input's bytes. Every decision depends
// only on ASCII characters; bytes of other code points are carried along (and usually
// percent-encoded), so the machine can step through UTF-8 without decoding it.

#include <cstddef>

#include "host/http/url/host.h"
#include "host/http/url/parse_errors.h"
#include "host/http/url/path_rules.h"
#include "host/http/url/percent_encoding.h"
#include "host/http/url/url.h"

namespace tarnwick::url {

using detail::append_encoded;
using detail::EncodeSet;

// Walks the input with one handler per state and writes into the Url as it goes. A handler starts
// with p_ on the character it was given and leaves p_ on the last one it has used, since run()
// then advances by one. Stepping p_ back by one therefore hands the same character to the next
// state, and moving it forward takes a whole run at once. After a failure the Url is left partly
// filled.
class Parser {
 public:
  // Fills `url`, which the caller keeps in its result so the finished URL is not moved.
  Parser(std::string_view input, const Url* base, Url& url);
  Status run();

 private:
  enum class State {
    scheme_start,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
  };
  static constexpr int kEof = -1;

  int at(std::ptrdiff_t index) const {
    return index < size_ ? static_cast<unsigned char>(input_[static_cast<std::size_t>(index)])
                         : kEof;
  }
  std::string_view from_pointer() const {
    return p_ < size_ ? input_.substr(static_cast<std::size_t>(p_)) : std::string_view();
  }
  // Returns false so that a handler can end with "return fail(...)"; run() then turns the stored
  // text into the error.
  bool fail(std::string description) {
    failure_ = std::move(description);
    return false;
  }
  void set_scheme(std::string scheme);
  void copy_authority_from_base();
  void shorten_path();
  // What ends a path segment also ends a host or port.
  bool is_path_delimiter(int c) const {
    return c == kEof || c == '/' || c == '?' || c == '#' || (url_.is_special() && c == '\\');
  }
  void finish_path_segment(std::string_view segment, int delimiter);

  bool step(int c);
  bool scheme_start_state(int c);
  bool no_scheme_state(int c);
  bool special_relative_or_authority_state(int c);
  bool path_or_authority_state(int c);
  bool relative_state(int c);
  bool relative_slash_state(int c);
  bool special_authority_slashes_state(int c);
  bool special_authority_ignore_slashes_state(int c);
  bool authority_state(int c);
  bool host_state(int c);
  bool port_state(int c);
  bool file_state(int c);
  bool file_slash_state(int c);
  bool file_host_state(int c);
  bool path_start_state(int c);
  bool path_state(int c);
  bool opaque_path_state(int c);
  bool query_state(int c);
  bool fragment_state(int c);

  std::string owned_input_;
  // Views the caller's text, or owned_input_ when characters had to be dropped. The caller's text
  // must therefore outlive run(), and a copied Parser could still view the original's string.
  std::string_view input_;
  std::ptrdiff_t size_ = 0;
  // Signed because stepping back from the first character gives -1 until run() advances again.
  std::ptrdiff_t p_ = 0;
  const Url* base_;
  Url& url_;
  State state_ = State::scheme_start;
  // Holds the text of a file host, or a path segment that needs encoding; finish_path_segment
  // empties it.
  std::string buffer_;
  bool port_seen_digit_ = false;
  std::uint32_t port_value_ = 0;
  std::string failure_;
};

namespace {

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

Parser::Parser(std::string_view input, const Url* base, Url& url) : base_(base), url_(url) {
  while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  bool has_tab_or_newline = false;
  for (char c : input) {
    if (is_tab_or_newline(c)) {
      has_tab_or_newline = true;
      break;
    }
  }
  // The input is copied only when it holds a tab or newline. These are dropped wherever they
  // stand, even inside the scheme or host.
  if (has_tab_or_newline) {
    owned_input_.reserve(input.size());
    for (char c : input) {
      if (!is_tab_or_newline(c)) owned_input_.push_back(c);
    }
    input_ = owned_input_;
  } else {
    input_ = input;
  }
  size_ = static_cast<std::ptrdiff_t>(input_.size());
}

Status Parser::run() {
  for (p_ = 0;; ++p_) {
    if (!step(at(p_))) return error(std::move(failure_));
    if (p_ >= size_) break;
  }
  return ok_status();
}

bool Parser::step(int c) {
  switch (state_) {
    case State::scheme_start: return scheme_start_state(c);
    case State::no_scheme: return no_scheme_state(c);
    case State::special_relative_or_authority: return special_relative_or_authority_state(c);
    case State::path_or_authority: return path_or_authority_state(c);
    case State::relative: return relative_state(c);
    case State::relative_slash: return relative_slash_state(c);
    case State::special_authority_slashes: return special_authority_slashes_state(c);
    case State::special_authority_ignore_slashes: return special_authority_ignore_slashes_state(c);
    case State::authority: return authority_state(c);
    case State::host: return host_state(c);
    case State::port: return port_state(c);
    case State::file: return file_state(c);
    case State::file_slash: return file_slash_state(c);
    case State::file_host: return file_host_state(c);
    case State::path_start: return path_start_state(c);
    case State::path: return path_state(c);
    case State::opaque_path: return opaque_path_state(c);
    case State::query: return query_state(c);
    case State::fragment: return fragment_state(c);
  }
  return true;
}

void Parser::set_scheme(std::string scheme) {
  url_.scheme_ = std::move(scheme);
  url_.scheme_type_ = scheme_from_name(url_.scheme_);
}

void Parser::copy_authority_from_base() {
  url_.username_ = base_->username_;
  url_.password_ = base_->password_;
  url_.host_ = base_->host_;
  url_.port_ = base_->port_;
}

void Parser::shorten_path() {
  std::string& path = url_.path_;
  // For a file URL a lone drive letter stays, so ".." cannot climb from "/C:" to above the drive.
  if (url_.scheme_type_ == Scheme::File && detail::single_segment_is_normalized_drive_letter(path)) return;
  const auto last_slash = path.rfind('/');
  if (last_slash != std::string::npos) path.erase(last_slash);
}

bool Parser::scheme_start_state(int c) {
  // A scheme is a letter followed by letters, digits, "+", "-" or ".", ended by ":".
  std::ptrdiff_t end = p_;
  if (c != kEof && detail::is_ascii_alpha(static_cast<unsigned char>(c))) {
    for (++end; end < size_; ++end) {
      const auto next = static_cast<unsigned char>(input_[static_cast<std::size_t>(end)]);
      if (!detail::is_ascii_alpha(next) && !detail::is_ascii_digit(next) && next != '+' &&
          next != '-' && next != '.') {
        break;
      }
    }
  }
  if (end == p_ || at(end) != ':') {
    // No scheme: read the whole input as a relative reference.
    state_ = State::no_scheme;
    --p_;
    return true;
  }
  std::string scheme(input_.substr(static_cast<std::size_t>(p_), static_cast<std::size_t>(end - p_)));
  for (char& ch : scheme) ch = detail::ascii_lower(ch);
  set_scheme(std::move(scheme));
  p_ = end;
  if (url_.scheme_type_ == Scheme::File) {
    state_ = State::file;
  } else if (url_.is_special() && base_ != nullptr && base_->scheme_ == url_.scheme_) {
    // With a base of the same scheme "http:page" is a relative reference; without one it goes to
    // the slash states, and "page" becomes the host.
    state_ = State::special_relative_or_authority;
  } else if (url_.is_special()) {
    state_ = State::special_authority_slashes;
  } else if (at(p_ + 1) == '/') {
    state_ = State::path_or_authority;
    ++p_;
  } else {
    url_.opaque_path_ = true;
    state_ = State::opaque_path;
  }
  return true;
}

bool Parser::no_scheme_state(int c) {
  if (base_ == nullptr) return fail(errors::kRelativeWithoutBase);
  if (base_->opaque_path_) {
    // An opaque path has no segments to resolve against, so only a new fragment can be applied to
    // such a base. Its scheme, path and query are copied.
    if (c != '#') return fail(errors::kRelativeWithOpaqueBase);
    set_scheme(base_->scheme_);
    url_.opaque_path_ = true;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    url_.fragment_.emplace();
    state_ = State::fragment;
    return true;
  }
  state_ = base_->scheme_type_ == Scheme::File ? State::file : State::relative;
  --p_;
  return true;
}

bool Parser::special_relative_or_authority_state(int c) {
  if (c == '/' && at(p_ + 1) == '/') {
    state_ = State::special_authority_ignore_slashes;
    ++p_;
  } else {
    // A single slash is not enough to start an authority: "http:/a" against an http base keeps the
    // base's host.
    state_ = State::relative;
    --p_;
  }
  return true;
}

bool Parser::path_or_authority_state(int c) {
  if (c == '/') {
    state_ = State::authority;
  } else {
    state_ = State::path;
    --p_;
  }
  return true;
}

bool Parser::relative_state(int c) {
  // Set first, because is_special() decides below whether a backslash counts as a slash.
  set_scheme(base_->scheme_);
  if (c == '/' || (url_.is_special() && c == '\\')) {
    state_ = State::relative_slash;
    return true;
  }
  // With nothing left in the input, the base's path and query stand. A "?" replaces the query, and
  // a path drops it along with the base's last segment, so "c" against "/a/b?q" gives "/a/c".
  copy_authority_from_base();
  url_.path_ = base_->path_;
  url_.query_ = base_->query_;
  if (c == '?') {
    url_.query_.emplace();
    state_ = State::query;
  } else if (c == '#') {
    url_.fragment_.emplace();
    state_ = State::fragment;
  } else if (c != kEof) {
    url_.query_.reset();
    shorten_path();
    state_ = State::path;
    --p_;
  }
  return true;
}

bool Parser::relative_slash_state(int c) {
  if (url_.is_special() && (c == '/' || c == '\\')) {
    state_ = State::special_authority_ignore_slashes;
  } else if (c == '/') {
    state_ = State::authority;
  } else {
    // One slash alone keeps the base's host but not its path, which is not copied, so the new path
    // starts at the root.
    copy_authority_from_base();
    state_ = State::path;
    --p_;
  }
  return true;
}

// Moves on to the same state in either case, so missing or single slashes after a special scheme
// are tolerated. Only a full "//" is used up here; another character is handed on.
bool Parser::special_authority_slashes_state(int c) {
  state_ = State::special_authority_ignore_slashes;
  if (c == '/' && at(p_ + 1) == '/') {
    ++p_;
  } else {
    --p_;
  }
  return true;
}

bool Parser::special_authority_ignore_slashes_state(int c) {
  if (c != '/' && c != '\\') {
    state_ = State::authority;
    --p_;
  }
  return true;
}

bool Parser::authority_state(int /*c*/) {
  // The authority runs to the first "/", "?" or "#"; user information ends at its last
  // "@". Earlier "@"s belong to the user information (and are written as "%40"), and the
  // first ":" in it separates user name from password.
  const auto start = static_cast<std::size_t>(p_);
  std::size_t end = start;
  std::size_t last_at = std::string_view::npos;
  for (; end < input_.size(); ++end) {
    const char ch = input_[end];
    if (ch == '@') {
      last_at = end;
    } else if (ch == '/' || ch == '?' || ch == '#' || (url_.is_special() && ch == '\\')) {
      break;
    }
  }
  state_ = State::host;
  if (last_at == std::string_view::npos) {
    --p_;
    return true;
  }
  const std::string_view userinfo = input_.substr(start, last_at - start);
  const auto colon = userinfo.find(':');
  // Without a colon the position is npos, and substr takes the whole text as the user name. For
  // "a@b:c@h" the two parts are written as "a%40b" and "c".
  append_encoded(url_.username_, userinfo.substr(0, colon), EncodeSet::userinfo);
  if (colon != std::string_view::npos) {
    append_encoded(url_.password_, userinfo.substr(colon + 1), EncodeSet::userinfo);
  }
  if (last_at + 1 == end) return fail(errors::kEmptyHost);
  p_ = static_cast<std::ptrdiff_t>(last_at);
  return true;
}
bool Parser::host_state(int /*c*/) {
  // The host runs to the port's ":" (one inside IPv6 brackets does not count) or to the
  // end of the authority.
  const auto start = static_cast<std::size_t>(p_);
  std::size_t end = start;
  bool inside_brackets = false;
  for (; end < input_.size(); ++end) {
    const char ch = input_[end];
    if ((ch == ':' && !inside_brackets) || ch == '/' || ch == '?' || ch == '#' ||
        (url_.is_special() && ch == '\\')) {
      break;
    }
    if (ch == '[') inside_brackets = true;
    if (ch == ']') inside_brackets = false;
  }
  const std::string_view text = input_.substr(start, end - start);
  const bool port_follows = end < input_.size() && input_[end] == ':';
  if (text.empty() && (url_.is_special() || port_follows)) return fail(errors::kEmptyHost);
  auto host = detail::parse_host(text, !url_.is_special());
  if (!host) return fail(host.error());
  url_.host_ = std::move(*host);
  if (port_follows) {
    state_ = State::port;
    p_ = static_cast<std::ptrdiff_t>(end);
  } else {
    state_ = State::path_start;
    // Stops one before the delimiter, which path_start must see. For a port p_ rests on the colon
    // instead, so the digits come next.
    p_ = static_cast<std::ptrdiff_t>(end) - 1;
  }
  return true;
}
bool Parser::port_state(int c) {
  if (c != kEof && detail::is_ascii_digit(static_cast<unsigned char>(c))) {
    port_seen_digit_ = true;
    port_value_ = port_value_ * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after each digit, so the value never exceeds 655359 and cannot wrap. Leading zeros
    // are accepted: "00080" is 80.
    if (port_value_ > 65535) return fail(errors::kInvalidPort);
    return true;
  }
  if (!is_path_delimiter(c)) return fail(errors::kInvalidPort);
  if (port_seen_digit_) {
    const auto port = static_cast<std::uint16_t>(port_value_);
    // A port equal to the scheme's default is not stored, and a colon without digits leaves the
    // port unset as well.
    if (default_port(url_.scheme_type_) == port) {
      url_.port_.reset();
    } else {
      url_.port_ = port;
    }
  }
  state_ = State::path_start;
  --p_;
  return true;
}

bool Parser::file_state(int c) {
  // Also reached with no scheme in the input, when the base is a file URL, so the scheme has to be
  // set here. The host starts out empty rather than absent.
  set_scheme("file");
  url_.host_.emplace();
  if (c == '/' || c == '\\') {
    state_ = State::file_slash;
    return true;
  }
  if (base_ != nullptr && base_->scheme_type_ == Scheme::File) {
    url_.host_ = base_->host_;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    if (c == '?') {
      url_.query_.emplace();
      state_ = State::query;
    } else if (c == '#') {
      url_.fragment_.emplace();
      state_ = State::fragment;
    } else if (c != kEof) {
      url_.query_.reset();
      // Looks at the rest of the input, since one character cannot tell a drive letter. A new
      // drive discards the base's path instead of being joined to it.
      if (!detail::starts_with_windows_drive_letter(from_pointer())) {
        shorten_path();
      } else {
        url_.path_.clear();
      }
      state_ = State::path;
      --p_;
    }
    return true;
  }
  state_ = State::path;
  --p_;
  return true;
}

bool Parser::file_slash_state(int c) {
  if (c == '/' || c == '\\') {
    state_ = State::file_host;
    return true;
  }
  if (base_ != nullptr && base_->scheme_type_ == Scheme::File) {
    url_.host_ = base_->host_;
    if (!detail::starts_with_windows_drive_letter(from_pointer())) {
      const std::string_view first = detail::first_segment(base_->path_);
      if (detail::is_normalized_windows_drive_letter(first)) {
        // A path such as "/x" stays on the base's drive: against "/C:/a" it becomes "/C:/x".
        url_.path_.push_back('/');
        url_.path_ += first;
      }
    }
  }
  state_ = State::path;
  --p_;
  return true;
}

bool Parser::file_host_state(int c) {
  if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
    --p_;
    if (detail::is_windows_drive_letter(buffer_)) {
      // "file://C:/x" names a drive, not a host; the path state takes the buffer over.
      state_ = State::path;
    } else if (buffer_.empty()) {
      url_.host_.emplace();
      state_ = State::path_start;
    } else {
      auto host = detail::parse_host(buffer_, !url_.is_special());
      if (!host) return fail(host.error());
      if (*host == "localhost") host->clear();
      url_.host_ = std::move(*host);
      buffer_.clear();
      state_ = State::path_start;
    }
    return true;
  }
  buffer_.push_back(static_cast<char>(c));
  return true;
}

bool Parser::path_start_state(int c) {
  // The rest of the input bounds the path in most cases; one allocation instead of several.
  url_.path_.reserve(static_cast<std::size_t>(size_ - p_ + 1));
  if (url_.is_special()) {
    state_ = State::path;
    // A missing slash needs no special care, because the path state writes one before each
    // segment. At the end of the input this gives a special URL the path "/", while other URLs
    // keep an empty path.
    if (c != '/' && c != '\\') --p_;
  } else if (c == '?') {
    url_.query_.emplace();
    state_ = State::query;
  } else if (c == '#') {
    url_.fragment_.emplace();
    state_ = State::fragment;
  } else if (c != kEof) {
    state_ = State::path;
    if (c != '/') --p_;
  }
  return true;
}

bool Parser::path_state(int c) {
  if (is_path_delimiter(c)) {
    // Reached with an empty segment, as between two slashes, or with the drive letter that
    // file_host_state left in the buffer.
    finish_path_segment(buffer_, c);
    return true;
  }
  // Take the segment up to the next delimiter in one go, then the delimiter itself.
  auto end = static_cast<std::size_t>(p_);
  bool needs_encoding = false;
  for (; end < input_.size(); ++end) {
    const auto next = static_cast<unsigned char>(input_[end]);
    if (is_path_delimiter(next)) break;
    needs_encoding = needs_encoding || detail::in_encode_set(next, EncodeSet::path);
  }
  const std::string_view run = input_.substr(static_cast<std::size_t>(p_), end - static_cast<std::size_t>(p_));
  // Segment and delimiter are both used up here. At the end of the input p_ becomes size_, so
  // run() stops and no empty segment follows: "/a" does not turn into "/a/".
  p_ = static_cast<std::ptrdiff_t>(end);
  if (!needs_encoding && buffer_.empty()) {
    finish_path_segment(run, at(p_));
  } else {
    append_encoded(buffer_, run, EncodeSet::path);
    finish_path_segment(buffer_, at(p_));
  }
  return true;
}

void Parser::finish_path_segment(std::string_view segment, int delimiter) {
  const bool slash = delimiter == '/' || (url_.is_special() && delimiter == '\\');
  if (detail::is_double_dot_segment(segment)) {
    shorten_path();
    // As the last segment, dots leave a trailing slash: "/a/b/.." gives "/a/", whereas "/a/b/../c"
    // gives "/a/c" because "c" brings its own slash.
    if (!slash) url_.path_.push_back('/');
  } else if (detail::is_single_dot_segment(segment)) {
    if (!slash) url_.path_.push_back('/');
  } else if (url_.path_.empty() && detail::is_windows_drive_letter(segment) &&
             url_.scheme_type_ == Scheme::File) {
    url_.path_.push_back('/');
    // Only the letter is taken from the input. The colon is written out, which gives the
    // normalized form that shorten_path looks for.
    url_.path_.push_back(segment[0]);
    url_.path_.push_back(':');
  } else {
    url_.path_.push_back('/');
    url_.path_ += segment;
  }
  // Must come after the appends, because segment may be a view of buffer_.
  buffer_.clear();
  if (delimiter == '?') {
    url_.query_.emplace();
    state_ = State::query;
  } else if (delimiter == '#') {
    url_.fragment_.emplace();
    state_ = State::fragment;
  }
}
// Works one character at a time and never splits the text into segments, so dot segments are kept
// as written.
bool Parser::opaque_path_state(int c) {
  if (c == '?') {
    url_.query_.emplace();
    state_ = State::query;
  } else if (c == '#') {
    url_.fragment_.emplace();
    state_ = State::fragment;
  } else if (c == ' ') {
    // A space right before the query or fragment would be lost when those are removed
    // again, so it is kept visible as "%20".
    const int next = at(p_ + 1);
    url_.path_ += (next == '?' || next == '#') ? "%20" : " ";
  } else if (c != kEof) {
    append_encoded(url_.path_, static_cast<unsigned char>(c), EncodeSet::c0_control);
  }
  return true;
}

bool Parser::query_state(int c) {
  if (c == kEof) return true;
  const auto hash = input_.find('#', static_cast<std::size_t>(p_));
  const std::size_t end = hash == std::string_view::npos ? input_.size() : hash;
  url_.query_->reserve(url_.query_->size() + end - static_cast<std::size_t>(p_));
  // Takes everything up to the "#" in one run. If the "#" is the current character the run is
  // empty, and the query stays present but empty.
  append_encoded(*url_.query_, input_.substr(static_cast<std::size_t>(p_), end - static_cast<std::size_t>(p_)),
                 url_.is_special() ? EncodeSet::special_query : EncodeSet::query);
  if (hash != std::string_view::npos) {
    url_.fragment_.emplace();
    state_ = State::fragment;
  }
  p_ = static_cast<std::ptrdiff_t>(end);
  // Keeps p_ on the last character, so that the next step is the end of the input.
  if (p_ >= size_) p_ = size_ - 1;
  return true;
}

bool Parser::fragment_state(int c) {
  if (c == kEof) return true;
  append_encoded(*url_.fragment_, input_.substr(static_cast<std::size_t>(p_)), EncodeSet::fragment);
  p_ = size_ - 1;
  return true;
}

Result<Url> parse(std::string_view input, const Url* base) {
  Result<Url> result{Url()};
  // The temporary Parser writes straight into the result and is gone after this line, so a failure
  // has to travel in the Status. The partly filled Url is then dropped.
  Status parsed = Parser(input, base, result.value()).run();
  if (!parsed) return std::move(parsed).take_error();
  return result;
}

}  // namespace tarnwick::url
