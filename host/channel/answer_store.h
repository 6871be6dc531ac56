#pragma once
// Large answers reach the page in pieces: the reply that carries an answer is made into a
// page string on the page's own thread, which a whole large answer holds for long
// (bench/app/measurements.md). So the channel keeps a large answer's text here and replies
// with where it is kept and how many pieces it has; the page asks for the pieces one after
// the other, each a reply of its own, and joins them (long_text.h) or hands them to a
// worker that reads the whole. Each piece's pages go back to the system once it is handed
// over, so the text is held about once however large it is. The window and the devserver
// keep and hand over pieces alike, so the page meets one bridge in both.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::channel {

// Answers at least this long are kept and handed over in pieces; shorter ones come whole
// in the reply, which is quicker than asking for a piece.
inline constexpr std::size_t kept_answer_bytes = std::size_t{2} << 20;

// A piece is at most this long (as long as the page's thread can spare for making it a
// page string), and never ends inside a UTF-8 sequence.
inline constexpr std::size_t answer_piece_bytes = std::size_t{2} << 20;

struct KeptAnswer {
  std::string id;
  std::size_t pieces = 0;
};

// Keeps `text` for the page to take piece by piece. An answer nobody takes (its page was
// reloaded meanwhile) is dropped once it has waited two minutes. Any thread.
KeptAnswer keep_answer(std::string text);

// Hands over piece `index` of the answer kept as `id`: pieces are taken once each, in
// order, and the last one forgets the answer. Nothing for any other id or index. Any
// thread.
std::optional<std::string> take_answer_piece(std::string_view id, std::size_t index);

// Drops the answers that have waited longer than they are kept.
void drop_untaken_answers();

}  // namespace tarnwick::channel
