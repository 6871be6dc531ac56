#include "host/curl/curl_import.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/text/hex.h"
#include "host/http/request.h"
#include "host/http/url/url.h"
#include "host/curl/shell_words.h"

namespace tarnwick::curl {
namespace {

enum class Action {
  Url,
  Method,
  Header,
  Data,        // -d, --data, --data-ascii, --data-binary: "@file" reads a file
  DataRaw,     // --data-raw: taken as it stands
  DataUrlencode,
  Json,
  Insecure,  // refused for https: certificate checks are never switched off wholesale
  Get,
  Head,
  User,
  UserAgent,
  Referer,
  Cookie,
  Compressed,
  Ignored,
};

struct Flag {
  char letter;  // 0 when the flag has no short form
  std::string_view name;
  bool takes_value;
  Action action;
};

constexpr Flag flags[] = {
    {0, "url", true, Action::Url},
    {'X', "request", true, Action::Method},
    {'H', "header", true, Action::Header},
    {'d', "data", true, Action::Data},
    {0, "data-ascii", true, Action::Data},
    {0, "data-binary", true, Action::Data},
    {0, "data-raw", true, Action::DataRaw},
    {0, "data-urlencode", true, Action::DataUrlencode},
    {0, "json", true, Action::Json},
    {'G', "get", false, Action::Get},
    {'I', "head", false, Action::Head},
    {'u', "user", true, Action::User},
    {'A', "user-agent", true, Action::UserAgent},
    {'e', "referer", true, Action::Referer},
    {'b', "cookie", true, Action::Cookie},
    {0, "compressed", false, Action::Compressed},
    // Output, progress, retries, time limits and TLS checks: nothing about the request.
    {'q', "disable", false, Action::Ignored},  // ~/.curlrc is never read here anyway
    {'s', "silent", false, Action::Ignored},
    {'S', "show-error", false, Action::Ignored},
    {'v', "verbose", false, Action::Ignored},
    {'i', "include", false, Action::Ignored},
    {'L', "location", false, Action::Ignored},
    {'k', "insecure", false, Action::Insecure},
    {'f', "fail", false, Action::Ignored},
    {0, "fail-with-body", false, Action::Ignored},
    {'g', "globoff", false, Action::Ignored},
    {'N', "no-buffer", false, Action::Ignored},
    {'#', "progress-bar", false, Action::Ignored},
    {0, "no-progress-meter", false, Action::Ignored},
    {0, "http1.1", false, Action::Ignored},
    {0, "http2", false, Action::Ignored},
    {0, "path-as-is", false, Action::Ignored},
    {'o', "output", true, Action::Ignored},
    {'w', "write-out", true, Action::Ignored},
    {'m', "max-time", true, Action::Ignored},
    {0, "connect-timeout", true, Action::Ignored},
    {0, "max-redirs", true, Action::Ignored},
    {0, "retry", true, Action::Ignored},
};

const Flag* long_flag(std::string_view name) {
  auto found = std::find_if(std::begin(flags), std::end(flags), [&](const Flag& f) { return f.name == name; });
  return found == std::end(flags) ? nullptr : found;
}

const Flag* short_flag(char letter) {
  auto found = std::find_if(std::begin(flags), std::end(flags), [&](const Flag& f) { return f.letter == letter; });
  return found == std::end(flags) ? nullptr : found;
}

std::string flag_label(const Flag& flag) {
  std::string label = "--" + std::string(flag.name);
  if (flag.letter != 0) label = std::string("-") + flag.letter + "/" + label;
  return label;
}

bool same_name(std::string_view a, std::string_view b) { return http::lower_case_ascii(a) == http::lower_case_ascii(b); }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string url_encode(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += text::kUpperHexDigits[byte >> 4];
      out += text::kUpperHexDigits[byte & 15];
    }
  }
  return out;
}

