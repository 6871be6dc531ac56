#include "host/channel/mime_type.h"

#include <gtest/gtest.h>

namespace tarnwick::channel {
namespace {

TEST(MimeType, ByExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/tarnwick-3f9a1c.wasm", "application/wasm"},
      {"/assets/index-77ab.js", "text/javascript; charset=utf-8"},
      {"/assets/page.mjs", "text/javascript; charset=utf-8"},
      {"/assets/index-77ab.css", "text/css; charset=utf-8"},
      {"/assets/logo.svg", "image/svg+xml"},
      {"/assets/icon.PNG", "image/png"},
      {"/assets/data.json", "application/json"},
      {"/assets/blob", "application/octet-stream"},
      {"/assets/archive.wasm.gz", "application/octet-stream"},
      {"/assets/js", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(mime_type_for(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace tarnwick::channel
