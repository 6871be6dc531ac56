#include "host/core/send_arguments.h"

#include <utility>

namespace tarnwick {

Result<http::SendRequestArgs> read_send_request_args(const Arguments& args) {
  http::SendRequestArgs send;
  for (auto [key, field] : {std::pair{"method", &send.method}, std::pair{"domain", &send.domain},
                            std::pair{"endpoint", &send.endpoint}, std::pair{"body", &send.body}}) {
    auto text = args.string(key);
    if (!text) return std::move(text).take_error();
    *field = std::move(text).value();
  }
  auto headers = args.headers("headers");
  if (!headers) return std::move(headers).take_error();
  send.headers = std::move(headers).value();
  return send;
}

}  // namespace tarnwick
