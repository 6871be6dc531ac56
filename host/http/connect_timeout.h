#pragma once
// How long a send waits for its connection (name lookup, TCP, TLS, a proxy's tunnel) before
// failing like any other failure to send. Once connected there is no time limit: a slow
// but progressing download runs to its end.

#include <chrono>

namespace tarnwick::http {

inline constexpr std::chrono::milliseconds kConnectTimeout{30'000};

// The limit in force: kConnectTimeout unless a test shortened it.
std::chrono::milliseconds current_connect_timeout();

// Test seam: the product never calls it. Lets a test see the limit act in a second
// instead of thirty.
void set_connect_timeout_for_tests(std::chrono::milliseconds limit);

}  // namespace tarnwick::http
