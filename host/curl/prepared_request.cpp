#include "host/curl/prepared_request.h"

#include <utility>

#include "host/http/exchange.h"
#include "host/http/request.h"

namespace tarnwick::curl {

Result<PreparedRequest> prepare_request(const StoredRequest& stored) { return prepare_request(send_arguments(stored)); }

Result<PreparedRequest> prepare_request(const http::SendRequestArgs& args) {
  auto checked = http::check_request(args);
  if (!checked) return std::move(checked).take_error();
  const std::string& method = args.method;
  PreparedRequest prepared{method, std::move(checked->target), std::move(checked->headers), std::nullopt};
  // The first hop's fields as send_request builds them (exchange.h).
  http::add_user_info_authorization(prepared.headers, prepared.target, /*replace=*/false);
  if (!http::method_drops_body(method)) prepared.body = args.body;
  return prepared;
}

http::SendRequestArgs send_arguments(const StoredRequest& stored) {
  const RequestData& request = stored.request;
  return http::SendRequestArgs{request.method, request.domain, request.endpoint, request.body, stored.headers};
}

}  // namespace tarnwick::curl
