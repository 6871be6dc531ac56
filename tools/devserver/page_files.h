#pragma once
// The built page files, read once at start from the folder the page build fills
// (files.txt lists them), with the content type each is served with.

#include <filesystem>
#include <map>
#include <string>

#include "common/result.h"

namespace tarnwick::devserver {

struct PageFile {
  std::string content_type;
  std::string content;
};

// URL path ("/index.html", "/assets/…") → file.
using PageFiles = std::map<std::string, PageFile>;

Result<PageFiles> load_page_files(const std::filesystem::path& page_dir);

// index.html with a script that provides window.tarnwickHost first in its head, so the
// command function exists before any page code runs.
std::string with_host_script(const std::string& document, const std::string& script_path);

}  // namespace tarnwick::devserver
