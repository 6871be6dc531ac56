#include "host/shell/close_guard.h"

#include <memory>
#include <string_view>

#include "host/shell/embedded_file.h"
#include "host/shell/gobject_ptr.h"

namespace tarnwick::shell {
namespace {

// Shared by the window and any question still waiting for the page, which may answer after
// the window is gone.
struct Guard {
  GtkWindow* window;
  WebKitWebView* view;
  bool asking = false;
  bool destroyed = false;
};
using SharedGuard = std::shared_ptr<Guard>;

void close_now(Guard& guard) {
  if (guard.destroyed) return;
  guard.destroyed = true;
  gtk_widget_destroy(GTK_WIDGET(guard.window));
}

void on_asked(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<SharedGuard> guard(static_cast<SharedGuard*>(data));
  (*guard)->asking = false;
  GError* failure = nullptr;
  auto answer = adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &failure));
  const GErrorPtr failed(failure);
  const bool page_asks = answer && jsc_value_is_boolean(answer.get()) && jsc_value_to_boolean(answer.get());
  // A page that could not be asked must never keep the user from closing.
  if (!page_asks) close_now(**guard);
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  SharedGuard& guard = *static_cast<SharedGuard*>(data);
  if (!guard->asking) {
    guard->asking = true;
    const std::string_view ask = shell_script("ask_before_closing.js");
    webkit_web_view_evaluate_javascript(guard->view, ask.data(), static_cast<gssize>(ask.size()), nullptr, nullptr, nullptr, on_asked,
                                        new SharedGuard(guard));
  }
  return TRUE;  // closed, if at all, once the page has answered
}

// The page's window.close(), called after Save or Discard in the dialog the close opened.
void on_page_close(WebKitWebView*, gpointer data) { close_now(**static_cast<SharedGuard*>(data)); }

void on_destroy(GtkWidget*, gpointer data) { (*static_cast<SharedGuard*>(data))->destroyed = true; }

}  // namespace

void guard_unsaved_edits_on_close(GtkWindow* window, WebKitWebView* view) {
  auto* guard = new SharedGuard(std::make_shared<Guard>(Guard{window, view}));
  g_object_set_data_full(G_OBJECT(window), "tarnwick-close-guard", guard,
                         [](gpointer data) { delete static_cast<SharedGuard*>(data); });
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), guard);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), guard);
  g_signal_connect(view, "close", G_CALLBACK(on_page_close), guard);
}

}  // namespace tarnwick::shell
