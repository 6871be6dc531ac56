#pragma once
// The user's trusted certificates, beside the eight commands (all sync):
//   load_trust {}                                   the trust as the page shows it
//   trust_certificate {host, port, sha256}          pins a certificate this process saw refused
//   remove_trusted_certificate {host, port, sha256}
//   set_ca_file {path}                              "" for none
//   set_client_certificate {host, port, certificate, key}  certificate "" removes it
// Each answers the whole trust afterwards (trust_json).

#include "host/app/app_handle.h"
#include "host/core/arguments.h"
#include "host/core/dispatcher.h"
#include "host/http/trust.h"

namespace tarnwick {

// The trust a send uses: none when there is no config folder or the file cannot be read
// (the send then checks against the system's authorities, as without any trust).
http::TrustSettings trust_for_sending(const AppHandle& app);

Answer run_load_trust(const AppHandle& app, const Arguments& args);
Answer run_trust_certificate(const AppHandle& app, const Arguments& args);
Answer run_remove_trusted_certificate(const AppHandle& app, const Arguments& args);
Answer run_set_ca_file(const AppHandle& app, const Arguments& args);
Answer run_set_client_certificate(const AppHandle& app, const Arguments& args);

}  // namespace tarnwick
