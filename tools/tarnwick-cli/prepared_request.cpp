#include "tools/tarnwick-cli/prepared_request.h"

#include <utility>

#include "host/http/method.h"
#include "host/http/redirect_chain.h"
#include "host/http/request_url.h"

namespace tarnwick::cli {

Result<PreparedRequest> prepare_request(const StoredRequest& stored) {
  const RequestData& request = stored.request;
  if (Status method = http::check_method(request.method); !method) return std::move(method).take_error();
  auto target = http::resolve_request_url(request.domain, request.endpoint);
  if (!target) return std::move(target).take_error();
  auto headers = http::build_header_set(stored.headers);
  if (!headers) return std::move(headers).take_error();

  PreparedRequest prepared{request.method, std::move(target).value(), std::move(headers).value(), std::nullopt};
  http::add_user_info_authorization(prepared.headers, prepared.target, /*replace=*/false);
  if (!http::method_drops_body(request.method)) prepared.body = request.body;
  return prepared;
}

http::SendRequestArgs send_arguments(const StoredRequest& stored) {
  const RequestData& request = stored.request;
  // Filled by position, so the order must follow the fields of SendRequestArgs.
  return http::SendRequestArgs{request.method, request.domain, request.endpoint, request.body, stored.headers};
}

}  // namespace tarnwick::cli
