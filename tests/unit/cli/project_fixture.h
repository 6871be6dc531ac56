#pragma once
// A project folder filled through the request store, and a loopback server that answers
// by path: /ok 200 with a JSON body, /missing 404, /boom 500, anything else 200.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/storage/request_store.h"
#include "loopback_server.h"
#include "temp_folder.h"

namespace tarnwick::cli::testing {

inline std::string answer_by_path(const http::testing::ReceivedRequest& request) {
  using http::testing::http_response;
  if (request.target == "/ok") return http_response(200, R"({"b":1,"a":[true,null]})", {{"Content-Type", "application/json"}});
  if (request.target == "/missing") return http_response(404, "no such thing");
  if (request.target == "/boom") return http_response(500, "broken");
  return http_response(200, "fine");
}

class ProjectTest : public ::testing::Test {
 protected:
  tarnwick::testing::TempFolder project;
  http::testing::LoopbackServer server{answer_by_path};

  std::string folder() const { return project.path().string(); }

  void save(const std::string& name, const std::string& method, const std::string& domain,
            const std::string& endpoint, const std::string& body = "", std::vector<RequestHeader> rows = {}) {
    auto saved = storage::save_request({folder(), {{"", name, method, domain, endpoint, body}, std::move(rows)}});
    ASSERT_TRUE(saved) << saved.error();
  }
};

}  // namespace tarnwick::cli::testing
