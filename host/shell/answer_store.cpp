#include "host/shell/answer_store.h"

#include <map>
#include <memory>
#include <utility>

#include "host/shell/answer_stream.h"

namespace tarnwick::shell {
namespace {

// A page that is reloaded while an answer waits never fetches it.
constexpr guint unfetched_answer_seconds = 120;

std::map<std::string, std::unique_ptr<std::string>, std::less<>>& kept() {
  static auto* answers = new std::map<std::string, std::unique_ptr<std::string>, std::less<>>();
  return *answers;
}

gboolean drop_unfetched(gpointer path) {
  kept().erase(*static_cast<std::string*>(path));
  return G_SOURCE_REMOVE;
}

}  // namespace

std::string keep_answer(std::string text) {
  GCharPtr id(g_uuid_string_random());
  std::string path = std::string(kept_answer_path) + id.get();
  kept().emplace(path, std::make_unique<std::string>(std::move(text)));
  g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, unfetched_answer_seconds, drop_unfetched, new std::string(path),
                             [](gpointer data) { delete static_cast<std::string*>(data); });
  return path;
}

std::optional<KeptAnswer> take_answer(std::string_view path) {
  auto entry = kept().find(path);
  if (entry == kept().end()) return std::nullopt;
  std::string text = std::move(*entry->second);
  kept().erase(entry);
  const std::size_t size = text.size();
  return KeptAnswer{answer_stream(std::move(text)), size};
}

}  // namespace tarnwick::shell
