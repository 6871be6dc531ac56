#pragma once
// A file built into the executable: its URL path ("/index.html") and its bytes.
// The tables are generated at build time by embed/embed_files.cpp.

#include <cstddef>
#include <span>
#include <string_view>

namespace tarnwick::shell {

struct EmbeddedFile {
  std::string_view path;
  std::span<const unsigned char> bytes;
};

// The page the window shows: index.html and everything under assets/.
std::span<const EmbeddedFile> embedded_page_files();

// The application icon at a few sizes, for the window.
std::span<const EmbeddedFile> embedded_icon_files();

// The file served at `path`, or nullptr.
const EmbeddedFile* find_embedded_file(std::span<const EmbeddedFile> files, std::string_view path);

}  // namespace tarnwick::shell
