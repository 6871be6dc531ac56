#pragma once
// Large answers reach the page in pieces. The script-message reply that carries an answer
// is made into a page string on the page's own thread, 6 to 12 ms a megabyte: a 50 MB
// answer held the window for 0.7 s. Fetching it from the app scheme instead was slow and
// still held the page (WebKit reads a served stream 8 KiB at a time, one message to the
// web process each: 30 MB a second, and the stream of messages held the page's thread 80
// to 160 ms at a time). So the channel keeps a large answer's text here
// and replies with where it is kept and how many pieces it has; the page asks for the
// pieces one after the other, each a reply of its own, and joins them (long_text.h) or
// hands them to a worker that reads the whole. Each piece's pages go back to the system
// once it is handed over, so the text is held about once however large it is.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::shell {

// Answers at least this long are kept and handed over in pieces; shorter ones come whole
// in the reply, which is quicker than asking for a piece: an answer of 1.2 MB was on
// screen in 72 to 83 ms that way against 92 to 106 ms kept, and reading an answer of 2 MB
// in the reply held the page 19 ms (41 ms the first time), as long as a piece does.
inline constexpr std::size_t kept_answer_bytes = std::size_t{2} << 20;

// A piece is at most this long, and never ends inside a UTF-8 sequence: two megabytes
// hold the page's thread 10 to 25 ms while they are made into a page string.
inline constexpr std::size_t answer_piece_bytes = std::size_t{2} << 20;

struct KeptAnswer {
  std::string id;
  std::size_t pieces = 0;
};

// Keeps `text` for the page to take piece by piece. An answer nobody takes is dropped
// after a while. Main thread only.
KeptAnswer keep_answer(std::string text);

// Hands over piece `index` of the answer kept as `id`: pieces are taken once each, in
// order, and the last one forgets the answer. Nothing for any other id or index. Main
// thread only.
std::optional<std::string> take_answer_piece(std::string_view id, std::size_t index);

}  // namespace tarnwick::shell
