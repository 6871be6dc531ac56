#include "tools/devserver/command_channel.h"

#include <future>

#include "common/json/parse.h"
#include "host/channel/reply.h"

namespace tarnwick::devserver {
namespace {

// The last of several equal keys wins, as in JavaScript. The pointer leads into the given object
// and is valid only as long as that is.
const json::Value* member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const json::Value* found = nullptr;
  for (const json::Member& entry : object.as_object()) {
    if (entry.key == key) found = &entry.value;
  }
  return found;
}

constexpr const char* malformed_call_text = "A command call must name a command and carry its arguments as JSON text.";

double number_value(const json::Number& number) {
  switch (number.kind) {
    case json::Number::Kind::Unsigned: return static_cast<double>(number.unsigned_value);
    case json::Number::Kind::Signed: return static_cast<double>(number.signed_value);
    case json::Number::Kind::Float: break;
  }
  return number.float_value;
}

Result<json::Value> parse_object(const std::string& body) {
  auto value = json::parse(body);
  if (!value) return std::move(value).take_error();
  if (!value->is_object()) return error("expected a JSON object");
  return value;
}

Result<std::string> command_of(const json::Value& request) {
  const json::Value* command = member(request, "command");
  if (command == nullptr || !command->is_string()) return error("expected \"command\" as a string");
  return command->as_string();
}

}  // namespace

// No value means the choice was cancelled, whether the queue was empty or a null was queued.
std::optional<std::string> ScriptedChooser::choose_folder(std::string_view /*title*/) {
  std::lock_guard lock(mutex_);
  if (answers_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

void ScriptedChooser::add_answer(std::optional<std::string> folder) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(folder));
}

CommandChannel::Reply CommandChannel::invoke(const std::string& message) {
  auto request = parse_object(message);
  if (request) {
    const json::Value* piece = member(*request, "piece");
    const json::Value* index = member(*request, "index");
    if (piece != nullptr) {
      std::optional<std::string> taken;
      if (piece->is_string() && index != nullptr && index->is_number()) {
        taken = channel::piece_asked_for(piece->as_string(), number_value(index->as_number()));
      }
      if (!taken) return Reply{404, channel::missing_piece_text};
      return Reply{200, std::move(*taken)};
    }
  }
  const json::Value* command = request ? member(*request, "command") : nullptr;
  const json::Value* args_text = request ? member(*request, "args") : nullptr;
  if (command == nullptr || !command->is_string() || args_text == nullptr || !args_text->is_string()) {
    return Reply{200, channel::reply_envelope(error(malformed_call_text))};
  }
  const std::string& name = command->as_string();
  auto args = json::parse(args_text->as_string());
  if (!args) return Reply{200, channel::reply_envelope(error("invalid args for command `" + name + "`: " + args.error()))};

  Answer answer = error(command_not_found(name));
  std::optional<Scripted> scripted = next_scripted(name);
  if (scripted && scripted->kind == Scripted::Kind::Result) {
    answer = Answer(std::move(scripted->text));
  } else if (scripted && scripted->kind == Scripted::Kind::Error) {
    answer = error(std::move(scripted->text));
  } else {
    if (scripted) wait_for_release(name);
    answer = call(name, std::move(args).value());
  }
  return Reply{200, channel::reply_for(std::move(answer))};
}

Answer CommandChannel::call(const std::string& command, json::Value args) {
  std::promise<Answer> answered;
  std::future<Answer> answer = answered.get_future();
  bool recognised = false;
  {
    // The file commands answer inside dispatch(); the lock keeps them one at a time.
    std::lock_guard lock(dispatch_mutex_);
    recognised = dispatcher_.dispatch(command, std::move(args),
                                      [&answered](Answer result) { answered.set_value(std::move(result)); });
  }
  if (!recognised) return error(command_not_found(command));
  return answer.get();
}

std::optional<CommandChannel::Scripted> CommandChannel::next_scripted(const std::string& command) {
  std::lock_guard lock(script_mutex_);
  auto found = scripted_.find(command);
  // A queue stays in the map after its last entry is taken, so an empty one counts as nothing
  // scripted.
  if (found == scripted_.end() || found->second.empty()) return std::nullopt;
  Scripted next = std::move(found->second.front());
  found->second.pop_front();
  return next;
}

void CommandChannel::wait_for_release(const std::string& command) {
  std::unique_lock lock(script_mutex_);
  // Releases are counted, so one that arrives before its call is not lost: the count goes to 1,
  // the call passes at once and takes it back to 0.
  released_.wait(lock, [&] { return !holding_ || releases_[command] > 0; });
  // After stop_holding() the count may be 0, and lowering it would wrap the unsigned number.
  if (releases_[command] > 0) --releases_[command];
}

Status CommandChannel::script(const std::string& request_body) {
  auto request = parse_object(request_body);
  if (!request) return std::move(request).take_error();
  auto command = command_of(*request);
  if (!command) return std::move(command).take_error();

  Scripted scripted{Scripted::Kind::Hold, {}};
  // "result" goes before "error", and "error" before "hold". A null result counts as given and is
  // answered as {"ok":null}.
  if (const json::Value* result = member(*request, "result")) {
    // The result exactly as the test wrote it.
    scripted = {Scripted::Kind::Result, request_body.substr(result->begin, result->end - result->begin)};
  } else if (const json::Value* text = member(*request, "error")) {
    if (!text->is_string()) return error("expected \"error\" as a string");
    scripted = {Scripted::Kind::Error, text->as_string()};
  } else if (member(*request, "hold") == nullptr) {
    return error("expected \"result\", \"error\" or \"hold\"");
  }
  std::lock_guard lock(script_mutex_);
  scripted_[*command].push_back(std::move(scripted));
  return ok_status();
}

Status CommandChannel::release(const std::string& request_body) {
  auto request = parse_object(request_body);
  if (!request) return std::move(request).take_error();
  auto command = command_of(*request);
  if (!command) return std::move(command).take_error();
  {
    std::lock_guard lock(script_mutex_);
    ++releases_[*command];
  }
  // Calls of different commands wait on the same condition, so waking just one could wake the
  // wrong one.
  released_.notify_all();
  return ok_status();
}

void CommandChannel::stop_holding() {
  {
    // Changed under the lock, so a call cannot miss it between its check and its sleep.
    std::lock_guard lock(script_mutex_);
    holding_ = false;
  }
  released_.notify_all();
}

Status CommandChannel::add_chooser_answer(const std::string& request_body) {
  auto request = parse_object(request_body);
  if (!request) return std::move(request).take_error();
  const json::Value* answer = member(*request, "answer");
  // Null is a real answer, a cancelled choice, while a missing key is an error.
  if (answer == nullptr || !(answer->is_null() || answer->is_string())) {
    return error("expected \"answer\" as a string or null");
  }
  app_.scripted_chooser().add_answer(answer->is_null() ? std::nullopt
                                                       : std::optional<std::string>(answer->as_string()));
  return ok_status();
}

}  // namespace tarnwick::devserver
