#pragma once
// Ctrl+C during `run`: the first one cancels the send in flight (its connection is closed
// at once) and lets the run write its line, summary and reports for what ran; a second one
// ends the program at once. SIGINT is taken by a thread of its own, so the cancel runs in
// ordinary code, not in a signal handler.

#include "host/http/send_request.h"

namespace tarnwick::cli {

class InterruptWatch {
 public:
  // Blocks SIGINT in this thread and every thread started after it; call before any.
  InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // The control the next send runs under; it is cancelled by Ctrl+C.
  http::SendControl& control() { return *control_; }
  bool interrupted() const { return control_->cancelled(); }

 private:
  http::SendControl* control_;
};

}  // namespace tarnwick::cli