// The method in quotes, with every byte outside printable ASCII (a NUL, a line break) written
// as \xNN so that the message shows what is wrong instead of hiding it.
std::string shown_method(std::string_view method) {
  std::string shown = "\"";
  for (char c : method) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
    } else {
      shown += "\\x";
      shown += text::kUpperHexDigits[byte >> 4];
      shown += text::kUpperHexDigits[byte & 15];
    }
  }
  return shown + "\"";
}

// Everything a command line says about the request, collected before it is put together.
class Import {
 public:
  Status apply(const Flag& flag, const std::string& value) {
    switch (flag.action) {
      case Action::Url: return add_url(value);
      case Action::Method: method_ = value; return ok_status();
      case Action::Header: return add_header(value);
      case Action::Data:
        if (value.starts_with('@')) return from_file(flag, value);
        return add_data(value);
      case Action::DataRaw: return add_data(value);
      case Action::DataUrlencode: return add_url_encoded(flag, value);
      case Action::Json:
        if (value.starts_with('@')) return from_file(flag, value);
        json_ = true;
        has_data_ = true;
        body_ += value;  // several --json values are sent one after the other
        return ok_status();
      case Action::Get: get_ = true; return ok_status();
      case Action::Head: head_ = true; return ok_status();
      case Action::User:
        if (value.find(':') == std::string::npos) {
          return error("--user \"" + value + "\" has no password; curl would ask for it. Write it as user:password.");
        }
        user_ = value;
        return ok_status();
      case Action::UserAgent: rows_.push_back({"user-agent", value, true}); return ok_status();
      case Action::Referer: {
        std::string_view referer = value;
        if (referer.ends_with(";auto")) referer.remove_suffix(5);
        if (!referer.empty()) rows_.push_back({"referer", std::string(referer), true});
        return ok_status();
      }
      case Action::Cookie:
        if (value.find('=') == std::string::npos) {
          return error("--cookie \"" + value + "\" names a cookie file; only cookies written as name=value can be imported.");
        }
        rows_.push_back({"cookie", value, true});
        return ok_status();
      case Action::Compressed:
        // Responses are shown as received, not decompressed: an enabled row would make a
        // compressing server's answers unreadable. The row is there to switch on.
        rows_.push_back({"accept-encoding", "deflate, gzip, br, zstd", false});
        return ok_status();
      case Action::Insecure: insecure_ = true; return ok_status();
      case Action::Ignored: return ok_status();
    }
    return ok_status();
  }

  Result<StoredRequest> finish() {
    if (!url_) return error("The curl command has no URL.");
    // Over plain http, -k changes nothing and is let pass; over https it would switch the
    // certificate check off, which is never done.
    if (insecure_ && url_->scheme() == "https") {
      return error("-k/--insecure is not imported: Tarnwick always checks certificates. Send the request, and "
                   "when its certificate is refused choose \"Trust this certificate\" for its host and port, "
                   "or add the authority that signed it as your CA file.");
    }
    if (head_ && has_data_ && !get_) return error("--head cannot be combined with a request body (-d and the like).");
    if (method_ && !http::check_method(*method_)) {
      return error("The method " + shown_method(*method_) +
                   " can never be sent: a method is one word of letters, digits and !#$%&'*+-.^_`|~, with no blanks or "
                   "control characters.");
    }

    StoredRequest stored;
    RequestData& request = stored.request;
    request.method = method_ ? *method_ : head_ ? "HEAD" : (has_data_ && !get_) ? "POST" : "GET";
    request.domain = url_->origin();
    request.endpoint = url_->pathname() + url_->search();
    if (get_ && has_data_) {
      request.endpoint += (url_->search().empty() ? "?" : "&") + body_;
    } else {
      request.body = body_;
    }

    stored.headers = rows_;
    if (user_) {
      set_row(stored.headers, "authorization", http::basic_authorization(*user_));
    } else if (auto from_url = http::basic_authorization(*url_); from_url) {
      set_row(stored.headers, "authorization", *from_url);
    }
    if (json_) {
      add_row_unless_present(stored.headers, "content-type", "application/json");
      add_row_unless_present(stored.headers, "accept", "application/json");
    } else if (has_data_ && !get_ && !has_row_named(stored.headers, "content-type")) {
      // curl labels a -d body as a form; a row for the field, even one switched off (curl's
      // "Content-Type:"), says the user chose otherwise.
      stored.headers.push_back({"content-type", "application/x-www-form-urlencoded", true});
    }
    return stored;
  }

