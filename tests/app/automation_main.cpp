// The Tarnwick program as the window tests run it: the very same shell, with its web view
// open to WebKit's WebDriver. Built only for the tests and never installed; the shipped
// program has no way to turn automation on.

#include <cstdio>
#include <cstdlib>

#include "host/shell/application.h"
#include "host/shell/gobject_ptr.h"

namespace {

WebKitWebView* the_web_view = nullptr;

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer) { return the_web_view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "tarnwick");
  webkit_application_info_set_version(info, 0, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), nullptr);
}

}  // namespace

int main() {
  tarnwick::shell::ShellHooks hooks;
  hooks.controlled_by_automation = true;
  hooks.on_web_view_created = [](WebKitWebContext* context, WebKitWebView* view) {
    the_web_view = view;
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
  };
  const tarnwick::Status status = tarnwick::shell::run_application(hooks);
  if (!status) std::fprintf(stderr, "error while running the application: %s\n", status.error().c_str());
  std::fflush(nullptr);
  std::_Exit(status ? EXIT_SUCCESS : EXIT_FAILURE);
}
