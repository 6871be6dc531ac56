#include "tools/devserver/page_files.h"

#include <sstream>

#include "host/channel/mime_type.h"
#include "host/storage/file_io.h"

namespace tarnwick::devserver {
namespace {

Result<std::string> read_whole(const std::filesystem::path& path) {
  auto content = storage::read_file_bytes(path);
  if (!content) return std::move(content).take_error();
  if (!*content) return error("Could not read " + path.string());
  return std::move(**content);
}

}  // namespace

Result<PageFiles> load_page_files(const std::filesystem::path& page_dir) {
  auto list = read_whole(page_dir / "files.txt");
  if (!list) return error(list.error() + " (build the target tarnwick_page first)");
  PageFiles files;
  std::istringstream lines(*list);
  for (std::string relative; std::getline(lines, relative);) {
    if (relative.empty()) continue;
    auto content = read_whole(page_dir / relative);
    if (!content) return std::move(content).take_error();
    files["/" + relative] = PageFile{std::string(channel::mime_type_for(relative)), std::move(content).value()};
  }
  if (files.find("/index.html") == files.end()) return error("The page has no index.html");
  return files;
}

std::string with_host_script(const std::string& document, const std::string& script_path) {
  std::string tag = "<script src=\"" + script_path + "\"></script>";
  std::size_t head = document.find("<head>");
  if (head == std::string::npos) return tag + document;
  std::string out = document;
  // 6 is the length of "<head>", so with the tag at offset 15 the script goes in at 21, right
  // behind it.
  out.insert(head + 6, tag);
  return out;
}

}  // namespace tarnwick::devserver
