#pragma once
// The request as the user wrote it, checked and built before anything is sent: the
// method, the URL joined from domain and endpoint, the header fields, the Basic
// authorization a URL's user information becomes, and the size of the request head.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"
#include "host/http/url/url.h"

namespace tarnwick::http {

// The token rule of HTTP (tchar): what methods and field names are made of, and the
// lower-case form in which field names are compared and carried.

bool is_token_char(char c);

// Non-empty and made of token characters only.
bool is_token(std::string_view text);

// ASCII letters lowered, every other byte kept.
std::string lower_case_ascii(std::string_view text);

// Checking the method the user typed. It is sent exactly as typed: the standard methods
// are only recognised in upper case, anything else made of token characters is sent as an
// extension method ("get" goes out as "get").

Status check_method(std::string_view method);

// GET and HEAD (upper case only) never carry a body.
bool method_drops_body(std::string_view method);

// The request's header fields: one value per lower-case name, in the order in which the
// names first appeared.

struct HeaderField {
  std::string name;  // lower case
  std::string value;
};

class HeaderSet {
 public:
  // Replaces the value of an existing field of that name, else appends. `name` must be
  // lower case already.
  void set(std::string_view name, std::string_view value);
  void erase(std::string_view name);
  bool contains(std::string_view name) const;

  const std::vector<HeaderField>& fields() const { return fields_; }

 private:
  std::vector<HeaderField> fields_;
  // Where each name stands in fields_, so that a request of many rows is built in linear time.
  std::unordered_map<std::string, std::size_t> position_of_;
};

// Builds the set from the editor's rows: disabled rows are skipped unexamined; an enabled
// row needs a token name and a value without control characters (tab allowed); the last
// enabled row of a name wins.
Result<HeaderSet> build_header_set(const std::vector<RequestHeader>& rows);

// Turning the editor's domain and endpoint into the URL that is requested: the domain must
// be an absolute http(s) URL with a host, and the endpoint is resolved against it by the
// URL Standard's rules, nothing added or removed on top.

Result<url::Url> resolve_request_url(std::string_view domain, std::string_view endpoint);

// The URL as it goes on the wire: no user information (that travels as an authorization
// field) and no fragment.
std::string wire_url(const url::Url& target);

// The URL as error texts show it: the serialisation without user information, so that a
// password never ends up in a message.
std::string display_url(const url::Url& target);

bool is_http_scheme(const url::Url& target);

// Same scheme, host and port (a default port is the same as no port).
bool same_origin(const url::Url& a, const url::Url& b);

// User information in a URL ("user:password@host") travels as a Basic authorization
// field, never in the request target.

// "Basic …" for a URL with a user name or password, else nullopt. Both parts are
// percent-decoded first, as they were written before the parser encoded them.
std::optional<std::string> basic_authorization(const url::Url& target);

// "Basic …" for "user:password" as it stands.
std::string basic_authorization(std::string_view user_and_password);

// libcurl builds a request's head (request line and every field) in one buffer of at most
// 1 MiB and refuses the request beyond it with a failure that names nothing. The head is
// measured before anything is sent, so the user learns whether the URL or which header is
// too large.

// libcurl's limit on the request head it writes (DYN_HTTP_REQUEST in its sources).
inline constexpr std::size_t kMaxRequestHeadBytes = std::size_t{1} << 20;

// Room kept for what is added on the way besides the URL's own share: the request line's
// blanks and version, the two defaults, Content-Length, line ends.
inline constexpr std::size_t kRequestHeadReserve = 4096;

// Fails, naming the URL or the largest field, when the request line for `method` and
// `target` cannot go out together with the fields.
Status check_request_head_size(std::string_view method, const url::Url& target, const HeaderSet& headers);

}  // namespace tarnwick::http
