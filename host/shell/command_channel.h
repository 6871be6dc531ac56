#pragma once
// Carries the page's command calls to the dispatcher and the answers back. Calls are taken
// only while the web view shows the app's own page; answers from workers are handed to the
// main loop before they touch WebKit.

#include <webkit2/webkit2.h>

#include "host/core/dispatcher.h"
#include "host/shell/gobject_ptr.h"

namespace tarnwick::shell {

class CommandChannel {
 public:
  explicit CommandChannel(Dispatcher& dispatcher);
  CommandChannel(const CommandChannel&) = delete;
  CommandChannel& operator=(const CommandChannel&) = delete;

  // The content manager to build the web view with: it injects the page bridge.
  WebKitUserContentManager* content_manager() const { return content_manager_.get(); }

  // The view whose page may call; set once the view exists.
  void attach(WebKitWebView* view) { view_ = view; }

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  void receive(JSCValue* message, WebKitScriptMessageReply* reply);
  void hand_over_piece(JSCValue* message, WebKitScriptMessageReply* reply);
  bool caller_is_app_page() const;

  Dispatcher& dispatcher_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace tarnwick::shell
