#pragma once
// What became of one saved request in a run, for the terminal line and the reports.

#include <cstdint>
#include <optional>
#include <string>

namespace tarnwick::cli {

// Which statuses fail a run: from 400 (the default), from 500, or none.
enum class FailOn { ClientErrors, ServerErrors, Nothing };

struct RunOutcome {
  enum class Kind { Passed, FailedStatus, FailedCall, Skipped };
  Kind kind = Kind::Skipped;
  std::string name;
  std::string method;
  std::string url;    // as sent, without user information; empty when it could not be built
  std::uint16_t status = 0;
  std::string status_text;
  std::string error;  // the send's error text for FailedCall
  std::string cause;  // and its cause in plain words, when known
  double milliseconds = 0;
  std::size_t body_bytes = 0;

  bool failed() const { return kind == Kind::FailedStatus || kind == Kind::FailedCall; }
};

struct RunTotals {
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::size_t skipped = 0;
  bool interrupted = false;  // Ctrl+C stopped the run; the skipped ones were not reached
  double milliseconds = 0;
};

}  // namespace tarnwick::cli
