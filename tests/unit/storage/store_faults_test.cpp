// What happens to the files when writing fails or the process dies mid-save.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/json/parse.h"
#include "common/records/read.h"
#include "host/storage/request_store.h"
#include "child_process.h"
#include "temp_folder.h"

namespace tarnwick::storage {
namespace {

using testing::ChildProcess;
using testing::read_file;
using testing::TempFolder;
using testing::write_all;
using testing::write_file;

// Makes writes beyond `bytes` fail with EFBIG, like a disk that fills up, while in scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

std::set<std::string> entry_names(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

mode_t mode_of(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The id of a process that has ended and been reaped.
pid_t a_finished_process() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(StoreFaults, FailedRequestsWritePutsHeadersBack) {
  TempFolder project;
  std::string path = project.path().string();
  ASSERT_TRUE(save_request({path, {{"r1", "Old name", "GET", "", "", ""}, {{"k", "v", true}}}}));
  const std::string requests_before = read_file(project / "requests.json");
  const std::string headers_before = read_file(project / "headers.json");

  // A rename with a body too big to write: headers.json fits under the limit, requests.json not.
  Result<StoredRequest> saved = error("not run");
  {
    FileSizeLimit limit(4096);
    saved = save_request({path, {{"r1", "New name", "GET", "", "", std::string(8192, 'x')}, {{"k", "v2", true}}}});
  }
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Could not write saved requests: File too large (os error 27)");
  EXPECT_EQ(read_file(project / "requests.json"), requests_before);
  EXPECT_EQ(read_file(project / "headers.json"), headers_before);
  EXPECT_EQ(load_request(path, "r1")->headers, (std::vector<RequestHeader>{{"k", "v", true}}));
  EXPECT_EQ(entry_names(project), (std::set<std::string>{"headers.json", "requests.json"}));
}

TEST(StoreFaults, DirectoryInPlaceOfAFileFailsWithoutWriting) {
  TempFolder project;
  std::filesystem::create_directory(project / "headers.json");
  auto saved = save_request({project.path().string(), {{"", "n", "GET", "", "", ""}, {}}});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Could not read saved request headers: Is a directory (os error 21)");
  EXPECT_FALSE(std::filesystem::exists(project / "requests.json"));
}

TEST(StoreFaults, SymlinkedFileIsWrittenThroughAndStaysALink) {
  TempFolder project;
  TempFolder elsewhere;
  write_file(elsewhere / "real-requests.json", "[]");
  std::filesystem::create_symlink(elsewhere / "real-requests.json", project / "requests.json");
  ASSERT_TRUE(save_request({project.path().string(), {{"", "n", "GET", "", "", ""}, {}}}));
  EXPECT_TRUE(std::filesystem::is_symlink(project / "requests.json"));
  EXPECT_NE(read_file(elsewhere / "real-requests.json").find("\"name\": \"n\""), std::string::npos);
}

// A saving process killed at random moments never leaves a file that does not parse, and
// every save it finished is still there.
TEST(StoreFaults, KilledMidSaveLosesNothing) {
  TempFolder project;
  std::string path = project.path().string();
  std::mt19937 random(12345);
  std::set<std::string> confirmed;

  for (int round = 0; round < 12; ++round) {
    ChildProcess child([&](int report) {
      for (int i = 0;; ++i) {
        std::string name = "round " + std::to_string(round) + " save " + std::to_string(i);
        auto saved = save_request({path, {{"", name, "GET", "", "", std::string(2000, 'b')}, {{"k", name, true}}}});
        if (!saved) return 3;
        if (!write_all(report, saved->request.id + "\n")) return 4;
      }
    });
    ASSERT_TRUE(child.started());
    // Kill at a random moment after the first save of the round went through, so that
    // every round dies somewhere inside a save however loaded the machine is.
    std::string reported = child.read_until('\n');
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 30000)(random));
    child.kill();
    reported += child.read_to_end();
    for (std::size_t start = 0, end; (end = reported.find('\n', start)) != std::string::npos; start = end + 1) {
      confirmed.insert(reported.substr(start, end - start));
    }

    auto list = load_request_list(path);
    ASSERT_TRUE(list) << "round " << round << ": " << list.error();
    std::set<std::string> present;
    for (const RequestData& request : *list) present.insert(request.id);
    for (const std::string& id : confirmed) EXPECT_TRUE(present.count(id)) << "lost " << id;
    std::string headers = read_file(project / "headers.json");
    auto parsed = json::parse(headers);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_TRUE(records::read_headers_file(*parsed, headers));
  }
  EXPECT_GT(confirmed.size(), 0u);

  // What the killed saves left behind is for its owner's eyes only, and the next save
  // clears it away.
  for (const auto& entry : std::filesystem::directory_iterator(project.path())) {
    struct stat info {};
    ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
      EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
    }
  }
  ASSERT_TRUE(save_request({path, {{"", "after the crashes", "GET", "", "", ""}, {}}}));
  EXPECT_EQ(entry_names(project), (std::set<std::string>{"headers.json", "requests.json"}));
}

// A temporary file is ours when its name is exactly ".<file>.tmp-<process>-<counter>";
// it is stale when that process is gone or it has not changed for ten minutes.
TEST(StoreFaults, SaveClearsOnlyStaleTemporaryFilesOfOurs) {
  TempFolder project;
  const std::string dead = std::to_string(a_finished_process());
  const std::string live = "1";  // init outlives every test
  struct Leftover {
    std::string name;
    bool old;
    bool cleared;
  };
  const Leftover leftovers[] = {
      {".headers.json.tmp-" + dead + "-0", false, true},
      {".requests.json.tmp-" + dead + "-17", false, true},
      {".headers.json.tmp-" + live + "-3", false, false},  // a live save of another process
      {".headers.json.tmp-" + live + "-4", true, true},
      {"headers.json.tmp-" + dead + "-0", false, false},
      {".headers.json.tmp-" + dead + "-x", false, false},
      {".headers.json.tmp-" + dead, false, false},
      {".other.json.tmp-" + dead + "-0", false, false},
  };
  std::set<std::string> expected{"headers.json", "requests.json"};
  for (const Leftover& leftover : leftovers) {
    write_file(project / leftover.name, "secret");
    if (leftover.old) {
      auto eleven_minutes_ago = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(11);
      std::filesystem::last_write_time(project / leftover.name, eleven_minutes_ago);
    }
    if (!leftover.cleared) expected.insert(leftover.name);
  }
  ASSERT_TRUE(save_request({project.path().string(), {{"", "n", "GET", "", "", ""}, {}}}));
  EXPECT_EQ(entry_names(project), expected);
}

TEST(StoreFaults, NewFilesFollowTheUmaskAndExistingOnesKeepTheirBits) {
  TempFolder project;
  std::string path = project.path().string();
  mode_t saved_mask = ::umask(027);
  auto saved = save_request({path, {{"", "a", "GET", "", "", ""}, {}}});
  ::umask(saved_mask);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(mode_of(project / "requests.json"), 0640u);
  EXPECT_EQ(mode_of(project / "headers.json"), 0600u);

  ::chmod((project / "requests.json").c_str(), 0604);
  ::chmod((project / "headers.json").c_str(), 0640);
  ASSERT_TRUE(save_request({path, {{"", "b", "GET", "", "", ""}, {}}}));
  EXPECT_EQ(mode_of(project / "requests.json"), 0604u);
  EXPECT_EQ(mode_of(project / "headers.json"), 0640u);
}

}  // namespace
}  // namespace tarnwick::storage
