#pragma once
// send_request with what the page adds beside its five arguments (a `sendId` to cancel it
// by and to ask for its report, a `timeLimitMs`), and the two commands that go with it:
// cancel_send {sendId} answers whether a send of that id was running; send_report
// {sendId} answers the finished send's redirects and the cause of its failure, once, or
// null. A `history` {projectPath, secrets} keeps the send in that project's history.

#include "host/app/app_handle.h"
#include "host/core/arguments.h"
#include "host/core/dispatcher.h"
#include "host/http/send_request.h"

namespace tarnwick {

// The longest time limit a send takes: a day.
inline constexpr std::uint64_t kLongestTimeLimitMs = 86'400'000;

// The send of `send`'s five arguments, under the controls `args` adds.
Answer send_with_page_controls(const AppHandle& app, const http::SendRequestArgs& send, const Arguments& args);
Answer run_cancel_send(const Arguments& args);
Answer run_send_report(const Arguments& args);

}  // namespace tarnwick
