#pragma once
// A large answer is nearly always one long text in a small object: a response's body, a
// saved request's body. Sent as JSON, that text is escaped on the way (a JSON body's every
// quote doubles) and the page must read it back on a worker: a quarter of a second for ten
// megabytes. So the channel sends the long text as it is, and the rest of the answer, now
// small, as JSON beside it.

#include <optional>
#include <string>

namespace tarnwick::channel {

struct SplitAnswer {
  std::string rest;    // the answer's JSON with the long text's member holding ""
  std::string member;  // the member's name
  std::string text;    // the long text itself, unescaped
};

// Splits `answer`, the JSON text of an object, when one of its members is a string that makes
// up at least half of it; otherwise nothing, and `answer` is left as it was. The text is
// unescaped where it stands, so a large answer is never held twice: a split answer's own
// buffer becomes `text`.
std::optional<SplitAnswer> split_long_text(std::string& answer);

}  // namespace tarnwick::channel
