#include "common/text/query_string.h"

#include "common/text/hex.h"

namespace tarnwick::text {
namespace {

// Copies `text` to a new string, percent-encoding each byte outside placeholders for which
// `keep` is false.
template <class Keep>
std::string encode(std::string_view text, Keep keep) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 2, "{{") == 0) {
      std::size_t close = text.find("}}", at + 2);
      if (close != std::string_view::npos) {
        out.append(text, at, close + 2 - at);
        at = close + 2;
        continue;
      }
    }
    unsigned char byte = static_cast<unsigned char>(text[at++]);
    if (keep(byte)) {
      out += static_cast<char>(byte);
    } else {
      out += '%';
      out += kUpperHexDigits[byte >> 4];
      out += kUpperHexDigits[byte & 15];
    }
  }
  return out;
}

}  // namespace

std::vector<RawPair> split_pairs(std::string_view text) {
  std::vector<RawPair> pairs;
  if (text.empty()) return pairs;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('&', start);
    std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos) {
      pairs.push_back(RawPair{std::string(piece), "", false});
    } else {
      pairs.push_back(RawPair{std::string(piece.substr(0, equals)), std::string(piece.substr(equals + 1)), true});
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pairs;
}

std::string join_pairs(const std::vector<RawPair>& pairs) {
  std::string out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) out += '&';
    out += pairs[i].key;
    if (pairs[i].has_equals) {
      out += '=';
      out += pairs[i].value;
    }
  }
  return out;
}

std::string decode_component(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < raw.size() && is_hex_digit(raw[i + 1]) && is_hex_digit(raw[i + 2])) {
      out += static_cast<char>(hex_digit_value(raw[i + 1]) * 16 + hex_digit_value(raw[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string encode_query_component(std::string_view text) {
  return encode(text, [](unsigned char byte) {
    if (byte <= 0x20 || byte >= 0x7F) return false;
    switch (byte) {
      case '"': case '#': case '<': case '>': case '\'':
      case '%': case '&': case '=': case '+':
        return false;
      default:
        return true;
    }
  });
}

std::string encode_form_component(std::string_view text) {
  std::string out = encode(text, [](unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == ' ';
  });
  // The blanks that encode() kept, outside placeholders, become '+'.
  bool in_placeholder = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out.compare(i, 2, "{{") == 0 && out.find("}}", i + 2) != std::string::npos) in_placeholder = true;
    if (in_placeholder && out.compare(i, 2, "}}") == 0) in_placeholder = false;
    if (out[i] == ' ' && !in_placeholder) out[i] = '+';
  }
  return out;
}

EndpointParts split_endpoint(std::string_view endpoint) {
  EndpointParts parts;
  std::size_t hash = endpoint.find('#');
  std::string_view before = endpoint.substr(0, hash);
  if (hash != std::string_view::npos) parts.fragment = endpoint.substr(hash);
  std::size_t question = before.find('?');
  parts.path = before.substr(0, question);
  if (question != std::string_view::npos) parts.query = before.substr(question + 1);
  return parts;
}

std::string with_query(std::string_view endpoint, const std::vector<RawPair>& pairs) {
  EndpointParts parts = split_endpoint(endpoint);
  std::string out(parts.path);
  if (!pairs.empty()) {
    out += '?';
    out += join_pairs(pairs);
  }
  out += parts.fragment;
  return out;
}

}  // namespace tarnwick::text
