// Tarnwick: one window hosting the page; everything else happens in the commands.

#include <cstdio>
#include <cstdlib>

#include "host/shell/application.h"

int main() {
  const tarnwick::Status status = tarnwick::shell::run_application();
  if (!status) std::fprintf(stderr, "error while running the application: %s\n", status.error().c_str());
  std::fflush(nullptr);
  // A send may still be waiting on a slow server or a chooser on its answer. Closing the
  // window ends the program at once and abandons them, instead of waiting for the workers.
  std::_Exit(status ? EXIT_SUCCESS : EXIT_FAILURE);
}
