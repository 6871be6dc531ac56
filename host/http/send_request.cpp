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

namespace {

Result<HttpResponse> send_checked(const SendRequestArgs& args, const TransferWatch& watch, std::vector<RedirectHop>* hops) {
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
  auto received = send_following_redirects(*client, std::move(first), watch, hops);
  if (!received) return std::move(received).take_error();

  WireResponse& response = received.value();
  answer.status = response.status;
  answer.status_text = reason_phrase(response.status);
  answer.headers = decode_response_fields(response.fields);
  answer.body = decode_body(std::move(response.body));
  return answer;
}

}  // namespace

Result<HttpResponse> send_request(const SendRequestArgs& args) { return send_request(args, SendOptions{}, nullptr); }

Result<HttpResponse> send_request(const SendRequestArgs& args, const SendOptions& options, SendReport* report) {
  TransferWatch watch;
  watch.control = options.control;
  watch.trust = options.trust;
  if (options.time_limit) {
    watch.time_limit = *options.time_limit;
    watch.deadline = std::chrono::steady_clock::now() + *options.time_limit;
  }
  FailureCause cause;
  if (report != nullptr) watch.cause = &cause;
  auto answer = send_checked(args, watch, report != nullptr ? &report->hops : nullptr);
  if (!answer && report != nullptr && watch.cause->text.size() > 0) report->cause = std::move(cause);
  return answer;
}

}  // namespace tarnwick::http
