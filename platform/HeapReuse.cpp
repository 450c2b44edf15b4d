#include "platform/HeapReuse.h"

#include <malloc.h>

namespace tessary {

void keepFreedHeapForReuse() {
    mallopt(M_TRIM_THRESHOLD, int(KeptFreeHeap));
    // Blocks up to the largest the library allows come from the heap too (a whole file
    // read at once among them), so that they are reused rather than mapped anew.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

} // namespace tessary
