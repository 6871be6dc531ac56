/*
 * Checks requests against one token and one exact host and origin. A browser comes in through
 * start_url(), which enters_with_token() accepts and admit() answers with a cookie; later requests
 * pass allowed() by that cookie or by the token header. The object does not change after
 * construction.
 */
#include "tools/devserver/access.h"

#include <random>

#include "common/text/hex.h"

namespace tarnwick::devserver {
namespace {

constexpr const char* cookie_name = "tarnwick_devserver";
constexpr const char* token_header = "X-Tarnwick-Token";

// Constant-time comparison: the token is a secret.
bool same_secret(const std::string& given, const std::string& expected) {
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t at = 0; at < given.size(); ++at) {
    // Differences are gathered with OR and not returned early, so the time does not tell where the
    // first wrong character is.
    difference = static_cast<unsigned char>(difference | (given[at] ^ expected[at]));
  }
  return difference == 0;
}

// Returns the value of the first pair with our name, or an empty string. The prefix includes "=",
// so a longer name that starts the same does not match.
std::string cookie_value(const std::string& cookies) {
  std::string prefix = std::string(cookie_name) + "=";
  std::size_t at = 0;
  while (at < cookies.size()) {
    while (at < cookies.size() && (cookies[at] == ' ' || cookies[at] == ';')) ++at;
    std::size_t end = cookies.find(';', at);
    if (end == std::string::npos) end = cookies.size();
    std::string pair = cookies.substr(at, end - at);
    if (pair.rfind(prefix, 0) == 0) return pair.substr(prefix.size());
    at = end;
  }
  return {};
}

}  // namespace

// 32 hex digits of 4 bits each, 128 bits in all.
std::string random_token() {
  std::random_device source;
  std::string token;
  for (int at = 0; at < 32; ++at) token += text::kLowerHexDigits[source() % 16];
  return token;
}

// origin_ is built from host_, so host_ must stay declared before it.
Access::Access(std::string token, int port)
    : token_(std::move(token)),
      host_("127.0.0.1:" + std::to_string(port)),
      origin_("http://" + host_) {}

std::string Access::start_url() const { return origin_ + "/?token=" + token_; }

bool Access::enters_with_token(const httplib::Request& request) const {
  return request.has_param("token") && same_secret(request.get_param_value("token"), token_) &&
         right_host_and_origin(request);
}

// Checks nothing itself, so call it only after enters_with_token(). The redirect goes to the bare
// path, which takes the token out of the address bar.
void Access::admit(const httplib::Request& request, httplib::Response& response) const {
  response.set_header("Set-Cookie", std::string(cookie_name) + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
  response.set_redirect(request.path, 303);
}

bool Access::has_token(const httplib::Request& request) const {
  if (request.has_header(token_header) && same_secret(request.get_header_value(token_header), token_)) return true;
  return same_secret(cookie_value(request.get_header_value("Cookie")), token_);
}

// The host must match to the letter, so "localhost" with the right port is refused. A missing
// Origin passes, as browsers send none when a page is simply opened.
bool Access::right_host_and_origin(const httplib::Request& request) const {
  if (request.get_header_value("Host") != host_) return false;
  return !request.has_header("Origin") || request.get_header_value("Origin") == origin_;
}

bool Access::allowed(const httplib::Request& request) const {
  return has_token(request) && right_host_and_origin(request);
}

// A missing Origin reads as an empty string and is refused here, unlike in allowed().
bool Access::allowed_from_page(const httplib::Request& request) const {
  return allowed(request) && request.get_header_value("Origin") == origin_;
}

}  // namespace tarnwick::devserver
