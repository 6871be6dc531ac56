#include "ui/screens/clipboard.h"

#include <utility>

#include "ui/runtime/host_bridge.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

void copy_in_browser(const val& text, std::function<void(const std::string&)> done, const std::string& host_failure) {
  const val clipboard = val::global("navigator")["clipboard"];
  if (clipboard.isUndefined() || clipboard.isNull()) {
    done(host_failure);
    return;
  }
  // A page that may not write gets a rejected promise, never an exception.
  await_host(clipboard.call<val>("writeText", text), [done = std::move(done)](HostOutcome outcome) {
    done(outcome.ok ? std::string() : error_text(outcome.value));
  });
}

}  // namespace

void copy_text(val text, std::function<void(const std::string&)> done) {
  val arguments = val::object();
  arguments.set("text", text);
  spawn_task([text = std::move(text), arguments = std::move(arguments), done = std::move(done)]() mutable {
    await_host(host_invoke("copy_to_clipboard", arguments),
               [text = std::move(text), done = std::move(done)](HostOutcome outcome) mutable {
                 if (outcome.ok) {
                   done("");
                   return;
                 }
                 copy_in_browser(text, std::move(done), error_text(outcome.value));
               });
  });
}

}  // namespace tarnwick::ui
