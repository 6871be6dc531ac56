#include "tools/tarnwick-cli/interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

namespace tarnwick::cli {
namespace {

sigset_t interrupt_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

// Lives as long as the process: the waiting thread may still hold it at exit.
http::SendControl& process_control() {
  static http::SendControl* control = new http::SendControl();
  return *control;
}

void wait_for_interrupts(http::SendControl* control) {
  sigset_t set = interrupt_set();
  for (bool first = true;; first = false) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) return;
    if (!first) _exit(130);
    control->cancel();
  }
}

}  // namespace

InterruptWatch::InterruptWatch() : control_(&process_control()) {
  sigset_t set = interrupt_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(wait_for_interrupts, control_).detach();
}

}  // namespace tarnwick::cli
