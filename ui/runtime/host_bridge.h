#pragma once
// The page side of the command channel. Every host call runs as its own task in three
// stages, each with its own text for a failure:
//   prepare: the argument record becomes the argument object;
//   call:    window.tarnwickHost.invoke(command, args, {headers: undefined}), awaited;
//   read:    the resolved value becomes the result record.
// A failure ends the task and shows one line: the stage's text followed by error_text()
// of the error. Handlers never wait; answers are handled in the order they arrive.

#include <emscripten/val.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "ui/runtime/conversion.h"

namespace tarnwick::ui {

// Hands the call to the command function the host put on the page. Always answers a
// pending result: a command function that is missing or throws becomes a rejection.
emscripten::val host_invoke(std::string_view command, const emscripten::val& arguments);

// The settled value of a pending result.
struct HostOutcome {
  bool ok = false;
  emscripten::val value = emscripten::val::undefined();  // the result, or the rejection value
};

// Continues with `then` once `pending` settles (the task is suspended meanwhile).
void await_host(const emscripten::val& pending, std::function<void(HostOutcome)> then);

// Queues `task`; it starts in a microtask after the current handler has returned.
void spawn_task(std::function<void()> task);

// The page's string conversion of a value: a text as it is, an Error as "Error: …".
std::string error_text(const emscripten::val& value);

// The texts of one command; each ends with ": " and the error text follows directly.
// An empty `call` text shows the host's error alone.
struct HostCallTexts {
  std::string_view prepare;
  std::string_view call;
  std::string_view read;
};

template <class Record>
struct HostCall {
  std::string_view command;
  HostCallTexts texts;
  // Builds the argument object; nullopt for a command without arguments.
  std::function<Result<std::optional<emscripten::val>>()> prepare;
  Result<Record> (*read)(const emscripten::val& value);
  std::function<void(const std::string& text)> show_failure;
  std::function<void(Record record)> succeed;
};

// Starts the three-stage task for one host call.
template <class Record>
void run_host_call(HostCall<Record> call) {
  spawn_task([call = std::move(call)]() mutable {
    auto arguments = call.prepare();
    if (!arguments) {
      call.show_failure(std::string(call.texts.prepare) + conversion_error_text(arguments.error()));
      return;
    }
    emscripten::val argument_value =
        arguments.value() ? std::move(*arguments.value()) : emscripten::val::undefined();
    await_host(host_invoke(call.command, argument_value), [call = std::move(call)](HostOutcome outcome) {
      if (!outcome.ok) {
        call.show_failure(std::string(call.texts.call) + error_text(outcome.value));
        return;
      }
      Result<Record> record = call.read(outcome.value);
      if (!record) {
        call.show_failure(std::string(call.texts.read) + conversion_error_text(record.error()));
        return;
      }
      call.succeed(std::move(record).value());
    });
  });
}

// Builders for the prepare stage.
inline std::function<Result<std::optional<emscripten::val>>()> no_arguments() {
  return [] { return Result<std::optional<emscripten::val>>(std::nullopt); };
}
// The argument object, made when the call is set up.
inline std::function<Result<std::optional<emscripten::val>>()> arguments_of(emscripten::val object) {
  return [object = std::move(object)] { return Result<std::optional<emscripten::val>>(object); };
}

// An object of text members in the order given: text_object({{"projectPath", path}, {"id", id}}).
emscripten::val text_object(std::initializer_list<std::pair<std::string_view, std::string_view>> members);

// Module entry points for the page functions made by js_helpers.
void settle_host_call(unsigned id, bool ok, emscripten::val value);
void run_queued_task(unsigned id);

}  // namespace tarnwick::ui
