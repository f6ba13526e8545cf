#pragma once
// base::OutsideWork: work begun for the main run loop on other threads whose answer has not
// come back yet (a running HTTP request, background work queued on a dispatch queue). The count
// rises when the work begins and falls when the token returned goes, after the work has posted
// its answer to the loop. Test drivers wait for it, and for RunLoop::postedCount(), to fall to
// 0 before their next step, as a person waits for the app to answer. Work that has been out for
// long (a request the service holds back) no longer counts as an answer about to come:
// countBegunWithin() leaves it out.

#include <cstddef>
#include <memory>

namespace base {

class OutsideWork {
  public:
    // Thread-safe.
    static std::shared_ptr<void> begin();
    static std::size_t count();
    // The work begun at most `seconds` of real (steady) time ago and still out.
    static std::size_t countBegunWithin(double seconds);
};

}  // namespace base
