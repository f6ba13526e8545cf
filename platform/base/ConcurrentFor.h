#pragma once
// base::concurrentFor: runs work(0) .. work(count - 1) on the calling thread and a few helper
// threads at once, and returns when all are done. For loops whose pieces are independent and
// small enough to be worth spreading over the cores within one frame (rows of pixels). The
// calling thread takes pieces itself, so the loop never waits for a helper to wake: on a busy
// machine, a call made while another is running, a call from inside a piece and a call in a
// forked child all run the pieces on the calling thread alone. Pieces may run in any order.

#include <functional>

namespace base {

void concurrentFor(int count, const std::function<void(int)>& work);

// How many threads concurrentFor may use, the calling thread included (at least 1).
int concurrentForWidth();
// With `alone`, every loop runs on its calling thread alone and the width is 1, so a test can
// compare what a loop makes on one thread and on several.
void runConcurrentForAloneForTesting(bool alone);

}  // namespace base
