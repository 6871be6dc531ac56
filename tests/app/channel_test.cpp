// The command channel and the folder chooser in a real web view (run under Xvfb): calls
// from the app's own page are answered, calls from any other page are not, task answers
// come back through the main loop, and the chooser is the system folder chooser.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <span>
#include <optional>
#include <string>
#include <thread>

#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"
#include "host/channel/answer_store.h"
#include "host/shell/app_origin.h"
#include "host/shell/command_channel.h"
#include "host/shell/gobject_ptr.h"
#include "host/shell/gtk_folder_chooser.h"
#include "host/shell/page_scheme.h"

namespace tarnwick::shell {
namespace {

namespace fs = std::filesystem;
using channel::answer_piece_bytes;
using channel::kept_answer_bytes;
using channel::keep_answer;
using channel::KeptAnswer;

// Answers at once with whatever the test has set, without a window; an empty optional plays the
// part of a cancelled chooser.
class FixedChooser final : public FolderChooser {
 public:
  std::optional<std::string> answer;
  std::optional<std::string> choose_folder(std::string_view) override { return answer; }
};

// Counts how often a command reached into the application.
class CountingApp final : public AppHandle {
 public:
  explicit CountingApp(fs::path config) : config_(std::move(config)) {}
  Result<fs::path> config_dir() const override {
    ++uses;
    return config_;
  }
  Result<fs::path> state_dir() const override {
    ++uses;
    return config_ / "state";
  }
  FolderChooser& folder_chooser() override {
    ++uses;
    return chooser;
  }
  mutable std::atomic<int> uses{0};
  FixedChooser chooser;

 private:
  fs::path config_;
};

// A page that runs one call through the bridge and shows the outcome as its title
// (percent-encoded: a title collapses runs of blanks).
constexpr const char* calling_page = R"html(<!doctype html><title>waiting</title><script>
  const [command, args] = JSON.parse(decodeURIComponent(location.hash.slice(1)));
  window.tarnwickHost.invoke(command, args, {}).then(
    (value) => { document.title = encodeURIComponent('ok ' + JSON.stringify(value)); },
    (failure) => { document.title = encodeURIComponent('error ' + (typeof failure) + ' ' + failure); });
</script>)html";

// The same for answers too large for a title: for a loaded request, its name, its body's
// length and whether the body ends as written; for a request list, its length and its last
// name's length and last characters.
constexpr const char* large_answer_page = R"html(<!doctype html><title>waiting</title><script>
  const [command, args] = JSON.parse(decodeURIComponent(location.hash.slice(1)));
  const summary = (value) => Array.isArray(value)
    ? `${value.length} ${value.at(-1).name.length} ${value.at(-1).name.slice(-3)}`
    : `${value.name} ${value.body.length} ${value.body.endsWith('\0"\\\n\u00e9nd')}`;
  window.tarnwickHost.invoke(command, args, {}).then(
    (value) => { document.title = encodeURIComponent('ok ' + summary(value)); },
    (failure) => { document.title = encodeURIComponent('error ' + (typeof failure) + ' ' + failure); });
</script>)html";

// A page that asks for one piece of a kept answer, as the bridge does, and shows the
// piece or the error as its title.
constexpr const char* piece_page = R"html(<!doctype html><title>waiting</title><script>
  window.webkit.messageHandlers.tarnwick.postMessage(JSON.parse(decodeURIComponent(location.hash.slice(1)))).then(
    (piece) => { document.title = encodeURIComponent('ok ' + piece); },
    (failure) => { document.title = encodeURIComponent('error ' + failure.message); });
</script>)html";

// The span points into the literal itself, which lives as long as the program. The length stops at
// the terminating NUL; the \0 inside the raw page text is a backslash and a digit, not a NUL.
std::span<const unsigned char> page_bytes(const char* text) {
  return {reinterpret_cast<const unsigned char*>(text), std::char_traits<char>::length(text)};
}

const EmbeddedFile page_files[] = {
    {"/index.html", page_bytes(calling_page)},
    {"/large.html", page_bytes(large_answer_page)},
    {"/piece.html", page_bytes(piece_page)},
};

// Builds the fragment that the pages decode into a command and its arguments: load_project_list
// with {} becomes #%5B%22load_project_list%22%2C%7B%7D. The command is put between quotes as it
// is, so it must not contain quotes or backslashes; args_json must already be valid JSON.
std::string call_fragment(const std::string& command, const std::string& args_json) {
  GCharPtr escaped(g_uri_escape_string(("[\"" + command + "\"," + args_json + "]").c_str(), nullptr, FALSE));
  return std::string("#") + escaped.get();
}

