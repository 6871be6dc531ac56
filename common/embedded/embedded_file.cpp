#include "common/embedded/embedded_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarnwick {

const EmbeddedFile* find_embedded_file(std::span<const EmbeddedFile> files, std::string_view path) {
  for (const EmbeddedFile& file : files) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

std::string_view embedded_script(std::span<const EmbeddedFile> files, std::string_view name) {
  const EmbeddedFile* file = find_embedded_file(files, "/" + std::string(name));
  if (file == nullptr) {
    std::fprintf(stderr, "the script %.*s was not built into the program\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
  }
  return {reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size()};
}

}  // namespace tarnwick
