#pragma once
// base::keepFreedMemory: how much freed heap the process keeps for reuse instead of giving it back
// to the system. The C library returns the free top of its heap once it exceeds a small
// threshold, and whatever is allocated next is faulted in again page by page (each fresh page a
// page fault and a page of zeroes). Work that frees and makes again many megabytes (a renderer's
// frame buffers, a large course read again) raises the threshold to what it reuses; it is only
// ever raised, so the largest need of the process wins. Thread-safe.

#include <cstddef>

namespace base {

void keepFreedMemory(std::size_t bytes);

}  // namespace base