// Sets up the whole path of a call: a web view showing the test pages, the channel, the dispatcher
// and a counting application. A test loads a page with the call in its fragment, runs the main
// loop, and reads the outcome from the page title.
class ChannelTest : public ::testing::Test {
 protected:
  // The process ID in the folder name keeps test programs running at the same time apart. The
  // folder is only named here, not created.
  ChannelTest()
      : config_(fs::temp_directory_path() / ("tarnwick-channel-" + std::to_string(::getpid()))),
        app_(config_),
        dispatcher_(app_, workers_),
        channel_(dispatcher_),
        context_(adopt(webkit_web_context_new())) {
    serve_page_files(context_.get(), page_files);
    // Context and content manager can only be given while the view is being constructed, so both
    // must exist by now.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                         "user-content-manager", channel_.content_manager(), nullptr));
    // A new widget has a floating reference; sinking it makes the fixture an owner, and the
    // destructor gives that reference up.
    g_object_ref_sink(view_);
    channel_.attach(view_);
    // The plus sign turns the lambda into a plain function pointer, which G_CALLBACK needs. It can
    // capture nothing, so the counter arrives as user data.
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer loads) {
                       if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(loads);
                     }),
                     &finished_loads_);
  }
  ~ChannelTest() override {
    // The destructor body runs before the members are destroyed, so the view is released while its
    // channel, context and load counter still exist.
    g_object_unref(view_);
    std::error_code ignored;
    fs::remove_all(config_, ignored);
  }

  // Loads `uri` and waits until the page's title reports the call's outcome.
  std::string title_after_loading(const std::string& uri) {
    webkit_web_view_load_uri(view_, uri.c_str());
    return wait_for_outcome();
  }
  std::string title_after_loading_html(const std::string& html, const std::string& base) {
    webkit_web_view_load_html(view_, html.c_str(), base.c_str());
    return wait_for_outcome();
  }
  // The title only counts once the new document has finished loading.
  std::string wait_for_outcome() {
    // Waiting for the count to change keeps the previous page's title from being taken for the new
    // answer: two calls in a row may both end in "ok []".
    const int loads_before = finished_loads_;
    // One limit of 20 seconds covers both loops, the loading and the wait for the answer.
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (finished_loads_ == loads_before && g_get_monotonic_time() < deadline) {
      // The iteration does not block, so the deadline is checked even when no event arrives; the
      // short sleep keeps the loop from using a full core.
      g_main_context_iteration(nullptr, FALSE);
      g_usleep(1000);
    }
    while (g_get_monotonic_time() < deadline) {
      g_main_context_iteration(nullptr, FALSE);
      const char* title = webkit_web_view_get_title(view_);
      // The title may be null, or still "waiting" while the call runs, so only the two outcome
      // prefixes end the wait. Decoding gives back blanks and other characters as the page had
      // them.
      GCharPtr outcome(title != nullptr ? g_uri_unescape_string(title, nullptr) : nullptr);
      if (outcome && (g_str_has_prefix(outcome.get(), "ok ") || g_str_has_prefix(outcome.get(), "error "))) {
        return outcome.get();
      }
      g_usleep(1000);
    }
    // This matches no expected outcome, so a call without an answer shows up as a failed
    // comparison.
    return "timed out";
  }
  std::string app_call(const std::string& command, const std::string& args_json) {
    // A fresh query each time: a change of fragment alone would not load the page again.
    return title_after_loading(std::string(start_uri) + "?call=" + std::to_string(++calls_) +
                               call_fragment(command, args_json));
  }

  fs::path config_;
  // Members are built in this order, whatever the constructor's list says: dispatcher_ takes app_
  // and workers_, and channel_ takes dispatcher_, so each has to stand below what it uses.
  TaskThreads workers_;
  CountingApp app_;
  Dispatcher dispatcher_;
  CommandChannel channel_;
  GObjectPtr<WebKitWebContext> context_;
  WebKitWebView* view_ = nullptr;
  int calls_ = 0;
  int finished_loads_ = 0;
};

