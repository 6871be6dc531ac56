#pragma once
// Room for a response body whose length the server announced.

#include <cstddef>
#include <string>

namespace tarnwick::http {

// Reserves `bytes` (capped, so a lying Content-Length cannot grab absurd amounts at once).
// Large buffers are backed by huge pages where the system offers them: filling a 100 MB
// body page by page costs more in page faults than receiving it.
void reserve_body(std::string& body, std::size_t bytes);

}  // namespace tarnwick::http
