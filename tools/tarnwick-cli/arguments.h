#pragma once
// Reading a command's arguments: options may stand anywhere, "--name=value" and
// "--name value" mean the same, and "--" ends the options.

#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace tarnwick::cli {

class Arguments {
 public:
  explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {}

  bool done() const { return at_ >= words_.size(); }

  // The next word; an option is returned as "--name" with its "=value" kept apart.
  std::string next();
  bool is_option(const std::string& word) const { return !options_ended_ && word.size() > 1 && word[0] == '-'; }

  // The option's value: its "=value" part, else the next word.
  Result<std::string> value_of(const std::string& option);

  // For options that take no value: "--bail=yes" is a mistake.
  bool has_attached_value() const { return attached_value_.has_value(); }

  // After next() returned "--": every later word is positional.
  bool options_ended() const { return options_ended_; }

 private:
  std::vector<std::string> words_;
  std::size_t at_ = 0;
  std::optional<std::string> attached_value_;
  bool options_ended_ = false;
};

}  // namespace tarnwick::cli