 private:
  Status add_url(const std::string& text) {
    if (url_) return error("The curl command has more than one URL (" + url_text_ + " and " + text + "); a saved request has one.");
    // curl takes a URL without a scheme as http://.
    std::string with_scheme = text.find("://") == std::string::npos ? "http://" + text : text;
    auto parsed = url::parse(with_scheme);
    if (!parsed) return error("The URL " + text + " is not valid: " + parsed.error() + ".");
    if (!http::is_http_scheme(*parsed) || !parsed->has_host()) {
      return error("The URL " + text + " is not an http or https URL.");
    }
    url_ = std::move(parsed).value();
    url_text_ = text;
    return ok_status();
  }

  Status add_header(const std::string& value) {
    if (value.starts_with('@')) return error("--header " + value + " reads header lines from a file, which cannot be imported.");
    std::size_t colon = value.find(':');
    std::size_t semicolon = value.find(';');
    if (colon == std::string::npos && semicolon != std::string::npos && trim_blanks(value.substr(semicolon + 1)).empty()) {
      // "Name;" is curl's way of sending a field with an empty value.
      rows_.push_back({std::string(trim_blanks(value.substr(0, semicolon))), "", true});
      return ok_status();
    }
    if (colon == std::string::npos) return error("--header \"" + value + "\" is not a header (Name: value).");
    std::string key(trim_blanks(std::string_view(value).substr(0, colon)));
    std::string field_value(trim_blanks(std::string_view(value).substr(colon + 1)));
    // "Name:" tells curl not to send that field at all: kept as a row that is switched off.
    bool sent = !field_value.empty();
    rows_.push_back({std::move(key), std::move(field_value), sent});
    return ok_status();
  }

  Status add_data(const std::string& value) {
    if (has_data_) body_ += '&';  // curl joins several -d values with &
    body_ += value;
    has_data_ = true;
    return ok_status();
  }

  Status add_url_encoded(const Flag& flag, const std::string& value) {
    std::size_t equals = value.find('=');
    std::size_t at = value.find('@');
    if (at != std::string::npos && (equals == std::string::npos || at < equals)) return from_file(flag, value);
    if (equals == std::string::npos) return add_data(url_encode(value));
    return add_data(value.substr(0, equals) + (equals == 0 ? "" : "=") + url_encode(value.substr(equals + 1)));
  }

  static Status from_file(const Flag& flag, const std::string& value) {
    return error(flag_label(flag) + " " + value + " reads the body from a file, which cannot be imported; paste the body itself.");
  }

  static void set_row(std::vector<RequestHeader>& rows, std::string_view key, std::string value) {
    for (RequestHeader& row : rows) {
      if (row.enabled && same_name(row.key, key)) {
        row.value = value;
        return;
      }
    }
    rows.push_back({std::string(key), std::move(value), true});
  }

  static bool has_row_named(const std::vector<RequestHeader>& rows, std::string_view key) {
    return std::any_of(rows.begin(), rows.end(), [&](const RequestHeader& row) { return same_name(row.key, key); });
  }

  static void add_row_unless_present(std::vector<RequestHeader>& rows, std::string_view key, std::string_view value) {
    bool present = std::any_of(rows.begin(), rows.end(), [&](const RequestHeader& row) {
      return row.enabled && same_name(row.key, key);
    });
    if (!present) rows.push_back({std::string(key), std::string(value), true});
  }

