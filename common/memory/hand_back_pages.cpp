/*
 * Shrinks a byte range to the whole pages inside it and lets Linux drop those early; on other
 * platforms it does nothing.
 */
#include "common/memory/hand_back_pages.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tarnwick::memory {

void hand_back_pages(const char* begin, const char* end) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Start rounds up and end rounds down, sparing neighbouring bytes: with 4096-byte pages, 5000 to
  // 13000 drops only 8192 to 12288.
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
  // Where the system refuses, the pages are simply freed with the text.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
  (void)begin;
  (void)end;
#endif
}

}  // namespace tarnwick::memory
