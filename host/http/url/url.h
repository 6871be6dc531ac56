#pragma once
// A URL parsed by the WHATWG URL Standard's basic URL parser, with its serialisation and
// the component getters of the standard's URL API (href, protocol, host, …).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "host/http/url/scheme.h"

namespace tarnwick::url {

// Parts of the serialisation that href() can leave out.
struct Omit {
  bool credentials = false;  // "user:password@"
  bool fragment = false;     // "#…"
};

class Url {
 public:
  // Serialisation and the API getters, byte for byte as the standard defines them.
  std::string href(Omit omit = {}) const;
  std::string protocol() const;  // "https:"
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  std::string host() const;      // hostname plus ":port" when there is a port
  std::string hostname() const;  // serialised host ("[::1]" for IPv6), "" when none
  std::string port() const;      // "" when none
  std::string pathname() const;
  std::string search() const;    // "" or "?…"
  std::string hash() const;      // "" or "#…"
  std::string origin() const;    // "https://host:port", or "null" for opaque origins

  const std::string& scheme() const { return scheme_; }
  Scheme scheme_type() const { return scheme_type_; }
  std::optional<std::uint16_t> port_number() const { return port_; }
  bool has_host() const { return host_.has_value(); }
  bool is_special() const { return scheme_type_ != Scheme::Other; }
  // Opaque paths belong to URLs such as "mailto:someone" that have no hierarchy.
  bool has_opaque_path() const { return opaque_path_; }

 private:
  friend class Parser;

  std::string scheme_;
  Scheme scheme_type_ = Scheme::Other;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;  // serialised host
  std::optional<std::uint16_t> port_;
  bool opaque_path_ = false;
  // The serialised path: "/" before every segment ("/a/b", "/" for one empty segment, ""
  // for none), or the opaque path text as it is.
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// Parses `input` against an optional base. Failures are short descriptions such as
// "empty host", "invalid port number", "relative URL without a base".
Result<Url> parse(std::string_view input, const Url* base = nullptr);

// "%XX" sequences become their byte; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view encoded);

}  // namespace tarnwick::url
