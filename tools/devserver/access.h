#pragma once
// Who may use the devserver. It listens on 127.0.0.1 only, and still every request must
// carry the per-run token, so other local users and processes cannot drive the real
// dispatcher (which reads and writes files): the browser gets the token once in the start
// URL and keeps it as a same-site cookie; test scripts send it in a header. Requests that
// name another origin or host (cross-site pages, DNS rebinding) are refused.

#include <httplib.h>

#include <string>

namespace tarnwick::devserver {

std::string random_token();

class Access {
 public:
  Access(std::string token, int port);

  const std::string& token() const { return token_; }
  const std::string& origin() const { return origin_; }

  // The URL a person opens: it hands the token to the browser.
  std::string start_url() const;
  // A request with ?token=… that matches: answer with the cookie and a redirect.
  bool enters_with_token(const httplib::Request& request) const;
  void admit(const httplib::Request& request, httplib::Response& response) const;

  // The token (cookie or header) and, where named, the right host and origin.
  bool allowed(const httplib::Request& request) const;
  // allowed() and a request that a page of this origin sent.
  bool allowed_from_page(const httplib::Request& request) const;

 private:
  bool has_token(const httplib::Request& request) const;
  bool right_host_and_origin(const httplib::Request& request) const;

  std::string token_;
  std::string host_;    // 127.0.0.1:port
  std::string origin_;  // http://127.0.0.1:port
};

}  // namespace tarnwick::devserver
