#pragma once
// The answer protocol between the page's bridge (scripts/bridge.js) and the host, the same
// whichever shell carries it. A call {command, args} (args as JSON text) is answered with
// the JSON text {"ok": result} or {"error": "text"}; a result of kept_answer_bytes or more
// is kept (answer_store.h) and answered with where it is, and the page takes its pieces
// with {piece: id, index}, each answered with the piece's text.

#include <optional>
#include <string>
#include <string_view>

#include "host/channel/answer_store.h"
#include "host/core/dispatcher.h"

namespace tarnwick::channel {

// {"ok":<result>} or {"error":"<text>"}.
std::string reply_envelope(const Answer& answer);

// Where a kept long text goes back: the member of `rest` (the answer's JSON without it).
struct LongTextPlace {
  std::string_view member;
  std::string_view rest;
};

// The reply for a large result kept for the page to take piece by piece:
// {"kept":"<id>","pieces":<count>} when the pieces are the result's JSON, and
// {"kept":"<id>","pieces":<count>,"text":"<member>","rest":<JSON>} when they are the text
// of one member of `rest` (long_text.h).
std::string kept_envelope(const KeptAnswer& kept, const std::optional<LongTextPlace>& place = std::nullopt);

// The reply to a call that answered `answer`: whole, or kept when it is large. Splitting out
// a large answer's long text reads all of it (170 ms for 100 MB of text), so this is best
// called where the answer was made, not on a window's own thread.
std::string reply_for(Answer answer);

// Why a piece was refused: it was taken already, asked out of turn, or never kept.
inline constexpr const char* missing_piece_text = "The command's answer is no longer kept; try again.";

// The piece {piece: id, index} asks for, when `index` is a whole number in range and the
// piece is the kept answer's next; otherwise nothing.
std::optional<std::string> piece_asked_for(std::string_view id, double index);

}  // namespace tarnwick::channel
