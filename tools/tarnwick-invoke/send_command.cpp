#include "tools/tarnwick-invoke/send_command.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/json/writer.h"
#include "common/records/write.h"
#include "host/core/send_arguments.h"
#include "host/http/send_request.h"

namespace tarnwick::invoke {
namespace {

// Small enough to stay in cache, large enough that the per-piece cost does not matter.
constexpr std::size_t kPiece = std::size_t{1} << 16;

// The JSON string literal of `text`, written piece by piece. Escaping works byte by byte,
// so cutting the text anywhere (even inside a UTF-8 sequence) gives the same bytes.
void write_quoted(std::ostream& out, std::string_view text) {
  std::string quoted;
  out.put('"');
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    quoted.clear();
    json::append_quoted(quoted, text.substr(at, kPiece));
    out.write(quoted.data() + 1, static_cast<std::streamsize>(quoted.size() - 2));
  }
  out.put('"');
}

}  // namespace

void write_send_answer(std::ostream& out, const Result<HttpResponse>& response) {
  if (!response) {
    out << "error " << response.error() << "\n";
    return;
  }
  // The record without its body, written by the same code as the dispatcher's answer; the
  // body is its last member, so the text ends in an empty body and the closing brace.
  HttpResponse head = {response->method, response->status, response->status_text, response->url,
                       response->headers, std::string()};
  std::string text = records::to_compact_json(head);
  constexpr std::string_view kEmptyBodyEnd = R"("body":""})";
  if (!std::string_view(text).ends_with(kEmptyBodyEnd)) {
    // The record's layout has changed: fall back to writing it whole.
    out << "ok " << records::to_compact_json(*response) << "\n";
    return;
  }
  text.resize(text.size() - std::string_view(R"(""})").size());
  out << "ok " << text;
  write_quoted(out, response->body);
  out << "}\n";
}

int run_send_request(const json::Value& args, std::ostream& out) {
  auto send = read_send_request_args(Arguments("send_request", args));
  if (!send) {
    out << "error " << send.error() << "\n";
    return 1;
  }
  const Result<HttpResponse> response = http::send_request(send.value());
  write_send_answer(out, response);
  return response ? 0 : 1;
}

}  // namespace tarnwick::invoke
