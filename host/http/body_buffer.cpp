/*
 * Reserves memory for a response body and, from 16 MiB of capacity, asks the kernel to back it
 * with huge pages.
 */
#include "host/http/body_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace tarnwick::http {
namespace {

constexpr std::size_t kMaxReserve = std::size_t{1} << 30;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kWorthHugePages = 8 * kHugePage;

void advise_huge_pages(std::string& body) {
#ifdef MADV_HUGEPAGE
  auto begin = reinterpret_cast<std::uintptr_t>(body.data());
  std::uintptr_t end = begin + body.capacity();
  // Rounds the start up and the end down, so the advice covers whole 2 MiB pages inside the
  // buffer: 16 MiB starting 1 MiB past a boundary leaves seven.
  std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  std::uintptr_t last = end & ~(kHugePage - 1);
  // Only a hint: where it is refused, the buffer simply stays on ordinary pages.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)body;
#endif
}

}  // namespace

void reserve_body(std::string& body, std::size_t bytes) {
  // The cap limits only this reservation; a longer body still grows when appended.
  body.reserve(std::min(bytes, kMaxReserve));
  if (body.capacity() >= kWorthHugePages) advise_huge_pages(body);
}

}  // namespace tarnwick::http
