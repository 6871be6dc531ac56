/*
 * Keeps the connect limit as a process-wide atomic count of milliseconds, so worker threads can
 * read it while another thread sets it.
 */
#include "host/http/connect_timeout.h"

#include <atomic>

namespace tarnwick::http {
namespace {

std::atomic<long long> limit_ms{kConnectTimeout.count()};

}  // namespace

std::chrono::milliseconds current_connect_timeout() { return std::chrono::milliseconds(limit_ms.load()); }

void set_connect_timeout_for_tests(std::chrono::milliseconds limit) { limit_ms.store(limit.count()); }

}  // namespace tarnwick::http
