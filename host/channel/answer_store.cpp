#include "host/channel/answer_store.h"

#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "common/memory/hand_back_pages.h"
#include "common/text/utf8.h"

namespace tarnwick::channel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Clock::duration untaken_answer_time = std::chrono::seconds(120);

struct Kept {
  std::string text;
  std::vector<std::size_t> ends;  // where each piece ends
  std::size_t next = 0;           // the piece to hand over next
  Clock::time_point kept_at;
};

struct Store {
  std::mutex mutex;
  std::map<std::string, Kept, std::less<>> answers;
};

Store& store() {
  static auto* kept = new Store();
  return *kept;
}

// An id the page cannot guess: 128 random bits as hex.
std::string new_id() {
  static std::mutex mutex;
  static std::random_device device;
  std::lock_guard lock(mutex);
  static constexpr char digits[] = "0123456789abcdef";
  std::string id;
  for (int word = 0; word < 4; ++word) {
    const unsigned bits = device();
    for (int nibble = 0; nibble < 8; ++nibble) id += digits[(bits >> (4 * nibble)) & 0xF];
  }
  return id;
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

void drop_untaken(std::map<std::string, Kept, std::less<>>& answers, Clock::time_point now) {
  std::erase_if(answers, [now](const auto& entry) { return now - entry.second.kept_at > untaken_answer_time; });
}

}  // namespace

KeptAnswer keep_answer(std::string text) {
  std::string id = new_id();
  std::vector<std::size_t> ends = piece_ends(text);
  const std::size_t pieces = ends.size();
  const Clock::time_point now = Clock::now();
  Store& kept = store();
  std::lock_guard lock(kept.mutex);
  drop_untaken(kept.answers, now);
  kept.answers.insert_or_assign(id, Kept{std::move(text), std::move(ends), 0, now});
  return KeptAnswer{std::move(id), pieces};
}

std::optional<std::string> take_answer_piece(std::string_view id, std::size_t index) {
  Store& kept = store();
  std::lock_guard lock(kept.mutex);
  auto entry = kept.answers.find(id);
  if (entry == kept.answers.end() || entry->second.next != index) return std::nullopt;
  Kept& answer = entry->second;
  const std::size_t begin = index == 0 ? 0 : answer.ends[index - 1];
  const std::size_t end = answer.ends[index];
  std::string piece = answer.text.substr(begin, end - begin);
  if (++answer.next == answer.ends.size()) {
    kept.answers.erase(entry);
  } else {
    memory::hand_back_pages(answer.text.data() + begin, answer.text.data() + end);
  }
  return piece;
}

void drop_untaken_answers() {
  Store& kept = store();
  std::lock_guard lock(kept.mutex);
  drop_untaken(kept.answers, Clock::now());
}

}  // namespace tarnwick::channel
