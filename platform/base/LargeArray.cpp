#include "base/detail/LargeArray.h"

#include <sys/mman.h>

namespace base::detail {

void* mapBlock(std::size_t bytes) {
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    // Large pages are not asked for (MADV_HUGEPAGE): on a virtual machine that hands freed memory
    // back to its host, a fresh 2 MB page took over ten times as long to fault in as the same
    // memory in small pages, and the writer's tables of a large course (about a hundred
    // megabytes) went from a tenth of a second to well over one.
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
