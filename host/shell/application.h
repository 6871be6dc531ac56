#pragma once
// Starting the application: the window, its page, the command channel and the task threads.

#include "common/result.h"
#include "host/shell/shell_hooks.h"

namespace tarnwick::shell {

// Runs until the window is closed. Fails when the shell cannot start (no display) or the
// web view fails while running; the error text says why. Workers may still be running
// tasks when it returns: the caller ends the process without waiting for them.
Status run_application(const ShellHooks& hooks = {});

}  // namespace tarnwick::shell
