#include "host/shell/app_window.h"

#include <array>
#include <vector>

#include "host/shell/app_icon.h"
#include "host/shell/app_origin.h"
#include "host/shell/close_guard.h"
#include "host/shell/find_bar.h"
#include "host/shell/web_view_tuning.h"

namespace tarnwick::shell {
namespace {

// Browser navigation has no place in an app with one page; editing and text entries stay.
constexpr std::array<WebKitContextMenuAction, 10> browser_menu_actions{
    WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
    WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
    WEBKIT_CONTEXT_MENU_ACTION_STOP,
    WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
};

// Actions missing from the list count as wanted, so an entry the list does not know stays in the
// menu.
bool is_browser_action(WebKitContextMenuAction action) {
  for (WebKitContextMenuAction browser : browser_menu_actions) {
    if (action == browser) return true;
  }
  return false;
}

const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "the web view's process crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "the web view's process ran out of memory";
    // Takes the reasons not named above, so failure() gets a text for them too.
    default:
      return "the web view's process ended";
  }
}

}  // namespace

AppWindow::AppWindow(WebKitWebContext* context, WebKitUserContentManager* content_manager, const ShellHooks& hooks) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, window_title);
  gtk_window_set_role(window_, "main");
  gtk_window_set_default_size(window_, window_width, window_height);
  gtk_window_set_resizable(window_, TRUE);
  gtk_window_set_decorated(window_, TRUE);
  set_app_icon(window_);
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                           content_manager, "is-controlled-by-automation",
                                           hooks.controlled_by_automation ? TRUE : FALSE, nullptr));
  tune_web_view(web_view_);
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(web_view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(web_view_, "context-menu", G_CALLBACK(on_context_menu), this);
  add_find_bar(window_, web_view_);
  guard_unsaved_edits_on_close(window_, web_view_);
}

void AppWindow::open() {
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
  webkit_web_view_load_uri(web_view_, start_uri);
}

gboolean AppWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // Any frame, any cause: only the app's own pages are ever shown.
      if (uri != nullptr && is_app_uri(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      // TRUE tells WebKit the decision was made here; its default handler would otherwise run as
      // well.
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);  // there is exactly one window
      return TRUE;
    // Other decisions, such as those about a response, are left to WebKit's default handling.
    default:
      return FALSE;
  }
}

void AppWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* window = static_cast<AppWindow*>(self);
  // Stored before the destroy below, which quits the main loop. Destroying directly emits no
  // "delete-event", so the close guard does not put its question to a page whose process is gone.
  window->failure_ = termination_reason(reason);
  gtk_widget_destroy(GTK_WIDGET(window->window_));
}

gboolean AppWindow::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                    gpointer) {
  // Collected first and removed afterwards, because removing an entry during the walk would free
  // the list node the loop is standing on.
  std::vector<WebKitContextMenuItem*> unwanted;
  for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    if (is_browser_action(webkit_context_menu_item_get_stock_action(entry))) unwanted.push_back(entry);
  }
  // A menu of Back, Reload and Copy keeps Copy and is shown; one of only Back and Reload ends up
  // with 0 items and is suppressed.
  for (WebKitContextMenuItem* entry : unwanted) webkit_context_menu_remove(menu, entry);
  // Returning TRUE shows no menu at all when nothing useful is left.
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

}  // namespace tarnwick::shell
