#include "host/shell/gtk_clipboard.h"

#include <gtk/gtk.h>

#include "common/text/utf8.h"
#include "host/shell/main_thread.h"

namespace tarnwick::shell {

Status copy_to_gtk_clipboard(std::string_view text) {
  if (!on_main_thread()) return error("The clipboard can only be written from the window's thread.");
  // The clipboard carries text as UTF-8; a body that is not would arrive changed.
  if (!text::is_valid_utf8(text)) return error("This text is not valid UTF-8, so it cannot be copied unchanged.");
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (clipboard == nullptr) return error("There is no desktop clipboard here.");
  gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
  // Hands the text to a clipboard manager, where there is one, so it outlives the window.
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  return ok_status();
}

}  // namespace tarnwick::shell
