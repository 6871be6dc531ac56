#pragma once
// Builds a small folder tree for one case. Each entry is a path relative to the root:
// "a/b/" makes a folder, "a/.gitignore" a file with the given content, and content
// starting with "-> " makes a symbolic link to the rest.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"

namespace tarnwick::testing {

using TreeEntries = std::vector<std::pair<std::string, std::string>>;

inline void build_tree(const std::filesystem::path& root, const TreeEntries& entries) {
  for (const auto& [path, content] : entries) {
    std::filesystem::path where = root / path;
    if (path.ends_with('/')) {
      std::filesystem::create_directories(where);
    } else if (content.starts_with("-> ")) {
      std::filesystem::create_directories(where.parent_path());
      std::filesystem::create_symlink(content.substr(3), where);
    } else {
      write_file(where, content);
    }
  }
}

}  // namespace tarnwick::testing
