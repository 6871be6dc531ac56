#pragma once
// A file built into the program: its path ("/index.html") and its bytes. The tables are
// generated at build time by host/shell/embed/embed_files.cpp, for the host and the page
// alike.

#include <cstddef>
#include <span>
#include <string_view>

namespace tarnwick {

struct EmbeddedFile {
  std::string_view path;
  std::span<const unsigned char> bytes;
};

// The file served at `path`, or nullptr.
const EmbeddedFile* find_embedded_file(std::span<const EmbeddedFile> files, std::string_view path);

// The text of the script `name` ("bridge.js") in `files`. Scripts are embedded by the build
// after their syntax was checked, so one that is missing is a build fault: it ends the
// program rather than run without it.
std::string_view embedded_script(std::span<const EmbeddedFile> files, std::string_view name);

}  // namespace tarnwick
