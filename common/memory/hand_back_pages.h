#pragma once
// Large texts that are read once from front to back (a response body turned into its JSON
// form, an answer streamed to the page) need not be held whole until they are freed: the
// pages already read can go back to the system while the rest is still being read.

namespace tarnwick::memory {

// Tells the system that the whole pages inside [begin, end) will not be read again: it
// takes them back now, and they would read as zeros. Only a hint, and a no-op where there
// is no such hint. The allocation itself stays valid (its bookkeeping lies outside whole
// pages of it) and is freed as usual.
void hand_back_pages(const char* begin, const char* end);

}  // namespace tarnwick::memory
