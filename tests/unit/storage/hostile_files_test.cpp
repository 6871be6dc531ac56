// Project and configuration files replaced by something that is not a small regular file,
// as a cloned repository or a mistake can leave them: refused with a reason, promptly,
// and left as they are.

#include <gtest/gtest.h>

#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "host/storage/file_io.h"
#include "host/storage/registry.h"
#include "host/storage/request_store.h"
#include "child_process.h"
#include "temp_folder.h"
#include "test_app.h"

namespace tarnwick::storage {
namespace {

using testing::ChildProcess;
using testing::TempFolder;
using testing::TestApp;
using testing::write_all;
using testing::write_file;

namespace fs = std::filesystem;

struct Hostile {
  const char* kind;
  std::function<void(const fs::path&)> make;
  std::string reason;
};

void make_socket(const fs::path& where) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(where.string().size(), sizeof address.sun_path);
  where.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// Takes no disk space: the size is all that is wrong with it.
void make_sparse(const fs::path& where) {
  write_file(where, "[]");
  fs::resize_file(where, max_read_file_bytes + 1);
}

const Hostile hostile_files[] = {
    {"LinkToDevZero", [](const fs::path& where) { fs::create_symlink("/dev/zero", where); },
     "not a regular file (a character device)"},
    {"NamedPipe", [](const fs::path& where) { ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0); },
     "not a regular file (a named pipe)"},
    {"Directory", [](const fs::path& where) { fs::create_directory(where); }, "Is a directory (os error 21)"},
    {"Socket", make_socket, "not a regular file (a socket)"},
    {"SparseFileOverTheBound", make_sparse, "larger than 256 MiB"},
};

// What a file looks like from outside, to tell that nothing replaced or rewrote it.
std::string fingerprint(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return "missing";
  std::string print = std::to_string(info.st_mode) + " " + std::to_string(info.st_size);
  if (S_ISLNK(info.st_mode)) print += " -> " + fs::read_symlink(file).string();
  return print;
}

struct StoredFile {
  const char* name;
  // The file's path in a fresh setting, and what runs the commands that read it: their
  // error texts in order.
  std::function<fs::path(const TempFolder&)> place;
  std::function<std::vector<std::string>(const TempFolder&)> commands;
  std::string sentence;
};

fs::path config_of(const TempFolder& temp) { return temp / "config"; }

template <class T>
std::string error_of(const Result<T>& result) {
  return result ? "ok" : result.error();
}

const StoredFile stored_files[] = {
    {"Requests", [](const TempFolder& temp) { return temp / "requests.json"; },
     [](const TempFolder& temp) {
       std::string project = temp.path().string();
       return std::vector<std::string>{error_of(load_request_list(project)),
                                       error_of(save_request({project, {{"", "n", "GET", "", "", ""}, {}}}))};
     },
     "Could not read saved requests: "},
    {"Headers", [](const TempFolder& temp) { return temp / "headers.json"; },
     [](const TempFolder& temp) {
       std::string project = temp.path().string();
       return std::vector<std::string>{error_of(save_request({project, {{"", "n", "GET", "", "", ""}, {}}}))};
     },
     "Could not read saved request headers: "},
    {"Projects",
     [](const TempFolder& temp) {
       fs::create_directories(config_of(temp));
       return config_of(temp) / "projects.json";
     },
     [](const TempFolder& temp) {
       TestApp app(config_of(temp));
       return std::vector<std::string>{error_of(load_project_list(app)),
                                       error_of(add_project(app, temp.path().string()))};
     },
     "Could not read projects: "},
};

TEST(HostileFiles, RefusedWithAReasonAndLeftAlone) {
  for (const StoredFile& stored : stored_files) {
    for (const Hostile& hostile : hostile_files) {
      SCOPED_TRACE(std::string(stored.name) + " " + hostile.kind);
      TempFolder temp;
      fs::path file = stored.place(temp);
      hostile.make(file);
      const std::string before = fingerprint(file);
      std::vector<std::string> errors = stored.commands(temp);
      for (const std::string& text : errors) EXPECT_EQ(text, stored.sentence + hostile.reason);
      EXPECT_EQ(fingerprint(file), before);
      // Nothing else was written either: the folder holds the hostile file alone.
      std::size_t entries = std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator());
      EXPECT_EQ(entries, 1u);
    }
  }
}

// A file within the bound but too big for the memory left: the command's error, no abort.
// Each case runs in a child whose address space is capped a little above what it uses.
TEST(HostileFiles, RunningOutOfMemoryIsTheCommandsError) {
  struct Case {
    const char* name;
    std::string content;
    std::size_t headroom;
  };
  std::string zeros = "[0";
  for (int i = 0; i < (4 << 20); ++i) zeros += ",0";
  zeros += "]";
  const Case cases[] = {
      {"ReadingTheBytes", std::string(std::size_t{64} << 20, ' '), std::size_t{32} << 20},
      // 8 MiB of text read, then millions of values to hold.
      {"ParsingTheText", zeros, std::size_t{48} << 20},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempFolder project;
    write_file(project / "requests.json", test.content);
    ChildProcess child([&](int report) {
      std::ifstream statm("/proc/self/statm");
      std::size_t pages = 0;
      statm >> pages;
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = pages * ::sysconf(_SC_PAGESIZE) + test.headroom;
      ::setrlimit(RLIMIT_AS, &limit);
      return write_all(report, error_of(load_request_list(project.path().string()))) ? 0 : 1;
    });
    ASSERT_TRUE(child.started());
    std::string answer = child.read_to_end();
    EXPECT_TRUE(child.succeeded()) << "the child died";
    EXPECT_EQ(answer, "Could not read saved requests: Cannot allocate memory (os error 12)");
  }
}

}  // namespace
}  // namespace tarnwick::storage
