#include "ui/runtime/host_bridge.h"

#include <cstdint>
#include <unordered_map>

#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Suspended continuations and queued tasks, keyed by the id the page function carries.
template <class Function>
class Waiting {
 public:
  unsigned add(Function function) {
    unsigned id = next_++;
    waiting_.emplace(id, std::move(function));
    return id;
  }
  // Removes and answers the function; an empty one for an id that is not waiting.
  Function take(unsigned id) {
    auto found = waiting_.find(id);
    if (found == waiting_.end()) return {};
    Function function = std::move(found->second);
    waiting_.erase(found);
    return function;
  }

 private:
  unsigned next_ = 1;
  std::unordered_map<unsigned, Function> waiting_;
};

Waiting<std::function<void(HostOutcome)>>& continuations() {
  static Waiting<std::function<void(HostOutcome)>> instance;
  return instance;
}

Waiting<std::function<void()>>& tasks() {
  static Waiting<std::function<void()>> instance;
  return instance;
}

}  // namespace

val host_invoke(std::string_view command, const val& arguments) {
  // The options belong to this call; the page never sends custom headers.
  val options = val::object();
  options.set("headers", val::undefined());
  val host = val::global("window")["tarnwickHost"];
  Attempt call = attempt_call(host, "invoke", {page_text(command), arguments, options});
  if (!call.ok) return val::global("Promise").call<val>("reject", call.value);
  return call.value;
}

void await_host(const val& pending, std::function<void(HostOutcome)> then) {
  report_when_settled(pending, continuations().add(std::move(then)));
}

void spawn_task(std::function<void()> task) { queue_task(tasks().add(std::move(task))); }

std::string error_text(const val& value) { return page_string(value); }

void settle_host_call(unsigned id, bool ok, val value) {
  if (auto then = continuations().take(id)) then(HostOutcome{ok, std::move(value)});
}

void run_queued_task(unsigned id) {
  if (auto task = tasks().take(id)) task();
}

val text_object(std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
  val object = val::object();
  for (auto [name, text] : members) object.set(page_text(name), page_text(text));
  return object;
}

}  // namespace tarnwick::ui
