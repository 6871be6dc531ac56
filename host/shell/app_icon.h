#pragma once
// The application icon, built into the executable, given to the window at every size it has.

#include <gtk/gtk.h>

namespace tarnwick::shell {

void set_app_icon(GtkWindow* window);

}  // namespace tarnwick::shell
