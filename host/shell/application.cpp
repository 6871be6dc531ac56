#include "host/shell/application.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"
#include "host/shell/app_window.h"
#include "host/shell/command_channel.h"
#include "host/shell/embedded_file.h"
#include "host/shell/gobject_ptr.h"
#include "host/shell/linux_app_handle.h"
#include "host/shell/page_scheme.h"

namespace tarnwick::shell {
namespace {

Error no_display() {
  if (g_getenv("DISPLAY") == nullptr && g_getenv("WAYLAND_DISPLAY") == nullptr) {
    return error("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  return error("cannot open the display");
}

// The page's script heap is small, and what a large answer leaves in it is a few strings of
// megabytes: the answer's pieces, its joined body, the printer's messages. They live through
// the drawing, long enough for the engine's generational collector to move them among the
// old objects, which only a full collection frees, and on a quiet page that came a minute
// later or not at all: 10 MB of JSON left the web process about 16 MB larger three seconds
// after the drawing. Collecting the whole heap each time frees them at the next collection;
// the page's heap is small enough that drawing times and the longest task stayed the same
// (bench/app/draw.sh). The web processes inherit this; a value the user set is kept.
void collect_whole_script_heaps() { g_setenv("JSC_useGenerationalGC", "0", FALSE); }

// WebKit keeps the text of a large answer that has left the page alive (full collections do
// not free it) until it releases its non-critical memory under pressure, and by default
// that starts at a third of 3 GiB, looked at every 30 s: a 10 MB answer replaced by a small
// one left the web process about 30 MB larger than the small one alone, and each further
// one about 25 MB more. The web process holds 31 to 42 MB of private memory between large
// answers and 65 or more while one is shown or just after it has gone; WebKit's own measure
// of it reads lower, so that at 48 MB it released the old text in only half of the
// launches, and at 40 MB in all of them. Past 40 MB WebKit now releases that memory, and
// the old text goes back at its next look. A look costs the web process about 13 ms: every
// 5 s that is 0.3% of a core while the window idles (0.7% when it looked every two
// seconds), the same at 40 MB as at 48. That is WebKit's lighter release: drawing times and
// the longest task measured the same with it (bench/app/draw.sh), and so did the frames
// while scrolling through a 10 MB answer. The stronger release, which also throws compiled
// code away, and the kill limit keep WebKit's defaults.
constexpr guint release_limit_mib = 3072;  // WebKit's default, which the fractions below scale
constexpr double light_release_fraction = 40.0 / release_limit_mib;
constexpr double strong_release_fraction = 0.5;  // WebKit's default
constexpr double memory_look_seconds = 5;

struct MemoryPressureSettingsFree {
  void operator()(WebKitMemoryPressureSettings* settings) const { webkit_memory_pressure_settings_free(settings); }
};

using MemoryPressureSettingsPtr = std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureSettingsFree>;

MemoryPressureSettingsPtr page_memory_settings() {
  MemoryPressureSettingsPtr settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), release_limit_mib);
  webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), light_release_fraction);
  webkit_memory_pressure_settings_set_strict_threshold(settings.get(), strong_release_fraction);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), memory_look_seconds);
  return settings;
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
  collect_whole_script_heaps();  // before any thread that could read the environment
  if (!gtk_init_check(nullptr, nullptr)) return no_display();

  auto* running = new Running(hooks);
  if (hooks.on_web_view_created) hooks.on_web_view_created(running->context.get(), running->window.web_view());
  running->window.open();
  gtk_main();

  if (running->window.failure()) return error(*running->window.failure());
  return ok_status();
}

}  // namespace tarnwick::shell
