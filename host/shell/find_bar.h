#pragma once
// Find in the page: Ctrl+F (or Meta+F) opens a search bar above the web view that searches
// the page's text (scripts/find_in_page.js). Typing searches as you type, case-insensitive and
// wrapping; Enter and Shift+Enter go to the next and previous match; the number of matches
// stands beside the entry; Escape closes the bar and gives the keys back to the page. It
// finds text the page has not laid out yet (a large response is drawn near the viewport
// only) and lays out only the match's block.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/shell/gobject_ptr.h"

namespace tarnwick::shell {

class FindBar {
 public:
  // Matches beyond this many are counted as "more than".
  static constexpr guint max_counted_matches = 1000;

  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;
  ~FindBar();

  void open();
  void close();
  bool is_open() const;

  GtkSearchEntry* entry() const { return entry_; }
  GtkLabel* match_count() const { return match_count_; }

 private:
  friend FindBar& add_find_bar(GtkWindow* window, WebKitWebView* view);
  FindBar(GtkWindow* window, WebKitWebView* view);

  void search();
  void step(bool forward);
  // Asks the page to select a match of the entry's text: `step` as scripts/find_in_page.js says.
  void find(int step);
  void show_match_count(guint count);

  static gboolean on_window_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_entry_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static void on_search_changed(GtkSearchEntry*, gpointer self);
  static void on_next(GtkWidget*, gpointer self);
  static void on_previous(GtkWidget*, gpointer self);
  static void on_stop(GtkSearchEntry*, gpointer self);
  static void on_mode_changed(GObject*, GParamSpec*, gpointer self);
  static void on_found(GObject* view, GAsyncResult* result, gpointer self);

  WebKitWebView* view_;                 // owned by the window
  GObjectPtr<GCancellable> finding_;    // cancels the page's answers when the bar is gone
  GtkSearchBar* bar_;                   // owned by the window
  GtkSearchEntry* entry_;               // owned by the bar
  GtkLabel* match_count_;               // owned by the bar
};

// Puts the find bar and `view` into `window` (which must still be empty) and returns the bar,
// which lives as long as the window.
FindBar& add_find_bar(GtkWindow* window, WebKitWebView* view);

}  // namespace tarnwick::shell
