/*
 * A mutex-guarded queue hands each stored answer to one later fetch by its random id; a full queue
 * drops its oldest entry first.
 */
#include "tools/devserver/kept_answers.h"

#include <algorithm>

#include "tools/devserver/access.h"

namespace tarnwick::devserver {

std::string KeptAnswers::keep(std::string answer) {
  std::string id = random_token();
  std::lock_guard lock(mutex_);
  if (answers_.size() == most_kept) answers_.pop_front();
  answers_.emplace_back(id, std::move(answer));
  return id;
}

std::optional<std::string> KeptAnswers::take(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(answers_.begin(), answers_.end(), [&id](const auto& kept) { return kept.first == id; });
  if (found == answers_.end()) return std::nullopt;
  // Moved out before the erase, which destroys the element and invalidates `found`.
  std::string answer = std::move(found->second);
  answers_.erase(found);
  return answer;
}

}  // namespace tarnwick::devserver
