#include "ui/screens/trust_dialog.h"

#include <string>
#include <vector>

#include "common/text/trim.h"
#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/editor.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr MarkupTemplate dialogs_template =
    R"~(<div id="trust-certificate-dialog" class="leave-dialog" role="dialog" aria-modal="true" )~"
    R"~(aria-labelledby="trust-certificate-title" hidden>)~"
    R"~(<div class="leave-dialog-panel trust-panel">)~"
    R"~(<p class="eyebrow">Certificate</p>)~"
    R"~(<h2 id="trust-certificate-title"></h2>)~"
    R"~(<dl id="trust-certificate-details" class="certificate-details"></dl>)~"
    R"~(<p>Only this certificate will be accepted for this host and port, for you on this computer. )~"
    R"~(Trust it only if you know it is the server&apos;s own.</p>)~"
    R"~(<div class="leave-dialog-actions">)~"
    R"~(<button type="button" onclick="confirmTrustCertificate()">Trust certificate</button>)~"
    R"~(<button type="button" class="button-secondary" data-dialog-cancel onclick="hideTrustDialog()">Cancel</button>)~"
    R"~(</div></div></div>)~"
    R"~(<div id="trusted-certificates-dialog" class="leave-dialog" role="dialog" aria-modal="true" )~"
    R"~(aria-labelledby="trusted-certificates-title" hidden>)~"
    R"~(<div class="leave-dialog-panel trust-panel">)~"
    R"~(<p class="eyebrow">Certificates</p>)~"
    R"~(<h2 id="trusted-certificates-title">Trusted certificates</h2>)~"
    R"~(<ul id="trusted-certificate-list" class="trusted-certificate-list"></ul>)~"
    R"~(<div class="field"><label for="ca-file-input">Extra CA file (PEM), beside the system&apos;s authorities</label>)~"
    R"~(<div class="trust-row"><input id="ca-file-input" type="text" spellcheck="false" placeholder="/path/to/ca.pem">)~"
    R"~(<button type="button" class="button-secondary" onclick="saveCaFile()">Save CA file</button></div></div>)~"
    R"~(<div class="field"><span class="field-label">Client certificate for mutual TLS</span>)~"
    R"~(<div class="trust-row"><input id="client-host-input" type="text" aria-label="Host" placeholder="host">)~"
    R"~(<input id="client-port-input" type="text" inputmode="numeric" aria-label="Port" placeholder="443"></div>)~"
    R"~(<div class="trust-row"><input id="client-certificate-input" type="text" aria-label="Certificate file" )~"
    R"~(placeholder="/path/to/client.pem"><input id="client-key-input" type="text" aria-label="Key file" )~"
    R"~(placeholder="/path/to/client-key.pem"></div>)~"
    R"~(<button type="button" class="button-secondary" onclick="saveClientCertificate()">Save client certificate</button>)~"
    R"~(<ul id="client-certificate-list" class="trusted-certificate-list"></ul></div>)~"
    R"~(<p id="trust-settings-status" class="trust-settings-status" role="status"></p>)~"
    R"~(<div class="leave-dialog-actions">)~"
    R"~(<button type="button" class="button-secondary" data-dialog-cancel onclick="hideTrustedCertificates()">Close</button>)~"
    R"~(</div></div></div>)~";

constexpr MarkupTemplate detail_template = R"~(<dt>{{label}}</dt><dd>{{value}}</dd>)~";

constexpr MarkupTemplate trusted_template =
    R"~(<li><div><strong>{{where}}</strong> {{subject}}<br><span class="fingerprint">SHA-256 {{sha256}}</span></div>)~"
    R"~(<button type="button" class="button-danger" onclick="removeTrustedCertificate({{i}})">Remove</button></li>)~";

constexpr MarkupTemplate client_template = R"~(<li><strong>{{where}}</strong> {{certificate}}</li>)~";

// The certificate on offer, and the list as last shown (for Remove by position).
struct TrustState {
  val offered = val::undefined();
  val listed = val::undefined();
};

TrustState& state() {
  static TrustState kept;
  return kept;
}

std::string text_member(const val& object, const char* key) {
  val member = object[key];
  return member.isString() ? member.as<std::string>() : std::string();
}

std::string where_of(const val& entry) {
  unsigned port = entry["port"].isNumber() ? entry["port"].as<unsigned>() : 0;
  return text_member(entry, "host") + ":" + std::to_string(port);
}

void set_hidden(std::string_view selector, bool hidden) {
  if (hidden) {
    set_attribute_of(selector, "hidden", "");
  } else {
    remove_attribute_of(selector, "hidden");
  }
}

Result<val> as_value(const val& value) { return value; }

void show_trust_list(const val& trust) {
  state().listed = trust;
  Markup items;
  val certificates = trust["certificates"];
  unsigned count = certificates.isArray() ? certificates["length"].as<unsigned>() : 0;
  for (unsigned i = 0; i < count; ++i) {
    val entry = certificates[i];
    items += fill_markup(trusted_template, {{"where", where_of(entry)},
                                            {"subject", text_member(entry, "subject")},
                                            {"sha256", text_member(entry, "sha256")},
                                            {"i", std::to_string(i)}});
  }
  if (count == 0) items = fill_markup("<li>No certificates trusted yet.</li>");
  set_inner_html_of("#trusted-certificate-list", items);
  // The trust arrives after the dialog opens: a path the user has begun to type wins.
  if (read_field_value("#ca-file-input").empty()) set_value_of("#ca-file-input", text_member(trust, "caFile"));
  Markup clients;
  val client_list = trust["clientCertificates"];
  unsigned clients_count = client_list.isArray() ? client_list["length"].as<unsigned>() : 0;
  for (unsigned i = 0; i < clients_count; ++i) {
    val entry = client_list[i];
    clients += fill_markup(client_template, {{"where", where_of(entry)}, {"certificate", text_member(entry, "certificate")}});
  }
  set_inner_html_of("#client-certificate-list", clients);
}

