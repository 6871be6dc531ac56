// The Tarnwick program with the bench probe attached (never installed).

#include <cstdio>
#include <cstdlib>

#include "bench/app/probe.h"
#include "host/shell/application.h"

int main() {
  tarnwick::shell::ShellHooks hooks;
  hooks.on_web_view_created = [](WebKitWebContext*, WebKitWebView* view) {
    // The real page draws its empty project list; the stand-in page only its one line.
    tarnwick::bench::watch_until_drawn(
        view,
        "document.querySelector('app-root') ? document.body.innerText.includes('No projects yet.') "
        ": document.readyState === 'complete'");
  };
  const tarnwick::Status status = tarnwick::shell::run_application(hooks);
  if (!status) std::fprintf(stderr, "error while running the application: %s\n", status.error().c_str());
  std::fflush(nullptr);
  std::_Exit(status ? EXIT_SUCCESS : EXIT_FAILURE);
}
