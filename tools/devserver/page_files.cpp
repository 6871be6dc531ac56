/*
 * Reads the page into memory as a map from URL path to content and type, driven by the names in
 * files.txt, and puts a script tag into an HTML document. Loading is all or nothing: one
 * unreadable listed file, or a list without index.html, gives an error instead of a partial map.
 */
#include "tools/devserver/page_files.h"

#include <fstream>
#include <sstream>

namespace tarnwick::devserver {
namespace {

std::string content_type_of(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  if (extension == ".html") return "text/html; charset=utf-8";
  if (extension == ".js") return "text/javascript; charset=utf-8";
  if (extension == ".css") return "text/css; charset=utf-8";
  if (extension == ".wasm") return "application/wasm";
  if (extension == ".svg") return "image/svg+xml";
  return "application/octet-stream";
}

Result<std::string> read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error("Could not read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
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
    // The listed name gets a leading slash to match request paths: "assets/a.js" is found as
    // "/assets/a.js".
    files["/" + relative] = PageFile{content_type_of(relative), std::move(content).value()};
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
