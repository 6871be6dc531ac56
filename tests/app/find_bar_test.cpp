// The window's find bar in a real web view (run under Xvfb): Ctrl+F opens it, typing finds
// text in a large response also where the page has not laid it out yet, the matches are
// counted, Enter and Shift+Enter move between them, Escape closes the bar.

#include "host/shell/find_bar.h"
#include "host/shell/gobject_ptr.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::shell {

// Every warning or critical message GLib and GTK printed in this process, in order.
static std::vector<std::string>& glib_complaints() {
  static std::vector<std::string> complaints;
  return complaints;
}

static GLogWriterOutput keep_glib_complaints(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  if ((level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    for (gsize i = 0; i < count; ++i) {
      if (std::string_view(fields[i].key) == "MESSAGE") glib_complaints().emplace_back(static_cast<const char*>(fields[i].value));
    }
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

namespace {

// A response of about 3 MB the way the page shows one: chunks laid out only near the
// viewport, the line breaks between them hidden. "marker" stands at the top, in the middle
// and near the end; "needle" only near the end. Above it, "typed" stands in a text field
// and in a password field. At the end, one long line runs over three chunks in two
// sections, with "zebra|fish" and "kiwi|fruit" cut where a chunk ends; "moth|er" is cut by a
// line break.
std::string large_response_page() {
  const std::string line = "    \"name\": \"Item with some text in it\",\n";
  std::string chunk;
  for (int i = 0; i < 800; ++i) chunk += line;
  chunk.pop_back();
  std::string page =
      "<!doctype html><style>#request-result{white-space:pre-wrap;padding:14px}"
      "#request-result>.response-chunk{content-visibility:auto}</style>"
      "<textarea>words typed</textarea><input type=\"password\" value=\"typed\">"
      "<pre id=\"request-result\">";
  const int chunks = 100;
  for (int at = 0; at < chunks; ++at) {
    std::string text = chunk;
    if (at == 0 || at == chunks / 2) text += "\nmarker";
    if (at == chunks - 2) text += "\nmarker needle";
    page += "<div class=\"response-chunk\" style=\"contain-intrinsic-block-size:auto 800lh\">" + text + "</div>";
    page += "<span hidden>\n</span>";
  }
  const std::string long_line(1000, 'x');
  const auto chunk_of = [](const std::string& text) { return "<div class=\"response-chunk\">" + text + "</div>"; };
  page += "<div class=\"response-section\">" + chunk_of(long_line + " moth") + "<span hidden>\n</span>" +
          chunk_of("er " + long_line + " zebra") + "</div>";
  page += "<div class=\"response-section\">" + chunk_of("fish " + long_line + " kiwi") + chunk_of("fruit") + "</div>";
  return page + "</pre>";
}

bool run_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(120)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

class FindBarTest : public ::testing::Test {
 protected:
  FindBarTest() {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(window_, 800, 600);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    bar_ = &add_find_bar(window_, view_);
    gtk_widget_show_all(GTK_WIDGET(window_));
    webkit_web_view_load_html(view_, large_response_page().c_str(), "about:blank");
    EXPECT_TRUE(run_until([this] { return !webkit_web_view_is_loading(view_); }));
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }
  ~FindBarTest() override { gtk_widget_destroy(GTK_WIDGET(window_)); }

  // A key as the window gets it from the keyboard.
  void press(guint keyval, guint state = 0) { send_key(GDK_KEY_PRESS, keyval, state); }
  void release(guint keyval, guint state = 0) { send_key(GDK_KEY_RELEASE, keyval, state); }

  void send_key(GdkEventType type, guint keyval, guint state) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window_))));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.state = state;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                          &count) &&
        count > 0) {
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    }
    g_free(keys);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }

  // What `script` gives in the page, as JSON ("" when it could not be run).
  std::string evaluated(const char* script) {
    std::string json;
    bool done = false;
    std::pair<std::string*, bool*> out{&json, &done};
    webkit_web_view_evaluate_javascript(
        view_, script, -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          auto* answer = static_cast<std::pair<std::string*, bool*>*>(data);
          GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
          if (value) answer->first->assign(GCharPtr(jsc_value_to_json(value.get(), 0)).get());
          *answer->second = true;
        },
        &out);
    run_until([&] { return done; });
    return json;
  }

  double scroll_y() { return std::atof(evaluated("scrollY").c_str()); }

  // The selected text (as the document holds it: a selection's own text breaks the line
  // between two blocks), and whether all of it is in view.
  std::string selection_in_view() {
    return evaluated(
        "(() => { const range = getSelection().getRangeAt(0); const box = range.getBoundingClientRect();"
        "  return [range.toString(), box.top >= 0 && box.bottom <= innerHeight]; })()");
  }

  std::string count_text() const { return gtk_label_get_text(bar_->match_count()); }

  void search_for(const char* text) { gtk_entry_set_text(GTK_ENTRY(bar_->entry()), text); }

  GtkWindow* window_;
  WebKitWebView* view_;
  FindBar* bar_;
};

