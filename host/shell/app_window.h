#pragma once
// The one window "main": title "Tarnwick", 800 × 600 logical pixels, resizable, decorated,
// no minimum size, placed by the system, hosting the web view that shows the page. The view
// only ever shows pages of the app's own origin.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "host/shell/shell_hooks.h"

namespace tarnwick::shell {

inline constexpr const char* window_title = "Tarnwick";
inline constexpr int window_width = 800;
inline constexpr int window_height = 600;

class AppWindow {
 public:
  AppWindow(WebKitWebContext* context, WebKitUserContentManager* content_manager, const ShellHooks& hooks);
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* web_view() const { return web_view_; }

  // Shows the window and starts loading the page.
  void open();

  // Why the window had to close, when it was not the user closing it.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                  gpointer);

  GtkWindow* window_;          // owned by GTK's list of toplevels until destroyed
  WebKitWebView* web_view_;    // owned by the window
  std::optional<std::string> failure_;
};

}  // namespace tarnwick::shell
