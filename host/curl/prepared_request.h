#pragma once
// What sending a saved request would put on the wire, worked out by the very checks and
// builders that send it, without sending: `list` shows it, `export-curl` and the window's
// "Copy as cURL" print it.

#include <optional>
#include <string>

#include "common/records/records.h"
#include "common/result.h"
#include "host/http/request.h"
#include "host/http/send_request.h"
#include "host/http/url/url.h"

namespace tarnwick::curl {

struct PreparedRequest {
  std::string method;
  url::Url target;
  http::HeaderSet headers;          // the enabled rows, plus authorization from the URL
  std::optional<std::string> body;  // none for GET and HEAD
};

// The first failure is the text sending would answer with ("Domain is required.").
Result<PreparedRequest> prepare_request(const StoredRequest& stored);
Result<PreparedRequest> prepare_request(const http::SendRequestArgs& args);

http::SendRequestArgs send_arguments(const StoredRequest& stored);

}  // namespace tarnwick::curl
