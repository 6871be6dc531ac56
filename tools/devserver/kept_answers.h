#pragma once
// Large answers wait here for the page's reader worker to fetch them, so that their bytes
// are read off the page's thread: Chromium reads a fetched body on the thread that asked,
// and ten megabytes held the page's thread for about 90 ms there, then 120 ms more when the
// load finished. The page's call gets a short {"kept": id} instead.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tarnwick::devserver {

// Answers at least this long are kept; shorter ones are read on the page's thread in a
// few milliseconds, sooner than a worker could start.
inline constexpr std::size_t kept_answer_bytes = std::size_t{2} << 20;

class KeptAnswers {
 public:
  // Keeps `answer` and returns its id. Only the newest few are kept: a page that reloads
  // while an answer waits never fetches it.
  std::string keep(std::string answer);
  // The answer kept as `id`, once; nothing for any other id.
  std::optional<std::string> take(const std::string& id);

 private:
  static constexpr std::size_t most_kept = 4;
  std::mutex mutex_;
  std::deque<std::pair<std::string, std::string>> answers_;  // id, answer; oldest first
};

}  // namespace tarnwick::devserver
