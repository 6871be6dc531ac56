#include "test_data.h"

#include <fstream>
#include <sstream>

namespace tarnwick::url::test {
namespace {

unsigned read_hex4(const std::string& text, std::size_t at) {
  return static_cast<unsigned>(std::stoul(text.substr(at, 4), nullptr, 16));
}

bool is_escape_at(const std::string& text, std::size_t at) {
  return at + 6 <= text.size() && text[at] == '\\' && text[at + 1] == 'u';
}

// The data holds unpaired UTF-16 surrogates ("\ud900"), which have no UTF-8 form. Strings
// given to a URL parser are converted to Unicode scalar values first, which turns each
// unpaired surrogate into U+FFFD; the loader does the same so the JSON reader accepts them.
std::string replace_unpaired_surrogates(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out.push_back(text[i++]);
      continue;
    }
    if (!is_escape_at(text, i)) {
      out.append(text, i, 2);  // any other escape, "\\" included, is kept whole
      i += 2;
      continue;
    }
    const unsigned unit = read_hex4(text, i + 2);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && is_escape_at(text, i + 6)) {
      const unsigned next = read_hex4(text, i + 8);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(text, i, 12);
        i += 12;
        continue;
      }
    }
    out.append((high || low) ? std::string("\\uFFFD") : text.substr(i, 6));
    i += 6;
  }
  return out;
}

}  // namespace

std::string conformance_path(const std::string& file_name) {
  return std::string(TARNWICK_CONFORMANCE_DIR) + "/" + file_name;
}

nlohmann::json load_conformance_file(const std::string& file_name) {
  std::ifstream file(conformance_path(file_name), std::ios::binary);
  if (!file) return nlohmann::json::value_t::discarded;
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(replace_unpaired_surrogates(text.str()), nullptr,
                               /*allow_exceptions=*/false);
}

}  // namespace tarnwick::url::test
