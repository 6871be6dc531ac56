#pragma once
// Hands work to the GTK main loop, the only thread that may touch the window and web view.

#include <functional>

namespace tarnwick::shell {

// Runs `work` on the main loop: at once when called there, else as soon as the loop is idle.
// Work posted after the loop has ended never runs.
void run_on_main_thread(std::function<void()> work);

bool on_main_thread();

}  // namespace tarnwick::shell
