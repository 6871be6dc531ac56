#include "host/shell/application.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"
#include "host/shell/app_window.h"
#include "host/shell/command_channel.h"
#include "host/shell/embedded_file.h"
#include "host/shell/gobject_ptr.h"
#include "host/shell/linux_app_handle.h"
#include "host/shell/page_scheme.h"
#include "host/shell/web_view_tuning.h"

namespace tarnwick::shell {
namespace {

Error no_display() {
  if (g_getenv("DISPLAY") == nullptr && g_getenv("WAYLAND_DISPLAY") == nullptr) {
    return error("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  return error("cannot open the display");
}

GObjectPtr<WebKitWebContext> page_context() {
  auto context = adopt(WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", page_memory_settings().get(), nullptr)));
  serve_page_files(context.get(), embedded_page_files());
  return context;
}

// Everything the window and the workers share. Tasks still running when the window closes
// keep using it, so it is never destroyed: the process ends around it.
struct Running {
  explicit Running(const ShellHooks& hooks)
      : dispatcher(app, workers),
        channel(dispatcher),
        context(page_context()),
        window(context.get(), channel.content_manager(), hooks) {
    app.gtk_folder_chooser().set_parent(window.window());
    channel.attach(window.web_view());
  }

  TaskThreads workers;
  LinuxAppHandle app;
  Dispatcher dispatcher;
  CommandChannel channel;
  GObjectPtr<WebKitWebContext> context;
  AppWindow window;
};

}  // namespace

Status run_application(const ShellHooks& hooks) {
  // Nothing of the program's own is read or created here: the configuration folder and the
  // project list are first touched by the command that needs them.
  g_set_prgname("tarnwick");
  g_set_application_name(window_title);
  tune_script_engine_environment();  // before any thread that could read the environment
  if (!gtk_init_check(nullptr, nullptr)) return no_display();

  auto* running = new Running(hooks);
  if (hooks.on_web_view_created) hooks.on_web_view_created(running->context.get(), running->window.web_view());
  running->window.open();
  gtk_main();

  if (running->window.failure()) return error(*running->window.failure());
  return ok_status();
}

}  // namespace tarnwick::shell