// Runs a trust command; its answer, the whole trust, is shown; `done` says what happened.
void change_trust(std::string_view command, val arguments, std::string done) {
  run_host_call<val>({
      .command = command,
      .texts = {.prepare = "", .call = "", .read = ""},
      .prepare = arguments_of(std::move(arguments)),
      .read = &as_value,
      .show_failure = [](const std::string& text) { set_text_of("#trust-settings-status", text); },
      .succeed =
          [done](val trust) {
            show_trust_list(trust);
            set_text_of("#trust-settings-status", done);
          },
  });
}

}  // namespace

Markup trust_dialogs() { return fill_markup(dialogs_template); }

void offer_trust(const val& certificate) {
  state().offered = certificate;
  set_text_of("#trust-certificate-button", "Trust this certificate for " + where_of(certificate));
  set_hidden("#trust-certificate-button", false);
}

void withdraw_trust_offer() {
  state().offered = val::undefined();
  set_hidden("#trust-certificate-button", true);
}

void show_trust_dialog() {
  const val& certificate = state().offered;
  if (certificate.isUndefined()) return;
  set_text_of("#trust-certificate-title", "Trust this certificate for " + where_of(certificate) + "?");
  Markup details;
  for (auto [label, key] : {std::pair{"Subject", "subject"}, std::pair{"Issuer", "issuer"},
                            std::pair{"Valid from", "notBefore"}, std::pair{"Valid until", "notAfter"},
                            std::pair{"SHA-256", "sha256"}}) {
    details += fill_markup(detail_template, {{"label", label}, {"value", text_member(certificate, key)}});
  }
  set_inner_html_of("#trust-certificate-details", details);
  set_hidden("#trust-certificate-dialog", false);
}

void hide_trust_dialog() { set_hidden("#trust-certificate-dialog", true); }

void confirm_trust_certificate() {
  val certificate = state().offered;
  if (certificate.isUndefined()) return;
  val arguments = val::object();
  arguments.set("host", certificate["host"]);
  arguments.set("port", certificate["port"]);
  arguments.set("sha256", certificate["sha256"]);
  const std::string where = where_of(certificate);
  run_host_call<val>({
      .command = "trust_certificate",
      .texts = {.prepare = "", .call = "Could not trust the certificate: ", .read = ""},
      .prepare = arguments_of(arguments),
      .read = &as_value,
      .show_failure =
          [](const std::string& text) {
            hide_trust_dialog();
            show_failure_status(text);
          },
      .succeed =
          [where](val) {
            hide_trust_dialog();
            withdraw_trust_offer();
            set_hidden("#request-error-detail", true);
            show_status("Certificate trusted for " + where + ". Send the request again to use it.", StatusStyle::Neutral);
          },
  });
}

void show_trusted_certificates() {
  set_text_of("#trust-settings-status", "");
  set_value_of("#ca-file-input", "");
  run_host_call<val>({
      .command = "load_trust",
      .texts = {.prepare = "", .call = "", .read = ""},
      .prepare = no_arguments(),
      .read = &as_value,
      .show_failure = [](const std::string& text) { set_text_of("#trust-settings-status", text); },
      .succeed = [](val trust) { show_trust_list(trust); },
  });
  set_hidden("#trusted-certificates-dialog", false);
}

void hide_trusted_certificates() { set_hidden("#trusted-certificates-dialog", true); }

void remove_trusted_certificate(std::uint32_t position) {
  const val& listed = state().listed;
  if (listed.isUndefined() || !listed["certificates"].isArray()) return;
  if (position >= listed["certificates"]["length"].as<unsigned>()) return;
  val entry = listed["certificates"][position];
  val arguments = val::object();
  arguments.set("host", entry["host"]);
  arguments.set("port", entry["port"]);
  arguments.set("sha256", entry["sha256"]);
  change_trust("remove_trusted_certificate", arguments, "Removed the certificate for " + where_of(entry) + ".");
}

void save_ca_file() {
  std::string path(text::trim_white_space(read_field_value("#ca-file-input")));
  change_trust("set_ca_file", text_object({{"path", path}}), path.empty() ? "No extra CA file." : "CA file saved.");
}

void save_client_certificate() {
  std::string host(text::trim_white_space(read_field_value("#client-host-input")));
  std::string port_text(text::trim_white_space(read_field_value("#client-port-input")));
  double port = val::global("Number")(page_text(port_text.empty() ? "443" : port_text)).as<double>();
  if (host.empty() || !(port >= 1 && port <= 65535) || port != static_cast<double>(static_cast<int>(port))) {
    set_text_of("#trust-settings-status", "Enter the host and a port from 1 to 65535.");
    return;
  }
  val arguments = text_object({{"host", host},
                               {"certificate", text::trim_white_space(read_field_value("#client-certificate-input"))},
                               {"key", text::trim_white_space(read_field_value("#client-key-input"))}});
  arguments.set("port", val(port));
  change_trust("set_client_certificate", arguments, "Client certificate saved for " + host + ".");
}

}  // namespace tarnwick::ui
