// Serialisation and the getters of a parsed URL.

#include "host/http/url/url.h"

namespace tarnwick::url {

// Joins the stored parts as they are, without encoding anything again. Credentials and port are
// written only when there is a host.
std::string Url::href(Omit omit) const {
  std::string out;
  // The extra 16 covers the delimiters and a five-digit port, 13 characters at most.
  out.reserve(scheme_.size() + username_.size() + password_.size() +
              (host_ ? host_->size() : 0) + path_.size() + (query_ ? query_->size() : 0) +
              (fragment_ ? fragment_->size() : 0) + 16);
  out += scheme_;
  out.push_back(':');
  if (host_) {
    out += "//";
    // A password alone is enough: with an empty user name it is written as ":password@".
    if (!omit.credentials && (!username_.empty() || !password_.empty())) {
      out += username_;
      if (!password_.empty()) {
        out.push_back(':');
        out += password_;
      }
      out.push_back('@');
    }
    out += *host_;
    if (port_) {
      out.push_back(':');
      out += std::to_string(*port_);
    }
  } else if (!opaque_path_ && path_.size() > 1 && path_[0] == '/' && path_[1] == '/') {
    // Without "/." the empty first segment would read back as an authority.
    out += "/.";
  }
  out += path_;
  // Tests presence, not length: an empty query still writes its "?", whereas search() returns ""
  // for it.
  if (query_) {
    out.push_back('?');
    out += *query_;
  }
  if (fragment_ && !omit.fragment) {
    out.push_back('#');
    out += *fragment_;
  }
  return out;
}

std::string Url::protocol() const { return scheme_ + ":"; }

std::string Url::host() const {
  if (!host_) return {};
  if (!port_) return *host_;
  return *host_ + ":" + std::to_string(*port_);
}

std::string Url::hostname() const { return host_ ? *host_ : std::string(); }

std::string Url::port() const { return port_ ? std::to_string(*port_) : std::string(); }

std::string Url::pathname() const { return path_; }

std::string Url::search() const {
  if (!query_ || query_->empty()) return {};
  return "?" + *query_;
}

std::string Url::hash() const {
  if (!fragment_ || fragment_->empty()) return {};
  return "#" + *fragment_;
}

// The blob case goes at most one level deep, because the inner URL must be http or https before
// its own origin is asked for.
std::string Url::origin() const {
  if (scheme_ == "blob") {
    // A blob URL's origin is that of the URL its path holds, when that is an http(s) URL.
    const Result<Url> inner = parse(path_);
    if (inner.ok() && is_http(inner->scheme_type_)) {
      return inner->origin();
    }
    return "null";
  }
  // File URLs are special but still have an opaque origin.
  if (!is_special() || scheme_type_ == Scheme::File) return "null";
  // host() adds the port only when one is stored.
  return scheme_ + "://" + host();
}

}  // namespace tarnwick::url
