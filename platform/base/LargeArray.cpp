#include "base/detail/LargeArray.h"

#include <sys/mman.h>

namespace base::detail {

void* mapBlock(std::size_t bytes) {
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    // Large pages where the system offers them on request: a table of many megabytes is then
    // filled with a fault per 2 MB rather than per 4 KB, and its random lookups miss the TLB less.
    ::madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void* remapBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    void* moved = ::mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : moved;
}

void unmapBlock(void* block, std::size_t bytes) {
    ::munmap(block, bytes);
}

}  // namespace base::detail
