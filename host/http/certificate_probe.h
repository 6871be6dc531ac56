#pragma once
// The certificate a server shows, read when the send refused it, so that the user can
// decide whether to trust it: a second connection without the certificate check, on which
// nothing is sent, closed as soon as the handshake is done.

#include <optional>

#include "host/http/exchange.h"
#include "host/http/send_control.h"

namespace tarnwick::http {

std::optional<CertificateDetails> probe_certificate(const WireRequest& request, const TransferWatch& watch);

}  // namespace tarnwick::http
