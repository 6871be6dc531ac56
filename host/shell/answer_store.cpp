#include "host/shell/answer_store.h"

#include <glib.h>

#include <map>
#include <utility>
#include <vector>

#include "common/memory/hand_back_pages.h"
#include "common/text/utf8.h"
#include "host/shell/gobject_ptr.h"

namespace tarnwick::shell {
namespace {

// A page that is reloaded while an answer waits never takes it.
constexpr guint untaken_answer_seconds = 120;

struct Kept {
  std::string text;
  std::vector<std::size_t> ends;  // where each piece ends
  std::size_t next = 0;           // the piece to hand over next
};

std::map<std::string, Kept, std::less<>>& kept() {
  static auto* answers = new std::map<std::string, Kept, std::less<>>();
  return *answers;
}

gboolean drop_untaken(gpointer id) {
  kept().erase(*static_cast<std::string*>(id));
  return G_SOURCE_REMOVE;
}


// Piece ends at most answer_piece_bytes apart, moved back to the start of a character.
std::vector<std::size_t> piece_ends(const std::string& text) {
  std::vector<std::size_t> ends;
  std::size_t begin = 0;
  while (text.size() - begin > answer_piece_bytes) {
    std::size_t end = begin + answer_piece_bytes;
    // A UTF-8 sequence is at most four bytes; text that is not UTF-8 is cut where it falls.
    for (std::size_t back = 0; back < 3 && text::is_utf8_continuation(static_cast<unsigned char>(text[end])); ++back) --end;
    if (text::is_utf8_continuation(static_cast<unsigned char>(text[end]))) end = begin + answer_piece_bytes;
    ends.push_back(end);
    begin = end;
  }
  ends.push_back(text.size());
  return ends;
}

}  // namespace

KeptAnswer keep_answer(std::string text) {
  GCharPtr random(g_uuid_string_random());
  std::string id = random.get();
  std::vector<std::size_t> ends = piece_ends(text);
  const std::size_t pieces = ends.size();
  kept().insert_or_assign(id, Kept{std::move(text), std::move(ends)});
  g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, untaken_answer_seconds, drop_untaken, new std::string(id),
                             [](gpointer data) { delete static_cast<std::string*>(data); });
  return KeptAnswer{std::move(id), pieces};
}

std::optional<std::string> take_answer_piece(std::string_view id, std::size_t index) {
  auto entry = kept().find(id);
  if (entry == kept().end() || entry->second.next != index) return std::nullopt;
  Kept& answer = entry->second;
  const std::size_t begin = index == 0 ? 0 : answer.ends[index - 1];
  const std::size_t end = answer.ends[index];
  std::string piece = answer.text.substr(begin, end - begin);
  if (++answer.next == answer.ends.size()) {
    kept().erase(entry);
  } else {
    memory::hand_back_pages(answer.text.data() + begin, answer.text.data() + end);
  }
  return piece;
}

}  // namespace tarnwick::shell
