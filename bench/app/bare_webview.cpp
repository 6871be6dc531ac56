// The floor of this stack: a plain GTK window of 800 × 600 with a WebKitGTK web view that
// loads an empty page, and nothing else.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "bench/app/probe.h"

int main() {
  if (!gtk_init_check(nullptr, nullptr)) return 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  tarnwick::bench::watch_until_drawn(WEBKIT_WEB_VIEW(view), "document.readyState === 'complete'");
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title></title>", nullptr);
  gtk_main();
  return 0;
}
