#pragma once
// send_request for the command line. It is run here rather than through the dispatcher so
// that a large response body goes out in pieces instead of being copied whole into the
// answer text first (a 100 MB body would otherwise need ~330 MB). The bytes written are
// exactly the dispatcher's answer: "ok <compact JSON>\n" or "error <text>\n".

#include <ostream>

#include "common/json/value.h"
#include "common/records/records.h"
#include "common/result.h"

namespace tarnwick::invoke {

// Writes the answer line for `response`; the body is written piece by piece.
void write_send_answer(std::ostream& out, const Result<HttpResponse>& response);

// Reads the arguments as the dispatcher does, sends, and writes the answer line.
// Returns the exit status: 0 for ok, 1 for error.
int run_send_request(const json::Value& args, std::ostream& out);

}  // namespace tarnwick::invoke