TEST_F(FindBarTest, CtrlFFindsTextNotLaidOutYetAndEscapeCloses) {
  EXPECT_FALSE(bar_->is_open());
  press(GDK_KEY_f, GDK_CONTROL_MASK);
  ASSERT_TRUE(bar_->is_open());
  EXPECT_TRUE(gtk_widget_has_focus(GTK_WIDGET(bar_->entry())));

  search_for("needle");
  ASSERT_TRUE(run_until([this] { return count_text() == "1 match"; })) << count_text();
  // The match lies near the end of about 3 MB: the page has scrolled there, and selected it.
  EXPECT_TRUE(run_until([this] { return scroll_y() > 100000; })) << scroll_y();
  EXPECT_EQ(selection_in_view(), R"(["needle",true])");
  // Letters match in either case.
  search_for("NEEDLE");
  EXPECT_TRUE(run_until([this] { return selection_in_view() == R"(["needle",true])"; })) << selection_in_view();
  EXPECT_EQ(count_text(), "1 match");

  // In a field: selected there, the field taking the page's focus. A password is never searched.
  search_for("typed");
  const char* field_selection =
      "(({ tagName, selectionStart, selectionEnd }) => [tagName, selectionStart, selectionEnd])(document.activeElement)";
  EXPECT_TRUE(run_until([&] { return evaluated(field_selection) == R"(["TEXTAREA",6,11])"; }))
      << evaluated(field_selection);
  EXPECT_EQ(count_text(), "1 match");

  // Across the end of a chunk (and of its section) when a long line goes on in the next; never
  // across a line break.
  search_for("zebrafish");
  EXPECT_TRUE(run_until([this] { return selection_in_view() == R"(["zebrafish",true])"; })) << selection_in_view();
  EXPECT_EQ(count_text(), "1 match");
  search_for("KIWIFRUIT");
  EXPECT_TRUE(run_until([this] { return selection_in_view() == R"(["kiwifruit",true])"; })) << selection_in_view();
  search_for("mother");
  EXPECT_TRUE(run_until([this] { return count_text() == "No matches"; })) << count_text();

  search_for("not in the page");
  EXPECT_TRUE(run_until([this] { return count_text() == "No matches"; })) << count_text();

  press(GDK_KEY_Escape);
  EXPECT_FALSE(bar_->is_open());
  EXPECT_EQ(count_text(), "");
  EXPECT_TRUE(gtk_widget_has_focus(GTK_WIDGET(view_)));
  // Meta+F opens it too, with the last search selected for replacing.
  press(GDK_KEY_f, GDK_META_MASK);
  EXPECT_TRUE(bar_->is_open());
}

TEST_F(FindBarTest, EnterAndShiftEnterMoveBetweenMatches) {
  press(GDK_KEY_f, GDK_CONTROL_MASK);
  search_for("marker");
  ASSERT_TRUE(run_until([this] { return count_text() == "3 matches"; })) << count_text();
  const double first = scroll_y();
  press(GDK_KEY_Return);
  ASSERT_TRUE(run_until([&] { return scroll_y() > first + 10000; }));
  const double second = scroll_y();
  press(GDK_KEY_Return);
  ASSERT_TRUE(run_until([&] { return scroll_y() > second + 10000; }));
  press(GDK_KEY_Return, GDK_SHIFT_MASK);
  EXPECT_TRUE(run_until([&] { return std::abs(scroll_y() - second) < 2000; })) << scroll_y() << " " << second;
  EXPECT_TRUE(bar_->is_open());
}

// A fast typist: Ctrl+F and the first letters arrive together, before the bar has been drawn
// once. GTK complains on the error output (a critical message) about a key given to a
// widget that is not on screen yet; the letters still land in the bar.
TEST_F(FindBarTest, KeysArrivingWithCtrlFGoToTheBarQuietly) {
  const std::size_t complaints_before = glib_complaints().size();
  press(GDK_KEY_Control_L);
  press(GDK_KEY_f, GDK_CONTROL_MASK);
  release(GDK_KEY_f, GDK_CONTROL_MASK);
  release(GDK_KEY_Control_L, GDK_CONTROL_MASK);
  for (guint key : {GDK_KEY_m, GDK_KEY_a}) {
    press(key);
    release(key);
  }
  ASSERT_TRUE(bar_->is_open());
  EXPECT_TRUE(run_until([this] { return count_text() == "3 matches"; })) << count_text();
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(bar_->entry())), "ma");
  const std::vector<std::string> complaints(glib_complaints().begin() + complaints_before, glib_complaints().end());
  EXPECT_TRUE(complaints.empty()) << complaints.front();
}

}  // namespace
}  // namespace tarnwick::shell

int main(int argc, char** argv) {
  g_log_set_writer_func(tarnwick::shell::keep_glib_complaints, nullptr, nullptr);
  gtk_init(&argc, &argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
