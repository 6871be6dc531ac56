#include "host/http/body_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace tarnwick::http {
namespace {

constexpr std::size_t max_reserve = std::size_t{1} << 30;
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t worth_huge_pages = 8 * huge_page;

void advise_huge_pages(std::string& body) {
#ifdef MADV_HUGEPAGE
  auto begin = reinterpret_cast<std::uintptr_t>(body.data());
  std::uintptr_t end = begin + body.capacity();
  std::uintptr_t first = (begin + huge_page - 1) & ~(huge_page - 1);
  std::uintptr_t last = end & ~(huge_page - 1);
  // Only a hint: where it is refused, the buffer simply stays on ordinary pages.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)body;
#endif
}

}  // namespace

void reserve_body(std::string& body, std::size_t bytes) {
  body.reserve(std::min(bytes, max_reserve));
  if (body.capacity() >= worth_huge_pages) advise_huge_pages(body);
}

}  // namespace tarnwick::http