// The word after "error" is the JavaScript type of the rejection, so these lines also require a
// plain string and not an Error object. Unknown arguments are ignored, and command names must
// match exactly, including case and blanks.
TEST_F(ChannelTest, AppPageGetsParsedResultsAndErrorTexts) {
  EXPECT_EQ(app_call("load_project_list", "{}"), "ok []");
  EXPECT_EQ(app_call("load_project_list", R"({"ignored":1})"), "ok []");
  EXPECT_EQ(app_call("Load_request", "{}"), "error string Command Load_request not found");
  // The two blanks in the expected text are the command's own trailing blank and the one before
  // "not found"; they survive because the title is percent-encoded.
  EXPECT_EQ(app_call("load_request ", "{}"), "error string Command load_request  not found");
  EXPECT_TRUE(app_call("add_project", R"({"path":5})")
                  .starts_with("error string invalid args `path` for command `add_project`: "));
}

TEST_F(ChannelTest, TaskAnswersComeBackThroughTheMainLoop) {
  // The quote must be escaped on its way to the page and the other letters must stay intact, so a
  // wrong encoding at either step changes the title.
  app_.chooser.answer = "/home/ana/quote \" and ünïcode";
  EXPECT_EQ(app_call("pick_project_folder", "{}"), R"(ok "/home/ana/quote \" and ünïcode")");
  app_.chooser.answer.reset();
  // A cancelled chooser is a successful call whose value is null, not an error.
  EXPECT_EQ(app_call("pick_project_folder", "{}"), "ok null");
  EXPECT_EQ(app_call("send_request", "{}"),
            "error string invalid args `method` for command `send_request`: command send_request missing required "
            "key method");
}

TEST_F(ChannelTest, LargeAnswersArriveWholeInPieces) {
  // A loaded request's long body comes as its text, the request list as JSON; each in two
  // pieces and in three, whose edges fall among two-byte characters. The body ends with
  // characters its JSON escapes.
  const fs::path project = config_ / "project";
  fs::create_directories(project);
  // These are JSON escapes for the file. Decoded they are seven characters: NUL, quote, backslash,
  // line feed, é, n and d, which is the 7 added to the expected body length below.
  const std::string_view escaped_end = R"(\u0000\"\\\n\u00e9nd)";
  // Loads the page that only reports a summary. It shares the counter with app_call, so each
  // address is new and the page really loads again.
  const auto uri_for = [&](const std::string& command, const std::string& args) {
    return "tarnwick://localhost/large.html?call=" + std::to_string(++calls_) + call_fragment(command, args);
  };
  for (const std::size_t length : {kept_answer_bytes + 10, 2 * answer_piece_bytes + 10}) {
    // "bé" is three bytes in an answer, and written escaped in the file.
    const std::size_t pairs = length / 3 + 1;
    std::string long_text;
    for (std::size_t pair = 0; pair < pairs; ++pair) long_text += "b\\u00e9";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the page asks for it. Each round replaces the file of the round before.
    std::ofstream(project / "requests.json")
        << R"([{"id":"r1","name":"big","method":"POST","domain":"http://x","endpoint":"/","body":")" << long_text
        << escaped_end << R"("},{"id":"r2","name":")" << long_text << R"(","method":"GET","domain":"http://x","endpoint":"/","body":""}])";
    // The closing brace is left off so that each call below can add its own arguments. The path
    // goes in unescaped and must need no JSON escaping.
    const std::string project_args = R"({"projectPath":")" + project.string() + R"(")";
    EXPECT_EQ(title_after_loading(uri_for("load_request", project_args + R"(,"id":"r1"})")),
              "ok big " + std::to_string(2 * pairs + 7) + " true")
        << length;
    // The long name belongs to the second request because the page looks at the last element.
    // Ending in whole pairs, its last three characters are é, b, é.
    EXPECT_EQ(title_after_loading(uri_for("load_request_list", project_args + "}")),
              "ok 2 " + std::to_string(2 * pairs) + " \u00e9b\u00e9")
        << length;
  }
}

