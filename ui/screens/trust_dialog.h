#pragma once
// Trusting a certificate from its failure, and the list of what the user trusts: pinned
// certificates (each removable), the extra CA file and client certificates per host. The
// host keeps all of it in the user's config folder; the page only shows and asks.

#include <emscripten/val.h>

#include <cstdint>

#include "ui/runtime/markup.h"

namespace tarnwick::ui {

// The two dialogs, for the editor's markup.
Markup trust_dialogs();

// A certificate failure's report: offers "Trust this certificate for host:port" for it.
void offer_trust(const emscripten::val& certificate);
// The offer goes (a new send starts).
void withdraw_trust_offer();

// Handlers of the global callbacks.
void show_trust_dialog();
void hide_trust_dialog();
void confirm_trust_certificate();
void show_trusted_certificates();
void hide_trusted_certificates();
void remove_trusted_certificate(std::uint32_t position);
void save_ca_file();
void save_client_certificate();

}  // namespace tarnwick::ui
