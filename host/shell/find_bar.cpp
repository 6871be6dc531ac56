#include "host/shell/find_bar.h"

#include <string>

#include "host/shell/embedded_file.h"

namespace tarnwick::shell {
namespace {

// The page's scripts run in the main world; the search keeps to a world of its own.
constexpr const char* find_world = "tarnwick-find";

// Ctrl on Linux and Windows keyboards, Meta or Super (the Command key) on a Mac's.
bool is_shortcut_modifier(guint state) {
  // Alt rules the shortcut out: Control with Mod1 gives false, so Ctrl+Alt+F still reaches the
  // page. Shift is not looked at.
  return (state & (GDK_CONTROL_MASK | GDK_META_MASK | GDK_SUPER_MASK)) != 0 && (state & GDK_MOD1_MASK) == 0;
}

bool is_enter(guint keyval) { return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter; }

GtkWidget* icon_button(const char* icon, const char* tooltip, GCallback clicked, gpointer self) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, tooltip);
  // A click leaves the focus in the entry, so typing and Enter go on working there.
  gtk_widget_set_focus_on_click(button, FALSE);
  g_signal_connect(button, "clicked", clicked, self);
  return button;
}

// The window has no minimum size: in a narrow window the bar's row is cut off at the right
// instead of holding the window wide (even a closed bar has its row's width).
GtkWidget* clipped_to_any_width(GtkWidget* row) {
  GtkWidget* clip = gtk_scrolled_window_new(nullptr, nullptr);
  // EXTERNAL shows no scrollbar yet lets the row be wider than its space; NEVER keeps the row's
  // full height. The natural width is still passed on, so the whole row shows when there is room.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(clip), GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
  gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(clip), TRUE);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(clip), GTK_SHADOW_NONE);
  gtk_container_add(GTK_CONTAINER(clip), row);
  // A box cannot scroll by itself, so gtk_container_add wrapped it in a viewport, which has a
  // frame of its own to turn off.
  gtk_viewport_set_shadow_type(GTK_VIEWPORT(gtk_bin_get_child(GTK_BIN(clip))), GTK_SHADOW_NONE);
  return clip;
}

}  // namespace

FindBar::FindBar(GtkWindow* window, WebKitWebView* view)
    : view_(view), finding_(adopt(g_cancellable_new())) {
  bar_ = GTK_SEARCH_BAR(gtk_search_bar_new());
  entry_ = GTK_SEARCH_ENTRY(gtk_search_entry_new());
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), "Find");
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 28);
  match_count_ = GTK_LABEL(gtk_label_new(""));
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(match_count_)), "dim-label");
  // Twelve characters hold "1000 matches", so the label keeps its width while smaller counts
  // change.
  gtk_label_set_width_chars(match_count_, 12);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(row), GTK_WIDGET(entry_), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), icon_button("go-up-symbolic", "Previous match (Shift+Enter)",
                                               G_CALLBACK(on_previous), this), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), icon_button("go-down-symbolic", "Next match (Enter)", G_CALLBACK(on_next), this),
                     FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), GTK_WIDGET(match_count_), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(bar_), clipped_to_any_width(row));
  // The entry sits inside the clip and the row, not directly in the bar, so the bar has to be told
  // which entry is its own.
  gtk_search_bar_connect_entry(bar_, GTK_ENTRY(entry_));
  gtk_search_bar_set_show_close_button(bar_, TRUE);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(bar_), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);

  // Before the focused web view sees the key, so that the page never gets Ctrl+F.
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_window_key), this);
  g_signal_connect(entry_, "key-press-event", G_CALLBACK(on_entry_key), this);
  // GtkSearchEntry holds this signal back briefly after a keystroke, so quick typing runs one
  // search per pause.
  g_signal_connect(entry_, "search-changed", G_CALLBACK(on_search_changed), this);
  g_signal_connect(entry_, "activate", G_CALLBACK(on_next), this);
  g_signal_connect(entry_, "next-match", G_CALLBACK(on_next), this);
  g_signal_connect(entry_, "previous-match", G_CALLBACK(on_previous), this);
  g_signal_connect(entry_, "stop-search", G_CALLBACK(on_stop), this);
  g_signal_connect(bar_, "notify::search-mode-enabled", G_CALLBACK(on_mode_changed), this);
}

// Calls still under way carry a raw pointer to this object. Cancelling makes them finish with
// G_IO_ERROR_CANCELLED, on which on_found returns without touching it.
FindBar::~FindBar() { g_cancellable_cancel(finding_.get()); }

void FindBar::open() {
  gtk_search_bar_set_search_mode(bar_, TRUE);
  // The bar slides in over the next frames, and its entry only comes on screen with the
  // first: keys already queued behind Ctrl+F would reach it before, and GTK drops them.
  gtk_widget_realize(GTK_WIDGET(entry_));
  gtk_widget_grab_focus(GTK_WIDGET(entry_));
  // Typing replaces the last search; Enter repeats it.
  gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
  search();
}

void FindBar::close() { gtk_search_bar_set_search_mode(bar_, FALSE); }

