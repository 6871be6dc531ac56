// The floor of this stack: a plain GTK window of 800 × 600 with a WebKitGTK web view that
// loads an empty page, and nothing else. With --no-compositing it turns hardware
// acceleration off, as Tarnwick does, for a like-for-like floor.

#include <gtk/gtk.h>

#include <cstring>
#include <webkit2/webkit2.h>

#include "bench/app/probe.h"

int main(int argc, char** argv) {
  if (!gtk_init_check(nullptr, nullptr)) return 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new();
  if (argc > 1 && std::strcmp(argv[1], "--no-compositing") == 0) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  tarnwick::bench::watch_until_drawn(WEBKIT_WEB_VIEW(view), "document.readyState === 'complete'");
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title></title>", nullptr);
  gtk_main();
  return 0;
}
