#include "host/shell/command_channel.h"

#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "common/json/parse.h"
#include "host/channel/bridge.h"
#include "host/channel/reply.h"
#include "host/shell/app_origin.h"
#include "host/shell/main_thread.h"

namespace tarnwick::shell {
namespace {

constexpr const char* foreign_caller_text = "Commands are only answered for the application's own page.";
constexpr const char* malformed_call_text = "A command call must name a command and carry its arguments as JSON text.";

// An answer kept for the page and never taken (its page was reloaded) goes after a while.
constexpr guint untaken_check_seconds = 121;

// By length: a long text sent as it is may hold NUL bytes. The string is made before the
// call returns, so WebKit may read the text where it stands.
void return_text(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(g_bytes_new_static(text.data(), text.size()), &g_bytes_unref);
  auto value = adopt(jsc_value_new_string_from_bytes(context, bytes.get()));
  webkit_script_message_reply_return_value(reply, value.get());
}

// The reply made where the answer was: keeping a large one reads all of it, which the
// window's own thread should not wait on.
std::string ready(Answer answer) {
  const bool kept = answer.ok() && answer.value().size() >= channel::kept_answer_bytes;
  std::string reply = channel::reply_for(std::move(answer));
  if (kept) {
    g_timeout_add_seconds(untaken_check_seconds, [](gpointer) {
      channel::drop_untaken_answers();
      return G_SOURCE_REMOVE;
    }, nullptr);
  }
  return reply;
}

// One call's way back to the page. Owns a reference to WebKit's reply and to the script
// context the answer value is made in; both are only used and released on the main thread.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(retain(context)) {}
  ~PendingReply() { webkit_script_message_reply_unref(reply_); }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Names the command in the answer given when memory runs out on the way back. Set before
  // the call is handed on, read only after.
  void set_command(std::string command) { command_ = std::move(command); }
  const std::string& command() const { return command_; }

  void deliver(const std::string& reply) {
    try {
      send(reply);
    } catch (const std::bad_alloc&) {
      // The short error fits where the large text did not.
      send(channel::reply_envelope(error(out_of_memory(command_))));
    }
  }

 private:
  void send(const std::string& text) { return_text(reply_, context_.get(), text); }

  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
  std::string command_ = "the command";
};

// The dispatcher's Reply may be copied and is called exactly once, possibly on a worker.
// The first call takes the pending reply out, makes the answer ready where it is, and
// answers on the main thread.
class ReplySlot {
 public:
  explicit ReplySlot(std::unique_ptr<PendingReply> pending) : pending_(pending.release()) {}
  ~ReplySlot() {
    // Never answered: still release WebKit's reply on the main thread.
    if (PendingReply* left = pending_.exchange(nullptr)) {
      run_on_main_thread([left] { delete left; });
    }
  }
  ReplySlot(const ReplySlot&) = delete;
  ReplySlot& operator=(const ReplySlot&) = delete;

  // Before the call is handed on; the answer comes later.
  void set_command(std::string command) {
    if (PendingReply* pending = pending_.load()) pending->set_command(std::move(command));
  }

  void answer(Answer answer) {
    std::unique_ptr<PendingReply> pending(pending_.exchange(nullptr));
    if (!pending) return;
    std::string reply;
    try {
      reply = ready(std::move(answer));
    } catch (const std::bad_alloc&) {
      reply = ready(error(out_of_memory(pending->command())));
    }
    if (on_main_thread()) {
      pending->deliver(reply);
      return;
    }
    std::shared_ptr<PendingReply> shared(std::move(pending));
    try {
      run_on_main_thread([shared, reply = std::move(reply)] { shared->deliver(reply); });
    } catch (const std::bad_alloc&) {
      // No room to carry the answer over: the page still hears that the command failed.
      run_on_main_thread([shared] { shared->deliver(ready(error(out_of_memory("the command")))); });
    }
  }

 private:
  std::atomic<PendingReply*> pending_;
};

std::optional<std::string> string_property(JSCValue* object, const char* name) {
  auto value = adopt(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
  GCharPtr text(jsc_value_to_string(value.get()));
  if (!text) return std::nullopt;
  return std::string(text.get());
}

}  // namespace

CommandChannel::CommandChannel(Dispatcher& dispatcher)
    : dispatcher_(dispatcher), content_manager_(adopt(webkit_user_content_manager_new())) {
  std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> script(
      webkit_user_script_new(channel::bridge_source().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
      &webkit_user_script_unref);
  webkit_user_content_manager_add_script(content_manager_.get(), script.get());
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_.get(),
                                                                         channel::command_message_handler, nullptr);
  g_signal_connect(content_manager_.get(), "script-message-with-reply-received::tarnwick", G_CALLBACK(on_message),
                   this);
}

gboolean CommandChannel::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self) {
  static_cast<CommandChannel*>(self)->receive(message, reply);
  return TRUE;
}

bool CommandChannel::caller_is_app_page() const {
  if (view_ == nullptr) return false;
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr && is_app_uri(uri);
}

// {piece: id, index} from the app's page: one piece of a kept answer, as its text.
void CommandChannel::hand_over_piece(JSCValue* message, WebKitScriptMessageReply* reply) {
  const std::optional<std::string> id = string_property(message, "piece");
  auto index = adopt(jsc_value_object_get_property(message, "index"));
  std::optional<std::string> piece;
  if (id && index && jsc_value_is_number(index.get())) piece = channel::piece_asked_for(*id, jsc_value_to_double(index.get()));
  if (!piece) {
    webkit_script_message_reply_return_error_message(reply, channel::missing_piece_text);
    return;
  }
  return_text(reply, jsc_value_get_context(message), *piece);
}

void CommandChannel::receive(JSCValue* message, WebKitScriptMessageReply* reply) {
  const bool from_app_page = caller_is_app_page();
  if (from_app_page && jsc_value_is_object(message) && jsc_value_object_has_property(message, "piece")) {
    hand_over_piece(message, reply);
    return;
  }
  auto slot = std::make_shared<ReplySlot>(
      std::make_unique<PendingReply>(reply, jsc_value_get_context(message)));
  if (!from_app_page) {
    slot->answer(error(foreign_caller_text));
    return;
  }
  std::optional<std::string> command;
  std::optional<std::string> args_text;
  if (jsc_value_is_object(message)) {
    command = string_property(message, "command");
    args_text = string_property(message, "args");
  }
  if (!command || !args_text) {
    slot->answer(error(malformed_call_text));
    return;
  }
  auto args = json::parse(*args_text);
  if (!args) {
    slot->answer(error("invalid args for command `" + *command + "`: " + args.error()));
    return;
  }
  slot->set_command(*command);
  const bool recognised = dispatcher_.dispatch(*command, std::move(args).value(),
                                               [slot](Answer answer) { slot->answer(std::move(answer)); });
  if (!recognised) slot->answer(error(command_not_found(*command)));
}

}  // namespace tarnwick::shell
