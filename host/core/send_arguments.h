#pragma once
// send_request's arguments, read by key in the order their errors are reported.

#include "common/result.h"
#include "host/core/arguments.h"
#include "host/http/send_request.h"

namespace tarnwick {

Result<http::SendRequestArgs> read_send_request_args(const Arguments& args);

}  // namespace tarnwick
