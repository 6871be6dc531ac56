#pragma once
// Where git looks for ignore rules of a folder inside a work tree: the tree's top (the
// innermost repository holding the folder, a linked worktree or submodule too), the
// repository's info/exclude and the user's global excludes file, found as git finds them.

#include <optional>
#include <string>

namespace tarnwick::storage {

struct GitWorkTree {
  std::string top;         // no trailing "/" (except for "/")
  std::string git_dir;     // .git, or where a .git file points
  std::string common_dir;  // git_dir, or the main repository's for a linked worktree
};

// The innermost work tree holding `folder` (an absolute, resolved path), or nullopt when
// it is in none.
std::optional<GitWorkTree> find_git_work_tree(const std::string& folder);

// The excludes file git reads for this tree: core.excludesFile from the system, global and
// repository configuration (the last one set wins), else $XDG_CONFIG_HOME/git/ignore, else
// ~/.config/git/ignore. nullopt when there is none to look for.
std::optional<std::string> global_excludes_file(const GitWorkTree& tree);

}  // namespace tarnwick::storage
