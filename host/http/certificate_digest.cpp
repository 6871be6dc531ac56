#include "host/http/certificate_digest.h"

#include <cstddef>

#include "common/text/hex.h"
#include "host/http/shared_library.h"

namespace tarnwick::http {
namespace {

constexpr const char* kCryptoName = "libcrypto.so.3";
constexpr std::size_t kDigestSize = 32;

struct Crypto {
  SharedLibrary library;
  unsigned char* (*sha256)(const unsigned char*, std::size_t, unsigned char*) = nullptr;
  int (*decode_block)(unsigned char*, const unsigned char*, int) = nullptr;
};

const Crypto* crypto() {
  static const std::optional<Crypto> loaded = []() -> std::optional<Crypto> {
    auto library = SharedLibrary::open(kCryptoName);
    if (!library) return std::nullopt;
    Crypto functions{std::move(library).value()};
    std::string failure;
    if (!functions.library.resolve("SHA256", functions.sha256, failure) ||
        !functions.library.resolve("EVP_DecodeBlock", functions.decode_block, failure)) {
      return std::nullopt;
    }
    return functions;
  }();
  return loaded ? &*loaded : nullptr;
}

// The base64 text between the PEM armour lines, without line breaks.
std::optional<std::string> pem_body(std::string_view pem) {
  constexpr std::string_view begin = "-----BEGIN CERTIFICATE-----";
  constexpr std::string_view end = "-----END CERTIFICATE-----";
  std::size_t from = pem.find(begin);
  if (from == std::string_view::npos) return std::nullopt;
  from += begin.size();
  std::size_t to = pem.find(end, from);
  if (to == std::string_view::npos) return std::nullopt;
  std::string body;
  for (char c : pem.substr(from, to - from)) {
    if (c != '\n' && c != '\r' && c != ' ') body += c;
  }
  return body;
}

}  // namespace

std::optional<std::string> certificate_fingerprint(std::string_view pem) {
  const Crypto* library = crypto();
  std::optional<std::string> body = pem_body(pem);
  if (library == nullptr || !body || body->empty() || body->size() % 4 != 0) return std::nullopt;
  std::string der(body->size() / 4 * 3, '\0');
  int length = library->decode_block(reinterpret_cast<unsigned char*>(der.data()),
                                     reinterpret_cast<const unsigned char*>(body->data()), static_cast<int>(body->size()));
  if (length < 0) return std::nullopt;
  // The decoder counts the padding's zero bytes in; they are not part of the DER.
  std::size_t padding = body->ends_with("==") ? 2 : body->ends_with("=") ? 1 : 0;
  der.resize(static_cast<std::size_t>(length) - padding);
  unsigned char digest[kDigestSize];
  library->sha256(reinterpret_cast<const unsigned char*>(der.data()), der.size(), digest);
  std::string text;
  for (unsigned char byte : digest) {
    if (!text.empty()) text += ':';
    text += text::kUpperHexDigits[byte >> 4];
    text += text::kUpperHexDigits[byte & 15];
  }
  return text;
}

}  // namespace tarnwick::http
