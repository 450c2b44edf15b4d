#pragma once
// Opening a large animated cursor decodes thousands of small frames, tens of megabytes in
// all, and frees them when the next file is opened. By default the C library hands freed
// memory at the top of the heap back to the system, and every later opening pays for
// faulting it in again, page by page (four times the decoding itself). The program keeps
// up to this much freed memory for reuse instead.
#include <cstddef>

namespace tessary {

constexpr std::size_t KeptFreeHeap = std::size_t(256) << 20;

// Called once at start-up, before the first large allocation.
void keepFreedHeapForReuse();

} // namespace tessary
