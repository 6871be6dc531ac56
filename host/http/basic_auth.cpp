/*
 * Builds the value of a Basic authorization field, from a URL's user information or from ready
 * "user:password" text. The URL overload decodes both parts, joins them with a colon and hands
 * them to the text overload, which adds the base64 form.
 */
#include "host/http/basic_auth.h"

#include <string_view>

namespace tarnwick::http {
namespace {

std::string base64(std::string_view bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Without the casts, a byte from 0x80 up could be sign-extended and overwrite its neighbours'
    // bits.
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += kAlphabet[group >> 6 & 63];
    out += kAlphabet[group & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    // Padding fills the last group to four characters: "M" becomes "TQ==".
    out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

std::string basic_authorization(std::string_view user_and_password) { return "Basic " + base64(user_and_password); }

std::optional<std::string> basic_authorization(const url::Url& target) {
  if (target.username().empty() && target.password().empty()) return std::nullopt;
  // The colon stays even when one part is empty.
  return basic_authorization(url::percent_decode(target.username()) + ":" + url::percent_decode(target.password()));
}

}  // namespace tarnwick::http
