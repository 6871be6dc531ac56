#include "host/channel/reply.h"

#include <cmath>
#include <utility>

#include "common/json/writer.h"
#include "host/channel/long_text.h"

namespace tarnwick::channel {
namespace {

constexpr double max_piece_index = 1u << 30;

}  // namespace

std::string kept_envelope(const KeptAnswer& kept, const std::optional<LongTextPlace>& place) {
  json::Writer out;
  out.begin_object();
  out.key("kept");
  out.string(kept.id);
  out.key("pieces");
  out.number(kept.pieces);
  if (place) {
    out.key("text");
    out.string(place->member);
    out.key("rest");
    out.raw_value(place->rest);
  }
  out.end_object();
  return out.take();
}

std::string reply_envelope(const Answer& answer) {
  if (answer.ok()) return "{\"ok\":" + answer.value() + "}";
  json::Writer out;
  out.begin_object();
  out.key("error");
  out.string(answer.error());
  out.end_object();
  return out.take();
}

std::string reply_for(Answer answer) {
  if (!answer.ok() || answer.value().size() < kept_answer_bytes) return reply_envelope(answer);
  std::string text = std::move(answer).value();
  if (std::optional<SplitAnswer> split = split_long_text(text)) {
    return kept_envelope(keep_answer(std::move(split->text)), LongTextPlace{split->member, split->rest});
  }
  return kept_envelope(keep_answer(std::move(text)));
}

std::optional<std::string> piece_asked_for(std::string_view id, double index) {
  if (!(index >= 0 && index <= max_piece_index && std::floor(index) == index)) return std::nullopt;
  return take_answer_piece(id, static_cast<std::size_t>(index));
}

}  // namespace tarnwick::channel
