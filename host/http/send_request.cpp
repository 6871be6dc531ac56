#include "host/http/send_request.h"

#include <utility>

#include "host/http/client_error.h"
#include "host/http/curl_handle.h"
#include "host/http/header_set.h"
#include "host/http/method.h"
#include "host/http/reason_phrase.h"
#include "host/http/redirect_chain.h"
#include "host/http/request_head_size.h"
#include "host/http/request_url.h"
#include "host/http/response_decoding.h"

namespace tarnwick::http {

Result<CheckedRequest> check_request(const SendRequestArgs& args) {
  if (Status method = check_method(args.method); !method) return std::move(method).take_error();
  auto target = resolve_request_url(args.domain, args.endpoint);
  if (!target) return std::move(target).take_error();
  auto headers = build_header_set(args.headers);
  if (!headers) return std::move(headers).take_error();
  if (Status size = check_request_head_size(args.method, *target, *headers); !size) {
    return std::move(size).take_error();
  }
  return CheckedRequest{std::move(target).value(), std::move(headers).value()};
}

Result<HttpResponse> send_request(const SendRequestArgs& args) {
  // Everything is checked before anything is sent; the first failure is the answer.
  auto checked = check_request(args);
  if (!checked) return std::move(checked).take_error();

  // A fresh client per call: no connection, cookie or credential outlives it.
  auto client = EasyHandle::open();
  if (!client) return std::move(client).take_error();

  HttpResponse answer;
  answer.method = args.method;
  answer.url = checked->target.href();

  FirstHop first{std::move(checked->target), HopMethod{args.method, !method_drops_body(args.method)},
                 std::move(checked->headers), &args.body};
  auto received = send_following_redirects(*client, std::move(first));
  if (!received) return std::move(received).take_error();

  WireResponse& response = received.value();
  answer.status = response.status;
  answer.status_text = reason_phrase(response.status);
  answer.headers = decode_response_fields(response.fields);
  answer.body = decode_body(std::move(response.body));
  return answer;
}

}  // namespace tarnwick::http
