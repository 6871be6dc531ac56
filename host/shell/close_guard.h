#pragma once
// Closing the window with unsaved edits asks first. The window's close request is turned
// into the page's own unsaved-changes dialog when the editor's request is dirty; its Save
// and Discard then close the window through the page's window.close(). A clean editor, or
// a page that cannot be asked, closes at once.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tarnwick::shell {

// Watches `window`'s close requests and `view`'s window.close(); lives as long as the window.
void guard_unsaved_edits_on_close(GtkWindow* window, WebKitWebView* view);

}  // namespace tarnwick::shell
