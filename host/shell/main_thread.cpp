/*
 * Moves the work to the heap and hands it to GLib's default main context, which runs it once and
 * then has it deleted.
 */
#include "host/shell/main_thread.h"

#include <glib.h>

namespace tarnwick::shell {
namespace {

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  // Removing the source is what keeps the work from running again.
  return G_SOURCE_REMOVE;
}

void forget(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void run_on_main_thread(std::function<void()> work) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(work)),
                             forget);
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()) != FALSE; }

}  // namespace tarnwick::shell
