#pragma once
// send_request: validates, builds and sends one HTTP request with a fresh client, and
// reads the whole response back.

#include <string>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"

namespace tarnwick::http {

struct SendRequestArgs {
  std::string method;
  std::string domain;
  std::string endpoint;
  std::string body;
  std::vector<RequestHeader> headers;
};

Result<HttpResponse> send_request(const SendRequestArgs& args);

}  // namespace tarnwick::http
