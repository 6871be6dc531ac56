#include "host/http/content_decoding.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <memory>
#include <utility>
#include <vector>

#include "common/result.h"
#include "common/text/ascii_case.h"
#include "common/text/trim.h"

namespace tarnwick::http {
namespace {

constexpr std::size_t out_step = std::size_t{64} << 10;

// Where decoded bytes go, refusing to grow past the bounds for `wire_bytes` of input.
class BoundedOutput {
 public:
  explicit BoundedOutput(std::size_t wire_bytes) : wire_bytes_(wire_bytes) {}

  // Room for the next bytes; nullptr once the output would pass its bounds.
  unsigned char* room(std::size_t& size) {
    if (out_.size() - used_ < out_step) out_.resize(used_ + out_step);
    size = out_.size() - used_;
    return reinterpret_cast<unsigned char*>(out_.data() + used_);
  }
  // Records that `count` bytes were written into the room; false when now over the bounds.
  bool wrote(std::size_t count) {
    used_ += count;
    if (used_ > max_decoded_body_bytes) return false;
    return used_ <= ratio_checked_from_bytes || used_ / max_decoding_ratio <= wire_bytes_;
  }
  std::string take() && {
    out_.resize(used_);
    return std::move(out_);
  }

 private:
  std::size_t wire_bytes_;
  std::string out_;
  std::size_t used_ = 0;
};

std::string too_large_text(std::string_view coding) {
  return "The " + std::string(coding) + " body was not decoded: it would grow past " +
         std::to_string(max_decoded_body_bytes >> 20) + " MB or more than " + std::to_string(max_decoding_ratio) +
         " times its size.";
}

std::string damaged_text(std::string_view coding) {
  return "The " + std::string(coding) + " body could not be decoded: its data is damaged or cut short.";
}

// gzip, or deflate as zlib data (RFC 9110), or raw deflate as some servers send it.
Result<std::string> inflate_body(std::string_view input, std::string_view coding, int window_bits) {
  const bool gzip = window_bits == 15 + 16;
  z_stream stream{};
  if (inflateInit2(&stream, window_bits) != Z_OK) return error(damaged_text(coding));
  std::unique_ptr<z_stream, decltype(&inflateEnd)> ending(&stream, &inflateEnd);
  BoundedOutput out(input.size());
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  for (;;) {
    std::size_t size = 0;
    unsigned char* room = out.room(size);
    stream.next_out = room;
    stream.avail_out = static_cast<uInt>(size);
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (!out.wrote(size - stream.avail_out)) return error(too_large_text(coding));
    if (status == Z_STREAM_END) {
      // gzip may hold several members one after the other.
      if (gzip && stream.avail_in > 0 && inflateReset(&stream) == Z_OK) continue;
      return std::move(out).take();
    }
    if (status != Z_OK && !(status == Z_BUF_ERROR && stream.avail_out == 0)) return error(damaged_text(coding));
    if (stream.avail_in == 0 && stream.avail_out != 0) return error(damaged_text(coding));
  }
}

Result<std::string> unbrotli_body(std::string_view input) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return error(damaged_text("br"));
  BoundedOutput out(input.size());
  const auto* next_in = reinterpret_cast<const uint8_t*>(input.data());
  std::size_t available_in = input.size();
  for (;;) {
    std::size_t size = 0;
    unsigned char* next_out = out.room(size);
    std::size_t available_out = size;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    if (!out.wrote(size - available_out)) return error(too_large_text("br"));
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return std::move(out).take();
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return error(damaged_text("br"));
  }
}

Result<std::string> unzstd_body(std::string_view input) {
  std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
  if (!context) return error(damaged_text("zstd"));
  BoundedOutput out(input.size());
  ZSTD_inBuffer in{input.data(), input.size(), 0};
  std::size_t last = 1;
  while (in.pos < in.size || last != 0) {
    std::size_t size = 0;
    unsigned char* room = out.room(size);
    ZSTD_outBuffer buffer{room, size, 0};
    last = ZSTD_decompressStream(context.get(), &buffer, &in);
    if (ZSTD_isError(last)) return error(damaged_text("zstd"));
    if (!out.wrote(buffer.pos)) return error(too_large_text("zstd"));
    // Input all read, output not full, and the frame still open: the data is cut short.
    if (in.pos == in.size && buffer.pos < buffer.size && last != 0) return error(damaged_text("zstd"));
  }
  return std::move(out).take();
}

Result<std::string> undo(std::string_view coding, std::string_view input) {
  if (text::equals_ignoring_ascii_case(coding, "gzip") || text::equals_ignoring_ascii_case(coding, "x-gzip")) {
    return inflate_body(input, coding, 15 + 16);
  }
  if (text::equals_ignoring_ascii_case(coding, "deflate")) {
    auto wrapped = inflate_body(input, coding, 15);
    if (wrapped || wrapped.error() == too_large_text(coding)) return wrapped;
    return inflate_body(input, coding, -15);
  }
  if (text::equals_ignoring_ascii_case(coding, "br")) return unbrotli_body(input);
  if (text::equals_ignoring_ascii_case(coding, "zstd")) return unzstd_body(input);
  return error("The body is encoded as \"" + std::string(coding) + "\", which Tarnwick cannot decode; it is shown as it arrived.");
}

// The codings named, first applied first; "identity" and empty entries left out.
std::vector<std::string_view> codings_of(std::string_view field) {
  std::vector<std::string_view> codings;
  while (!field.empty()) {
    const std::size_t comma = field.find(',');
    std::string_view coding = text::trim_white_space(field.substr(0, comma));
    if (!coding.empty() && !text::equals_ignoring_ascii_case(coding, "identity")) codings.push_back(coding);
    if (comma == std::string_view::npos) break;
    field.remove_prefix(comma + 1);
  }
  return codings;
}

}  // namespace

DecodedContent decode_content(std::string_view content_encoding, std::string body) {
  DecodedContent decoded;
  decoded.wire_bytes = body.size();
  const std::vector<std::string_view> codings = codings_of(content_encoding);
  if (codings.empty() || body.empty()) {
    decoded.body = std::move(body);
    return decoded;
  }
  std::string current;
  for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding) {
    auto step = undo(*coding, current.empty() && coding == codings.rbegin() ? std::string_view(body) : current);
    if (!step) {
      decoded.problem = step.error();
      decoded.body = std::move(body);
      return decoded;
    }
    current = std::move(step).value();
  }
  decoded.encoding = std::string(text::trim_white_space(content_encoding));
  decoded.body = std::move(current);
  return decoded;
}

}  // namespace tarnwick::http
