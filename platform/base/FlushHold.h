#pragma once
// While the app starts, its first screen does not wait for the disk. Between holdFlushes() and
// releaseFlushes(), FileManager::writeFileAtomically still replaces its file in one step (a
// process killed meanwhile leaves the old or the new content), but the flushes that carry the
// new content through a power cut are put off. releaseFlushes() ends the hold, then flushes
// every file written during it and its folder, so it may run on a worker; writes made after it
// began flush as usual.

namespace base {

void holdFlushes();
void releaseFlushes();

}  // namespace base