bool FindBar::is_open() const { return gtk_search_bar_get_search_mode(bar_) != FALSE; }

// Step 0 lets a growing text stay where it is: with "ca" selected at offset 10, "cat" is selected
// there too if it matches, else at the next match after it.
void FindBar::search() { find(0); }

void FindBar::find(int step) {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
  if (text == nullptr || *text == '\0') {
    gtk_label_set_text(match_count_, "");
    return;
  }
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "text", g_variant_new_string(text));
  g_variant_builder_add(&arguments, "{sv}", "step", g_variant_new_int32(step));
  g_variant_builder_add(&arguments, "{sv}", "most", g_variant_new_uint32(max_counted_matches));
  const std::string_view script = shell_script("find_in_page.js");
  webkit_web_view_call_async_javascript_function(view_, script.data(), static_cast<gssize>(script.size()),
                                                 g_variant_builder_end(&arguments),
                                                 find_world, nullptr, finding_.get(), on_found, this);
}

void FindBar::on_found(GObject* view, GAsyncResult* result, gpointer self) {
  GError* failure = nullptr;
  auto answer = adopt(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &failure));
  const GErrorPtr failed(failure);
  // Cancelled: the bar is gone.
  if (failed && g_error_matches(failed.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  // Only after the cancelled case is ruled out may `self` be used.
  auto* bar = static_cast<FindBar*>(self);
  if (!answer || !jsc_value_is_object(answer.get())) {
    // A page that could not be searched (one still loading, say) shows no count.
    gtk_label_set_text(bar->match_count_, "");
    return;
  }
  auto count = adopt(jsc_value_object_get_property(answer.get(), "count"));
  // JavaScript numbers arrive as doubles. A missing count reads as undefined, which is no number
  // and shows as "No matches".
  bar->show_match_count(jsc_value_is_number(count.get()) ? static_cast<guint>(jsc_value_to_double(count.get())) : 0);
}

void FindBar::show_match_count(guint count) {
  std::string text;
  if (count == 0) {
    text = "No matches";
  } else if (count == 1) {
    // The limit itself is still exact: 1000 gives "1000 matches", 1001 gives "Over 1000 matches".
    // Past it the script may have stopped counting, so the number is not shown.
    text = "1 match";
  } else if (count > max_counted_matches) {
    text = "Over " + std::to_string(max_counted_matches) + " matches";
  } else {
    text = std::to_string(count) + " matches";
  }
  gtk_label_set_text(match_count_, text.c_str());
}

gboolean FindBar::on_window_key(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* bar = static_cast<FindBar*>(self);
  // Shift or Caps Lock turns the key value into F, hence both letters. With the bar already open
  // this selects the entry's text again.
  if (is_shortcut_modifier(event->state) && (event->keyval == GDK_KEY_f || event->keyval == GDK_KEY_F)) {
    bar->open();
    return TRUE;
  }
  // Escape closes the bar also when the page has the focus; otherwise the page keeps it.
  if (event->keyval == GDK_KEY_Escape && bar->is_open()) {
    bar->close();
    return TRUE;
  }
  return FALSE;
}

gboolean FindBar::on_entry_key(GtkWidget*, GdkEventKey* event, gpointer self) {
  // Plain Enter returns FALSE and goes on to the entry, whose activate signal runs on_next.
  if (is_enter(event->keyval) && (event->state & GDK_SHIFT_MASK) != 0) {
    static_cast<FindBar*>(self)->step(false);
    return TRUE;
  }
  return FALSE;
}

void FindBar::on_search_changed(GtkSearchEntry*, gpointer self) { static_cast<FindBar*>(self)->search(); }

void FindBar::step(bool forward) { find(forward ? 1 : -1); }

// Serves the button's click and the entry's activate and next-match alike, since each passes just
// the sender and `self`.
void FindBar::on_next(GtkWidget*, gpointer self) { static_cast<FindBar*>(self)->step(true); }

void FindBar::on_previous(GtkWidget*, gpointer self) { static_cast<FindBar*>(self)->step(false); }

void FindBar::on_stop(GtkSearchEntry*, gpointer self) { static_cast<FindBar*>(self)->close(); }

void FindBar::on_mode_changed(GObject*, GParamSpec*, gpointer self) {
  auto* bar = static_cast<FindBar*>(self);
  // The property also changes when the bar opens, and then the entry must keep the focus.
  if (bar->is_open()) return;
  gtk_label_set_text(bar->match_count_, "");
  gtk_widget_grab_focus(GTK_WIDGET(bar->view_));
}

FindBar& add_find_bar(GtkWindow* window, WebKitWebView* view) {
  auto* bar = new FindBar(window, view);
  // The window's data owns the bar and deletes it along with the window. Setting this key again
  // would delete the earlier bar, so a window takes one.
  g_object_set_data_full(G_OBJECT(window), "tarnwick-find-bar", bar,
                         [](gpointer data) { delete static_cast<FindBar*>(data); });
  return *bar;
}

}  // namespace tarnwick::shell