  std::optional<url::Url> url_;
  std::string url_text_;
  std::optional<std::string> method_;
  std::vector<RequestHeader> rows_;
  std::string body_;
  bool has_data_ = false;
  bool json_ = false;
  bool get_ = false;
  bool head_ = false;
  bool insecure_ = false;
  std::optional<std::string> user_;
};

bool looks_like_curl(std::string_view program) {
  return program == "curl" || program.ends_with("/curl") || program == "curl.exe";
}

// -sSL, -XPOST, -H'x: y': letters without values may be grouped, the last one may take a
// value from the rest of the word or from the next word.
Status apply_short_flags(Import& import, const std::vector<std::string>& words, std::size_t& index) {
  const std::string& word = words[index];
  for (std::size_t at = 1; at < word.size(); ++at) {
    const Flag* flag = short_flag(word[at]);
    if (flag == nullptr) {
      std::string named = word.size() == 2 ? word : "-" + std::string(1, word[at]) + " (in " + word + ")";
      return error("The curl flag " + named + " is not supported; nothing was saved.");
    }
    if (!flag->takes_value) {
      if (Status applied = import.apply(*flag, ""); !applied) return applied;
      continue;
    }
    if (at + 1 < word.size()) return import.apply(*flag, word.substr(at + 1));
    if (index + 1 >= words.size()) return error("The curl flag -" + std::string(1, word[at]) + " needs a value.");
    return import.apply(*flag, words[++index]);
  }
  return ok_status();
}

Status apply_long_flag(Import& import, const std::vector<std::string>& words, std::size_t& index) {
  const std::string& word = words[index];
  const Flag* flag = long_flag(std::string_view(word).substr(2));
  if (flag == nullptr) return error("The curl flag " + word + " is not supported; nothing was saved.");
  if (!flag->takes_value) return import.apply(*flag, "");
  if (index + 1 >= words.size()) return error("The curl flag " + word + " needs a value.");
  return import.apply(*flag, words[++index]);
}

}  // namespace

Result<StoredRequest> request_from_curl_words(const std::vector<std::string>& words) {
  if (words.empty() || !looks_like_curl(words[0])) {
    return error("Expected a curl command line (starting with curl), not " +
                 (words.empty() ? std::string("nothing") : "\"" + words[0] + "\"") + ".");
  }
  Import import;
  bool options_ended = false;
  const Flag& url_flag = *long_flag("url");
  for (std::size_t index = 1; index < words.size(); ++index) {
    const std::string& word = words[index];
    Status applied = ok_status();
    if (options_ended || word.size() < 2 || word[0] != '-') {
      applied = import.apply(url_flag, word);
    } else if (word == "--") {
      options_ended = true;
    } else if (word.starts_with("--")) {
      applied = apply_long_flag(import, words, index);
    } else {
      applied = apply_short_flags(import, words, index);
    }
    if (!applied) return std::move(applied).take_error();
  }
  return import.finish();
}

Result<StoredRequest> request_from_curl_line(std::string_view pasted) {
  auto words = split_shell_words(pasted);
  if (!words) return std::move(words).take_error();
  return request_from_curl_words(*words);
}

std::string ignored_curl_flags() {
  // Wrapped to the width of the rest of the help, each line indented by two blanks.
  std::string list = "  ";
  std::size_t line_start = 0;
  bool first = true;
  for (const Flag& flag : flags) {
    if (flag.action != Action::Ignored) continue;
    std::string item = flag_label(flag) + (flag.takes_value ? " X" : "");
    if (!first) list += ",";
    if (!first && list.size() - line_start + item.size() + 1 > 88) {
      list += "\n  ";
      line_start = list.size() - 2;
    } else if (!first) {
      list += ' ';
    }
    list += item;
    first = false;
  }
  return list + "\n";
}

}  // namespace tarnwick::curl
