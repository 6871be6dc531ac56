/*
 * Lists the keys of a send_request call beside the members they fill, for the generic argument
 * reader to walk.
 */
#include "host/core/send_arguments.h"

namespace tarnwick {

// Must stay above read_send_request_args, whose fields<> call needs this specialisation declared
// first.
template <>
struct records::Describe<http::SendRequestArgs> {
  static constexpr std::tuple fields{
      field("method", &http::SendRequestArgs::method), field("domain", &http::SendRequestArgs::domain),
      field("endpoint", &http::SendRequestArgs::endpoint), field("body", &http::SendRequestArgs::body),
      field("headers", &http::SendRequestArgs::headers)};
};

Result<http::SendRequestArgs> read_send_request_args(const Arguments& args) {
  return args.fields<http::SendRequestArgs>();
}

}  // namespace tarnwick
