/*
 * Finds a file by exact path, scanning in order; the result points into the caller's table, so it
 * lasts only as long as that does.
 */
#include "host/shell/embedded_file.h"

namespace tarnwick::shell {

const EmbeddedFile* find_embedded_file(std::span<const EmbeddedFile> files, std::string_view path) {
  for (const EmbeddedFile& file : files) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace tarnwick::shell
