#pragma once
// base::DispatchGroup: tracks a set of pieces of work so a caller can wait for all of them or be
// told when they are done. Thread-safe.

#include <functional>
#include <memory>

namespace base {

class DispatchQueue;

class DispatchGroup {
  public:
    DispatchGroup();
    ~DispatchGroup();
    DispatchGroup(const DispatchGroup&) = delete;
    DispatchGroup& operator=(const DispatchGroup&) = delete;

    void enter();
    void leave();  // one per enter(); extra leaves are ignored
    // Runs work on `queue` inside the group (enter before, leave after).
    void async(DispatchQueue& queue, std::function<void()> work);
    // Runs work on `queue` once the group is empty (at once if it already is). One-shot; the
    // queue must outlive the wait.
    void notify(DispatchQueue& queue, std::function<void()> work);
    // Blocks until the group is empty or realTimeoutSeconds pass; returns whether it emptied.
    // Waiting on the main thread for work that needs the main loop would wait forever: use
    // notify() or RunLoop::runUntil there.
    bool wait(double realTimeoutSeconds = 1e9);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace base
