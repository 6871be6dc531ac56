#pragma once
// Ways for a test program to reach into the shell. The shipped program passes none; test
// builds use them to let WebKit's WebDriver drive the window.

#include <webkit2/webkit2.h>

#include <functional>

namespace tarnwick::shell {

struct ShellHooks {
  // Builds the web view as one an automation session may control.
  bool controlled_by_automation = false;
  // Called once the context and the view exist, before the page is loaded.
  std::function<void(WebKitWebContext*, WebKitWebView*)> on_web_view_created;
};

}  // namespace tarnwick::shell
