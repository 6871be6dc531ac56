// Encoded answers decoded for the view: each coding the server may name, codings one over
// the other, and what is left as received (unknown codings, damaged data, decompression
// bombs), here and through a real send.

#include "host/http/content_decoding.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <string>
#include <utility>

#include "common/text/base64.h"

#include "loopback_server.h"
#include "send_fixture.h"

namespace tarnwick::http::testing {
using namespace std::string_literals;
namespace {

std::string deflated(const std::string& text, int window_bits) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, text.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}
std::string gzipped(const std::string& text) { return deflated(text, 15 + 16); }

std::string brotli(const std::string& text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 64;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

std::string zstandard(const std::string& text) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3));
  return out;
}

const std::string body = "{\"items\": [" + std::string(3000, 'x') + "], \"\xC3\xA9t\xC3\xA9\": true}\n\0end"s;

TEST(ContentDecoding, EachCodingIsUndoneAndTheWireSizeKept) {
  struct Case {
    std::string encoding;
    std::string wire;
  };
  const Case cases[] = {
      {"gzip", gzipped(body)},
      {"x-gzip", gzipped(body)},
      {"GZIP", gzipped(gzipped(body).substr(0, 0) + body)},
      {"deflate", deflated(body, 15)},
      {"deflate", deflated(body, -15)},  // raw deflate, as some servers send it
      {"br", brotli(body)},
      {"zstd", zstandard(body)},
      {"gzip, br", brotli(gzipped(body))},
      {"identity, zstd", zstandard(body)},
      {"gzip", gzipped(body.substr(0, 100)) + gzipped(body.substr(100))},  // two gzip members
  };
  for (const Case& c : cases) {
    const DecodedContent decoded = decode_content(c.encoding, c.wire);
    EXPECT_FALSE(decoded.problem.has_value()) << c.encoding << ": " << decoded.problem.value_or("");
    EXPECT_TRUE(decoded.body == body) << c.encoding;
    EXPECT_EQ(decoded.wire_bytes, c.wire.size()) << c.encoding;
    EXPECT_EQ(decoded.encoding, c.encoding);
  }
}

TEST(ContentDecoding, WhatCannotBeDecodedIsLeftAsItArrivedWithTheReason) {
  // 40 MiB from some kilobytes: past the ratio (gzip at its most packs about 1030 to 1).
  const std::string bomb(std::size_t{40} << 20, '\0');
  struct Case {
    std::string encoding;
    std::string wire;
    std::string problem;
  };
  const std::string damaged = "could not be decoded: its data is damaged or cut short.";
  const std::string too_large = "was not decoded: it would grow past 256 MB or more than 1000 times its size.";
  const Case cases[] = {
      {"gzip", "not gzip at all", "The gzip body " + damaged},
      {"gzip", gzipped(body).substr(0, 40), "The gzip body " + damaged},
      {"br", brotli(body).substr(0, 20), "The br body " + damaged},
      {"zstd", zstandard(body).substr(0, 20), "The zstd body " + damaged},
      {"deflate", "\xFF\xFF\xFF\xFF", "The deflate body " + damaged},
      {"compress", "anything", "The body is encoded as \"compress\", which Tarnwick cannot decode; it is shown as it arrived."},
      {"gzip", gzipped(bomb), "The gzip body " + too_large},
      {"zstd", zstandard(bomb), "The zstd body " + too_large},
      {"br", brotli(bomb), "The br body " + too_large},
      {"gzip, br", brotli(gzipped(bomb)), "The gzip body " + too_large},
  };
  for (const Case& c : cases) {
    const DecodedContent decoded = decode_content(c.encoding, c.wire);
    EXPECT_EQ(decoded.problem.value_or("<decoded>"), c.problem) << c.encoding;
    EXPECT_TRUE(decoded.body == c.wire) << c.encoding;
    EXPECT_EQ(decoded.encoding, "");
  }
  // No coding named, or no body: nothing to do.
  for (const char* encoding : {"", "identity", " , "}) {
    const DecodedContent plain = decode_content(encoding, gzipped(body));
    EXPECT_FALSE(plain.problem.has_value());
    EXPECT_EQ(plain.body, gzipped(body));
  }
  EXPECT_FALSE(decode_content("gzip", "").problem.has_value());
}

TEST_F(SendTest, AnEncodedAnswerIsShownDecodedAndReportsItsWireSize) {
  const std::string wire = gzipped(body);
  LoopbackServer server([&](const ReceivedRequest&) {
    return http_response(200, wire, {{"Content-Encoding", "gzip"}, {"Content-Type", "application/json"}});
  });
  SendReport report;
  auto answer = send_request(request("GET", server.origin(), "/z"), SendOptions{}, &report);
  ASSERT_TRUE(answer.ok()) << answer.error();
  // The view's text is the decoded body, made valid UTF-8 (its NUL stays).
  EXPECT_TRUE(answer->body == body);
  ASSERT_TRUE(report.body.has_value());
  EXPECT_EQ(report.body->wire_bytes, wire.size());
  EXPECT_EQ(report.body->content_encoding, "gzip");
  EXPECT_FALSE(report.body->decoding_problem.has_value());
  // The field stays among the headers, as received.
  EXPECT_NE(std::find(answer->headers.begin(), answer->headers.end(), ResponseHeader{"content-encoding", "gzip"}),
            answer->headers.end());
}

TEST_F(SendTest, AnImageAnswerIsHandedToTheViewAsAnImageOnlyByAPlainMediaType) {
  std::string content_type;
  const std::string picture("\x89PNG\r\n\x1a\n\0\xff", 10);
  LoopbackServer server([&](const ReceivedRequest&) { return http_response(200, picture, {{"Content-Type", content_type}}); });
  const std::pair<std::string, std::string> cases[] = {
      {"image/png", "image/png"},
      {"IMAGE/PNG; q=1", "image/png"},
      {" image/svg+xml ;charset=utf-8", "image/svg+xml"},
      {"image/", ""},
      {"image/png\"onload=x", ""},
      {"text/plain", ""},
      {"application/octet-stream", ""},
  };
  for (const auto& [given, shown] : cases) {
    content_type = given;
    SendReport report;
    auto answer = send_request(request("GET", server.origin(), "/i"), SendOptions{}, &report);
    ASSERT_TRUE(answer.ok() && report.body) << given;
    EXPECT_EQ(report.body->image_type, shown) << given;
    EXPECT_EQ(report.body->image_base64, shown.empty() ? "" : text::base64_encode(picture)) << given;
  }
}

}  // namespace
}  // namespace tarnwick::http::testing