TEST_F(ChannelTest, PiecesGoOnceInOrderAndOtherAsksAreRefused) {
  // The answer is kept directly, without running a command, so the test knows its ID and that it
  // fits into one piece.
  const KeptAnswer kept = keep_answer("[\"\u00e9\"]");
  const auto ask = [&](const std::string& request) {
    GCharPtr fragment(g_uri_escape_string(request.c_str(), nullptr, FALSE));
    return title_after_loading("tarnwick://localhost/piece.html?ask=" + std::to_string(++calls_) + "#" + fragment.get());
  };
  const std::string refused = "error The command's answer is no longer kept; try again.";
  // In turn: an ID that was never kept, a piece ahead of the first, a negative index, an index
  // given as text, a fraction, and an ID that is not text.
  for (const std::string& request :
       {std::string(R"({"piece":"not-kept","index":0})"), R"({"piece":")" + kept.id + R"(","index":1})",
        R"({"piece":")" + kept.id + R"(","index":-1})", R"({"piece":")" + kept.id + R"(","index":"0"})",
        R"({"piece":")" + kept.id + R"(","index":0.5})", std::string(R"({"piece":5,"index":0})")}) {
    EXPECT_EQ(ask(request), refused) << request;
  }
  const std::string first = R"({"piece":")" + kept.id + R"(","index":0})";
  // This succeeds after all the refusals above, so a refused ask does not use up the answer. Once
  // its only piece has been handed out, the same ask is refused.
  EXPECT_EQ(ask(first), "ok [\"\u00e9\"]");
  EXPECT_EQ(ask(first), refused);
}

TEST_F(ChannelTest, OtherOriginsAreRefusedWithoutRunningTheCommand) {
  // The third base shares the application's scheme and differs only in its host, so a check of the
  // scheme alone would not be enough.
  for (const char* base : {"http://127.0.0.1:9/", "https://example.invalid/", "tarnwick://elsewhere/"}) {
    const int before = app_.uses.load();
    // The HTML is passed in directly and the base only gives the page its address, so nothing is
    // fetched from these hosts. The call travels in the base's fragment.
    const std::string title = title_after_loading_html(
        std::string(calling_page).insert(0, "<!-- foreign -->"), std::string(base) + call_fragment("load_project_list", "{}"));
    EXPECT_EQ(title, "error string Commands are only answered for the application's own page.") << base;
    // The message alone would not show that the command was held back; the unchanged count shows
    // that it never reached the application.
    EXPECT_EQ(app_.uses.load(), before) << base;
  }
  EXPECT_FALSE(fs::exists(config_ / "projects.json"));
}

// Uses a view without a command channel and looks only at the status and type of the responses.
// The fragment added to each address must not take part in finding the file.
TEST(PageScheme, ServesListedFilesAndNotFoundForTheRest) {
  auto context = adopt(webkit_web_context_new());
  serve_page_files(context.get(), page_files);
  auto view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), nullptr));
  g_object_ref_sink(view);
  bool finished = false;
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                     // A load that ends in 404 also reports being finished, so one flag serves
                     // listed and missing paths. It has to be reset before each load.
                     if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                   }),
                   &finished);
  for (const char* path : {"/index.html", "/missing.js", "/assets/"}) {
    finished = false;
    webkit_web_view_load_uri(view, (std::string("tarnwick://localhost") + path + "#[\"x\",{}]").c_str());
    while (!finished) g_main_context_iteration(nullptr, TRUE);
    // The main resource belongs to the latest load, so it is read only after the flag is set.
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response = webkit_web_resource_get_response(resource);
    const bool listed = std::string(path) == "/index.html";
    EXPECT_EQ(webkit_uri_response_get_status_code(response), listed ? 200u : 404u) << path;
    EXPECT_STREQ(webkit_uri_response_get_mime_type(response), listed ? "text/html" : "text/plain") << path;
  }
  g_object_unref(view);
}

