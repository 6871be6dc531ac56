/*
 * Walks the text of an ignore file once, cutting a line at a time off the front of a view and
 * keeping those that hold a pattern. Kept lines remain views into the caller's bytes; one with a
 * "{" also carries its parsed braces, ready to be measured and expanded. The first bad line ends
 * the walk with an error and no partial list.
 */
#include "host/storage/gitignore/pattern_lines.h"

#include <algorithm>

#include "common/text/utf8.h"

namespace tarnwick::storage::gitignore {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Trailing blanks are dropped, but an escaped one ("\ ") stays, and so does everything
// before it.
std::string_view trim_trailing_blanks(std::string_view line) {
  if (!line.ends_with(' ')) return line;
  // Length up to the last byte that must stay: "a\" plus two blanks gives 3. Going forward takes
  // each backslash with its byte, so the blank after "a\\" is not escaped and goes.
  std::size_t keep = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      i += 2;
      keep = i;
    } else if (line[i] == ' ') {
      ++i;
    } else {
      ++i;
      keep = i;
    }
  }
  return line.substr(0, keep);
}

std::string invalid_line(std::size_t number, const std::string& problem, std::string_view line) {
  return "line " + std::to_string(number) + ": " + problem + " in \"" + text::to_utf8_lossy(line) + "\"";
}

}  // namespace

Result<std::vector<PatternLine>> read_pattern_lines(std::string_view file_text) {
  if (file_text.starts_with(byte_order_mark)) file_text.remove_prefix(byte_order_mark.size());
  std::vector<PatternLine> lines;
  lines.reserve(std::min<std::size_t>(std::count(file_text.begin(), file_text.end(), '\n') + 1, max_alternatives_per_file));
  std::size_t number = 0;
  while (!file_text.empty()) {
    ++number;
    std::size_t newline = file_text.find('\n');
    std::string_view raw = file_text.substr(0, newline);
    // Without the npos case, newline + 1 would wrap to 0 and the loop would never end.
    file_text.remove_prefix(newline == std::string_view::npos ? file_text.size() : newline + 1);
    // Has to precede the trimming, or the "\r" would shield the blanks before it.
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    if (raw.empty() || raw.front() == '#') continue;
    std::string_view pattern = trim_trailing_blanks(raw);
    if (pattern.empty()) continue;
    if (lines.size() == max_alternatives_per_file) {
      return error("line " + std::to_string(number) + " takes the file past " +
                   std::to_string(max_alternatives_per_file) + " patterns");
    }
    PatternLine line;
    line.number = number;
    if (pattern.front() == '!') {
      line.reincludes = true;
      pattern.remove_prefix(1);
    }
    line.text = pattern;
    if (pattern.find('{') != std::string_view::npos) {
      auto braces = BracePattern::parse(pattern);
      // Starts from raw again because pattern may have lost its "!".
      if (!braces) return error(invalid_line(number, braces.error(), trim_trailing_blanks(raw)));
      line.braces = std::move(braces).value();
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tarnwick::storage::gitignore
