#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "host/app/app_handle.h"

namespace tarnwick {
namespace {

// Sets an environment variable for the test's length and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserDirs, StateAndConfigFollowTheirOwnVariableElseTheHomeDirectory) {
  struct Case {
    const char* xdg_config;
    const char* xdg_state;
    const char* config;
    const char* state;
  };
  const Case cases[] = {
      {"/x/config", "/x/state", "/x/config/com.orvalis.tarnwick", "/x/state/com.orvalis.tarnwick"},
      {nullptr, nullptr, "/home/u/.config/com.orvalis.tarnwick", "/home/u/.local/state/com.orvalis.tarnwick"},
      // Empty or relative values are ignored.
      {"", "relative/state", "/home/u/.config/com.orvalis.tarnwick", "/home/u/.local/state/com.orvalis.tarnwick"},
  };
  ScopedVariable home("HOME", "/home/u");
  for (const Case& c : cases) {
    ScopedVariable config("XDG_CONFIG_HOME", c.xdg_config);
    ScopedVariable state("XDG_STATE_HOME", c.xdg_state);
    auto config_dir = linux_config_dir();
    auto state_dir = linux_state_dir();
    ASSERT_TRUE(config_dir && state_dir);
    EXPECT_EQ(config_dir->string(), c.config);
    EXPECT_EQ(state_dir->string(), c.state);
  }
}

TEST(UserDirs, NoHomeDirectoryIsAnError) {
  ScopedVariable home("HOME", nullptr);
  ScopedVariable state("XDG_STATE_HOME", nullptr);
  auto state_dir = linux_state_dir();
  ASSERT_FALSE(state_dir);
  EXPECT_EQ(state_dir.error(), "home directory not found");
}

}  // namespace
}  // namespace tarnwick
