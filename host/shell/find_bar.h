#pragma once
// Find in the page: Ctrl+F (or Meta+F) opens a search bar above the web view that drives
// WebKit's find controller. Typing searches as you type, case-insensitive and wrapping;
// Enter and Shift+Enter go to the next and previous match; the number of matches stands
// beside the entry; Escape closes the bar and gives the keys back to the page. It finds text
// the page has not laid out yet (a large response is drawn near the viewport only).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tarnwick::shell {

class FindBar {
 public:
  // Matches beyond this many are counted as "more than".
  static constexpr guint max_counted_matches = 1000;

  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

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
  void show_match_count(guint count);

  static gboolean on_window_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_entry_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static void on_search_changed(GtkSearchEntry*, gpointer self);
  static void on_next(GtkWidget*, gpointer self);
  static void on_previous(GtkWidget*, gpointer self);
  static void on_stop(GtkSearchEntry*, gpointer self);
  static void on_mode_changed(GObject*, GParamSpec*, gpointer self);
  static void on_counted(WebKitFindController*, guint count, gpointer self);
  static void on_not_found(WebKitFindController*, gpointer self);

  WebKitWebView* view_;                 // owned by the window
  WebKitFindController* finder_;        // owned by the view
  GtkSearchBar* bar_;                   // owned by the window
  GtkSearchEntry* entry_;               // owned by the bar
  GtkLabel* match_count_;               // owned by the bar
};

// Puts the find bar and `view` into `window` (which must still be empty) and returns the bar,
// which lives as long as the window.
FindBar& add_find_bar(GtkWindow* window, WebKitWebView* view);

}  // namespace tarnwick::shell
