#pragma once
// The SHA-256 fingerprint of a certificate in PEM form, as browsers and openssl show it
// ("AB:CD:…", of the DER bytes). Computed with the system's libcrypto, which the TLS side
// of libcurl has loaded already by the time a certificate is in hand.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::http {

// nullopt when the text holds no certificate or libcrypto is missing.
std::optional<std::string> certificate_fingerprint(std::string_view pem);

}  // namespace tarnwick::http
