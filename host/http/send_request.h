#pragma once
// send_request: validates, builds and sends one HTTP request with a fresh client, and
// reads the whole response back.

#include <string>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"
#include "host/http/header_set.h"
#include "host/http/send_control.h"
#include "host/http/url/url.h"

namespace tarnwick::http {

struct SendRequestArgs {
  std::string method;
  std::string domain;
  std::string endpoint;
  std::string body;
  std::vector<RequestHeader> headers;
};

Result<HttpResponse> send_request(const SendRequestArgs& args);
// The same send under a control and a time limit; what it followed and why it failed go
// to `report` when given. Without options it is exactly the send above.
Result<HttpResponse> send_request(const SendRequestArgs& args, const SendOptions& options, SendReport* report);

// What send_request checks before anything is sent, in its order; the first failure is
// its answer. For tools that show or print a request instead of sending it.
struct CheckedRequest {
  url::Url target;
  HeaderSet headers;  // the enabled rows' fields
};
Result<CheckedRequest> check_request(const SendRequestArgs& args);

}  // namespace tarnwick::http
