/*
 * Pins which URIs count as the app's own. Scheme and host must both match, in any letter case,
 * while path, query and fragment are free; a port, a user name or a longer host that merely begins
 * with "localhost" rules a URI out.
 */
#include "host/shell/app_origin.h"

#include <gtest/gtest.h>

namespace tarnwick::shell {
namespace {

TEST(AppOrigin, AcceptsOnlyTheAppsOwnSchemeAndHost) {
  struct Case {
    const char* uri;
    bool ours;
  };
  const Case cases[] = {
      {"tarnwick://localhost/index.html", true},
      {"tarnwick://localhost/assets/app-1a2b.js?x=1#y", true},
      {"TARNWICK://LOCALHOST/index.html", true},
      {"tarnwick://localhost:8080/index.html", false},
      {"tarnwick://user@localhost/index.html", false},
      {"tarnwick://localhost.evil.example/index.html", false},
      {"tarnwick://elsewhere/index.html", false},
      {"tarnwick:/index.html", false},
      {"http://localhost/index.html", false},
      {"https://localhost/index.html", false},
      {"file:///index.html", false},
      {"about:blank", false},
      {"data:text/html,hi", false},
      {"", false},
      {"not a uri", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_app_uri(c.uri), c.ours) << c.uri;
}

// Ties start_uri to the rule above, so that neither can change alone.
TEST(AppOrigin, StartPageIsOnTheAppsOrigin) { EXPECT_TRUE(is_app_uri(start_uri)); }

}  // namespace
}  // namespace tarnwick::shell
