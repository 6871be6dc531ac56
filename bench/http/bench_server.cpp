// Loopback server for the send benchmarks: GET (or POST) /small answers a short JSON
// document, GET /big a body of BIG_BYTES bytes of ASCII text (streamed, with Content-Length),
// GET (or POST) /mb one megabyte of JSON lines.
// Prints its port on the first line of stdout and serves until stdin closes.

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr std::size_t big_bytes = std::size_t{100} * 1000 * 1000;

std::string text_block() {
  std::string line = "{\"id\":12345,\"name\":\"benchmark line\",\"tags\":[\"a\",\"b\",\"c\"]}\n";
  std::string block;
  while (block.size() < 64 * 1024) block += line;
  return block;
}

}  // namespace

int main() {
  const std::string block = text_block();
  httplib::Server server;
  const auto small = [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"ok":true,"items":[1,2,3],"message":"small answer for the send benchmark"})",
                         "application/json");
  };
  server.Get("/small", small);
  server.Post("/small", small);  // the body is read and dropped
  std::string megabyte;
  while (megabyte.size() < 1000 * 1000) megabyte += block;
  megabyte.resize(1000 * 1000);
  const auto mb = [&megabyte](const httplib::Request&, httplib::Response& response) {
    response.set_content(megabyte, "application/json");
  };
  server.Get("/mb", mb);
  server.Post("/mb", mb);
  server.Get("/big", [&block](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(big_bytes, "text/plain",
                                  [&block](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                    std::size_t start = offset % block.size();
                                    std::size_t count = std::min(length, block.size() - start);
                                    return sink.write(block.data() + start, count);
                                  });
  });
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::cout << port << std::endl;
  std::thread serving([&server] { server.listen_after_bind(); });
  // Serve until whoever started us closes our stdin.
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  server.stop();
  serving.join();
  return 0;
}
