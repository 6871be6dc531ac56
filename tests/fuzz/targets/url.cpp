// The URL parser. The first byte picks the mode: parse the rest alone, or read a base up to
// the first 0xFF byte (never part of UTF-8 text) and parse what follows against it. For
// every URL that parses:
// - its href is ASCII, parses again to the same href, and equals the URL put together from
//   its getters (protocol, credentials, host, pathname, search, hash);
// - a URL parsed against a base reads the same from its href alone, and against the base;
// - a special URL other than file: has a non-empty host.

#include <cstdint>
#include <string>

#include "host/http/url/url.h"
#include "json_support.h"

namespace {

using fuzz::require;
using tarnwick::url::Url;

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The href is the URL put together from its getters. The getters drop an empty query or
// fragment ("?" or "#" alone), which the href keeps.
bool getters_add_up(const Url& url, std::string_view href) {
  std::string head = url.protocol();
  if (url.has_host()) {
    head += "//";
    if (!url.username().empty() || !url.password().empty()) {
      head += url.username();
      if (!url.password().empty()) head += ":" + url.password();
      head += "@";
    }
    head += url.host();
  } else if (!url.has_opaque_path() && fuzz::starts_with(url.pathname(), "//")) {
    head += "/.";
  }
  head += url.pathname();
  if (!fuzz::starts_with(href, head)) return false;
  std::string_view rest = href.substr(head.size());
  std::string_view query = rest.substr(0, rest.find('#'));
  std::string_view fragment = rest.substr(query.size());
  bool query_matches = query == url.search() || (query == "?" && url.search().empty());
  bool fragment_matches = fragment == url.hash() || (fragment == "#" && url.hash().empty());
  return query_matches && fragment_matches;
}

void check_url(const Url& url, std::string_view input) {
  const std::string href = url.href();
  require(is_ascii(href), "href is not ASCII: " + href, input);
  require(getters_add_up(url, href), "getters do not add up to the href: " + href, input);
  auto again = tarnwick::url::parse(href);
  require(again.ok(), "href does not parse again: " + href + (again.ok() ? "" : " (" + again.error() + ")"), input);
  require(again->href() == href, "href changes when parsed again: " + href + " -> " + again->href(), input);
  if (url.is_special() && url.scheme() != "file") {
    require(url.has_host() && !url.hostname().empty(), "special URL without a host: " + href, input);
  }
  require(url.origin() == again->origin(), "origin changes when parsed again: " + href, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::string_view rest = all.substr(1);
  if (data[0] % 2 == 0) {
    auto url = tarnwick::url::parse(rest);
    if (url) check_url(*url, all);
    else require(!url.error().empty(), "failure without a description", all);
    return 0;
  }
  std::size_t split = rest.find('\xFF');
  if (split == std::string_view::npos) return 0;
  auto base = tarnwick::url::parse(rest.substr(0, split));
  if (!base) return 0;
  std::string_view input = rest.substr(split + 1);
  auto url = tarnwick::url::parse(input, &*base);
  if (!url) return 0;
  check_url(*url, all);
  auto alone = tarnwick::url::parse(url->href());
  auto against_base = tarnwick::url::parse(url->href(), &*base);
  require(against_base.ok() && against_base->href() == url->href(), "href reads differently against the base", all);
  require(alone.ok() && alone->href() == url->href(), "href of a URL parsed with a base reads differently alone", all);
  return 0;
}
