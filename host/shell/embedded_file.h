#pragma once
// The files built into the program's executable (embed/embed_files.cpp makes the tables).

#include <span>
#include <string_view>

#include "common/embedded/embedded_file.h"

namespace tarnwick::shell {

// The page the window shows: index.html and everything under assets/.
std::span<const EmbeddedFile> embedded_page_files();

// The application icon at a few sizes, for the window.
std::span<const EmbeddedFile> embedded_icon_files();

// The scripts the window runs in its page (scripts/*.js).
std::span<const EmbeddedFile> embedded_shell_scripts();

// One of those scripts by its file name.
inline std::string_view shell_script(std::string_view name) { return embedded_script(embedded_shell_scripts(), name); }

}  // namespace tarnwick::shell
