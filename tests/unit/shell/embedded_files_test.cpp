// The bytes built into the program are exactly the files they came from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "host/shell/embedded_file.h"

namespace tarnwick::shell {
namespace {

// Compares the files built into the program with the folder they came from, in both directions:
// each embedded file against its bytes on disk, then the set of embedded paths against the names
// in files.txt. The lookup tests check that only an exact path finds a file. Reading is binary,
// and a file that can't be opened reads as empty.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void expect_same_as_listed(std::span<const EmbeddedFile> files, const std::filesystem::path& root) {
  std::set<std::string> listed;
  std::istringstream lines(read_file(root / "files.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) listed.insert("/" + line);
  }
  // A missing files.txt reads as an empty list, which would equal an empty set of embedded files
  // and let the test pass.
  ASSERT_FALSE(listed.empty());
  std::set<std::string> embedded;
  for (const EmbeddedFile& file : files) {
    embedded.insert(std::string(file.path));
    // Without its leading slash the path is relative; joining an absolute path would discard root.
    const std::string on_disk = read_file(root / std::string(file.path.substr(1)));
    const std::string built_in(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    EXPECT_EQ(built_in.size(), on_disk.size()) << file.path;
    EXPECT_TRUE(built_in == on_disk) << file.path;
  }
  EXPECT_EQ(embedded, listed);
}

TEST(EmbeddedFiles, PageIsEveryListedFileByteForByte) {
  expect_same_as_listed(embedded_page_files(), TARNWICK_PAGE_ROOT);
  EXPECT_NE(find_embedded_file(embedded_page_files(), "/index.html"), nullptr);
}

TEST(EmbeddedFiles, IconImagesAreByteForByte) {
  // PNG data holds every kind of byte: NULs, quotes, backslashes, high bytes.
  expect_same_as_listed(embedded_icon_files(), TARNWICK_ICON_DIR);
}

TEST(EmbeddedFiles, LookupIsByExactPath) {
  EXPECT_NE(find_embedded_file(embedded_icon_files(), "/tarnwick-32.png"), nullptr);
  for (const char* path : {"tarnwick-32.png", "/tarnwick-32.PNG", "/tarnwick-32.png/", "//tarnwick-32.png", "/",
                           "", "/../icons/tarnwick-32.png"}) {
    EXPECT_EQ(find_embedded_file(embedded_icon_files(), path), nullptr) << path;
  }
}

}  // namespace
}  // namespace tarnwick::shell
