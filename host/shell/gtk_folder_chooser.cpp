#include "host/shell/gtk_folder_chooser.h"

#include <future>
#include <memory>
#include <string>

#include "host/shell/gobject_ptr.h"
#include "host/shell/main_thread.h"

namespace tarnwick::shell {
namespace {

using Choice = std::optional<std::string>;

// One open chooser and the worker waiting for it. The dialog's response handler holds it
// until the dialog is gone.
struct OpenChooser {
  GObjectPtr<GtkFileChooserNative> dialog;
  std::promise<Choice> answer;
  std::string* last_folder;  // the chooser's, read and written on the main thread only
};

Choice chosen_folder(GtkFileChooser* chooser) {
  auto file = adopt(gtk_file_chooser_get_file(chooser));
  if (!file) return std::nullopt;
  GCharPtr path(g_file_get_path(file.get()));
  // A folder with no local path (a remote location) is reported by its URI.
  if (!path) path.reset(g_file_get_uri(file.get()));
  if (!path) return std::nullopt;
  GCharPtr text(g_utf8_make_valid(path.get(), -1));
  return std::string(text.get());
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto& open = **static_cast<std::shared_ptr<OpenChooser>*>(data);
  Choice choice;
  if (response == GTK_RESPONSE_ACCEPT) choice = chosen_folder(GTK_FILE_CHOOSER(dialog));
  if (choice) {
    GCharPtr local(g_file_get_path(adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))).get()));
    if (local) *open.last_folder = local.get();
  }
  open.answer.set_value(std::move(choice));
  gtk_native_dialog_destroy(dialog);
  open.dialog.reset();  // the last reference: the handler and its data go with it
}

void release_handler_data(gpointer data, GClosure*) { delete static_cast<std::shared_ptr<OpenChooser>*>(data); }

// Left to itself the chooser opens on "Recent", which lists files only: in folder mode it is
// empty and "Open" stays greyed out. It opens where the user last chose a folder instead,
// or in their home folder.
void open_in_a_folder(GtkFileChooser* chooser, const std::string& last_folder) {
  std::string start = last_folder;
  if (start.empty() || !g_file_test(start.c_str(), G_FILE_TEST_IS_DIR)) start = g_get_home_dir();
  gtk_file_chooser_set_current_folder(chooser, start.c_str());
}

void show(GtkWindow* parent, const std::string& title, const std::shared_ptr<OpenChooser>& open) {
  open->dialog = adopt(gtk_file_chooser_native_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                   nullptr, nullptr));
  GtkNativeDialog* dialog = GTK_NATIVE_DIALOG(open->dialog.get());
  gtk_native_dialog_set_modal(dialog, TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
  open_in_a_folder(GTK_FILE_CHOOSER(dialog), *open->last_folder);
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), new std::shared_ptr<OpenChooser>(open),
                        release_handler_data, GConnectFlags{});
  gtk_native_dialog_show(dialog);
}

}  // namespace

std::optional<std::string> GtkFolderChooser::choose_folder(std::string_view title) {
  // Waiting on the main thread for a dialog the main thread must show would never end.
  if (on_main_thread()) return std::nullopt;
  auto open = std::make_shared<OpenChooser>();
  open->last_folder = &last_folder_;
  std::future<Choice> answer = open->answer.get_future();
  run_on_main_thread([parent = parent_, title = std::string(title), open] { show(parent, title, open); });
  answer.wait();
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the dialog went away without answering
  }
}

}  // namespace tarnwick::shell