// The GTK folder chooser, asked from a worker while the main loop runs.
class FolderChooserTest : public ::testing::Test {
 protected:
  // Runs the main loop until the chooser window is up, answers it, and returns the choice.
  std::optional<std::string> choose(gint response, const fs::path& folder) {
    std::optional<std::string> choice;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      choice = chooser_.choose_folder("Choose a project folder");
      done = true;
    });
    GtkWidget* dialog = nullptr;
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (dialog == nullptr && g_get_monotonic_time() < deadline) {
      g_main_context_iteration(nullptr, FALSE);
      dialog = find_dialog();
      g_usleep(1000);
    }
    if (dialog != nullptr) {
      title_ = gtk_window_get_title(GTK_WINDOW(dialog));
      action_ = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog));
      multiple_ = gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(dialog));
      // The chooser loads a folder in the background; its current folder is known after.
      opened_in_ = current_folder_once_loaded(dialog, deadline);
      settle();
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
      settle();
      gtk_dialog_response(GTK_DIALOG(dialog), response);
    }
    while (!done && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
    worker.join();
    return choice;
  }

  // Runs the main loop a little longer. The chooser's path bar looks up its buttons' icons
  // on GIO's threads; changing folder or answering while a lookup for the folder before is
  // still out trips an assertion inside GTK, which no user clicks fast enough to meet, and
  // no signal tells when the lookups are done.
  static void settle() {
    const gint64 until = g_get_monotonic_time() + 200 * G_TIME_SPAN_MILLISECOND;
    while (g_get_monotonic_time() < until) {
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
  }

  static std::string current_folder_once_loaded(GtkWidget* dialog, gint64 deadline) {
    std::string folder;
    while (folder.empty() && g_get_monotonic_time() < deadline) {
      g_main_context_iteration(nullptr, FALSE);
      gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
      if (current != nullptr) folder = current;
      g_free(current);
      g_usleep(1000);
    }
    return folder;
  }

  static GtkWidget* find_dialog() {
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
      // GTK lists hidden windows too, so a dialog that exists but is not yet shown is passed over
      // and looked for again in the next round.
      if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
        found = GTK_WIDGET(item->data);
      }
    }
    // Only the list belongs to the caller; the windows in it are not released here.
    g_list_free(toplevels);
    return found;
  }

  GtkFolderChooser chooser_;
  std::string title_;
  GtkFileChooserAction action_ = GTK_FILE_CHOOSER_ACTION_OPEN;
  gboolean multiple_ = TRUE;
  std::string opened_in_;  // the folder the chooser showed first
};

TEST_F(FolderChooserTest, AcceptAnswersTheFolderAndCancelAnswersNothing) {
  // The blanks and the ü check that the path comes back as plain text, without URI escapes.
  const fs::path folder = fs::temp_directory_path() / ("tarnwick chooser ü " + std::to_string(::getpid()));
  fs::create_directories(folder);
  EXPECT_EQ(choose(GTK_RESPONSE_ACCEPT, folder), folder.string());
  EXPECT_EQ(title_, "Choose a project folder");
  EXPECT_EQ(action_, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  EXPECT_FALSE(multiple_);
  EXPECT_EQ(choose(GTK_RESPONSE_ACCEPT, folder), folder.string()) << "the same folder twice, the same text";
  EXPECT_EQ(choose(GTK_RESPONSE_CANCEL, folder), std::nullopt);
  // This is the response GTK gives when the window is closed instead of answered; it must count as
  // a cancel.
  EXPECT_EQ(choose(GTK_RESPONSE_DELETE_EVENT, folder), std::nullopt);
  fs::remove_all(folder);
}

TEST_F(FolderChooserTest, OpensInTheFolderChosenLastElseInTheHomeFolder) {
  const fs::path folder = fs::temp_directory_path() / ("tarnwick chooser start " + std::to_string(::getpid()));
  fs::create_directories(folder);
  EXPECT_EQ(choose(GTK_RESPONSE_CANCEL, folder), std::nullopt);
  EXPECT_EQ(opened_in_, g_get_home_dir()) << "never on the empty recent-files page";
  EXPECT_EQ(choose(GTK_RESPONSE_ACCEPT, folder), folder.string());
  EXPECT_EQ(choose(GTK_RESPONSE_CANCEL, folder), std::nullopt);
  EXPECT_EQ(opened_in_, folder.string());
  fs::remove_all(folder);
  EXPECT_EQ(choose(GTK_RESPONSE_CANCEL, fs::temp_directory_path()), std::nullopt);
  EXPECT_EQ(opened_in_, g_get_home_dir()) << "a folder that has gone is not opened";
}

TEST_F(FolderChooserTest, AskingFromTheMainThreadAnswersNothingInsteadOfHanging) {
  // Waiting here would block the very thread whose main loop has to show and answer the dialog.
  EXPECT_EQ(chooser_.choose_folder("Choose a project folder"), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::shell

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Unlike gtk_init, this returns false when there is no display instead of ending the program,
  // which leaves room for a helpful message. It has to succeed before a fixture creates its first
  // widget.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "these tests need a display (run them under xvfb-run)\n");
    return 1;
  }
  // The tests iterate the default main context themselves.
  g_main_context_acquire(g_main_context_default());
  return RUN_ALL_TESTS();
}
