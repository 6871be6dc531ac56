#pragma once
// The page's confirmation dialogs (delete a request, remove a project): each names what it
// asks about in its h2, keeps that thing's key in a data attribute, has an error line of
// class dialog-error and a cancelling button marked data-dialog-cancel.

#include <string>
#include <string_view>

namespace tarnwick::ui {

// Opens `dialog` for `key`: the key in `key_attribute`, `title` in its heading, the error
// line cleared, and the keyboard on the cancelling choice, so an Enter right away changes
// nothing.
void open_confirm_dialog(std::string_view dialog, std::string_view key_attribute, std::string_view key,
                         std::string_view title);
// Shows `text` in the dialog's error line; the dialog stays open to try again or cancel.
void show_confirm_dialog_error(std::string_view dialog, const std::string& text);

}  // namespace tarnwick::ui
