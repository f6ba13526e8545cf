#include "base/HeapReuse.h"

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace base {

void keepFreedMemory(std::size_t bytes) {
    static std::mutex mutex;
    static std::size_t kept = 0;
    const std::lock_guard lock(mutex);
    bytes = std::min<std::size_t>(bytes, INT_MAX);
    if (bytes <= kept) return;
    if (kept == 0) {
        // Setting a threshold ends the C library's own adjustment of the size from which blocks
        // get mappings of their own: fixed at its usual ceiling, blocks below 32 MB come from the
        // heap and are reused, larger ones are mapped and unmapped whole.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
    }
    mallopt(M_TRIM_THRESHOLD, int(bytes));
    kept = bytes;
}

}  // namespace base
