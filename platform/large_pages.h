#pragma once
// Memory for one large piece of work that fills some megabytes at once (reading a plan of
// another tool: its text and the parser's tree). Every first touch of a fresh 4 KB page costs
// the kernel a page fault; a 2 MB page costs one. Where the kernel offers such pages on request
// (transparent huge pages in "madvise" mode), the heap is grown once by what the work needs and
// that room is marked for them, so that the work's allocations are served from a few large
// pages instead of hundreds of small ones. Elsewhere nothing changes.
#include <cstddef>

namespace kv6 {

// Makes room on the heap for about `bytes` of allocations to come, in large pages where the
// system allows. Only a hint: it never fails, and the allocations work the same either way.
void reserveLargePageHeap(std::size_t bytes);

}  // namespace kv6
