/*
 * One cursor is shared by next() and value_of(), so a word taken as an option's value is not
 * returned as a word again.
 */
#include "tools/tarnwick-cli/arguments.h"

namespace tarnwick::cli {

// Call only while done() is false; the index is not checked here.
std::string Arguments::next() {
  attached_value_.reset();
  std::string word = words_[at_++];
  if (options_ended_) return word;
  if (word == "--") {
    options_ended_ = true;
    return word;
  }
  if (word.starts_with("--")) {
    if (std::size_t equals = word.find('='); equals != std::string::npos) {
      attached_value_ = word.substr(equals + 1);
      word.resize(equals);
    }
  }
  return word;
}

Result<std::string> Arguments::value_of(const std::string& option) {
  if (attached_value_) {
    std::string value = std::move(*attached_value_);
    attached_value_.reset();
    return value;
  }
  if (done()) return error(option + " needs a value.");
  return words_[at_++];
}

}  // namespace tarnwick::cli
