// Loading a project for the commands reads each of its files once, however many requests
// it holds, and pairs every request with its own rows.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>

#include "project_fixture.h"
#include "tools/tarnwick-cli/project.h"

namespace tarnwick::cli::testing {
namespace {

using ProjectLoadTest = ProjectTest;

// Counts the openings of each file in a folder from the moment it is made.
class OpenCounter {
 public:
  explicit OpenCounter(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK)) {
    // Opens and closes alternate in the queue, so the kernel never merges two openings.
    ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~OpenCounter() { ::close(fd_); }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;

  std::map<std::string, int> openings() const {
    std::map<std::string, int> counts;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if ((event->mask & IN_OPEN) != 0 && event->len > 0) ++counts[event->name];
        at += sizeof(inotify_event) + event->len;
      }
    }
    return counts;
  }

 private:
  int fd_;
};

TEST_F(ProjectLoadTest, EachFileIsReadOnceAndEveryRequestKeepsItsRows) {
  constexpr int count = 100;
  for (int i = 0; i < count; ++i) {
    save("Request " + std::to_string(i), "POST", server.origin(), "/", "body",
         {{"X-Number", std::to_string(i), true}});
  }
  save("Without rows", "GET", server.origin(), "/");
  OpenCounter counter(folder());

  auto loaded = load_project(folder());
  ASSERT_TRUE(loaded) << loaded.error();
  std::map<std::string, int> openings = counter.openings();
  EXPECT_EQ(openings["requests.json"], 1);
  EXPECT_EQ(openings["headers.json"], 1);

  ASSERT_EQ(loaded->size(), static_cast<std::size_t>(count + 1));
  for (int i = 0; i < count; ++i) {
    const StoredRequest& stored = (*loaded)[static_cast<std::size_t>(i)];
    EXPECT_EQ(stored.request.name, "Request " + std::to_string(i));
    EXPECT_EQ(stored.headers, (std::vector<RequestHeader>{{"X-Number", std::to_string(i), true}}));
  }
  EXPECT_TRUE(loaded->back().headers.empty());
}

TEST_F(ProjectLoadTest, DamagedFileIsNamed) {
  save("One", "GET", server.origin(), "/");
  struct Case {
    const char* file;
    std::string expected_start;
  };
  const Case cases[] = {{"headers.json", "/headers.json: Saved request headers file is invalid JSON: "},
                        {"requests.json", "/requests.json: Saved requests file is invalid JSON: "}};
  for (const Case& c : cases) {
    tarnwick::testing::write_file(project / c.file, "{");
    auto loaded = load_project(folder());
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().starts_with(folder() + c.expected_start)) << loaded.error();
  }
}

}  // namespace
}  // namespace tarnwick::cli::testing
