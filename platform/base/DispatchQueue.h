#pragma once
// base::DispatchQueue: where work runs. main() is the main run loop; global() is a small pool of
// worker threads for work that may run in parallel; serial(name) runs its work one item at a time
// in order on its own thread (one per SQLite file, one per chat screen).
//
// sync() blocks until the work is done. Calling sync() on the queue the caller is already running
// on would wait for itself; it is a programming error (an assertion in debug builds). The two
// exceptions behave as callers expect: sync on main() from the main thread and sync on global()
// run the work inline.

#include <functional>
#include <memory>
#include <string>

namespace base {

class DispatchQueue {
  public:
    static DispatchQueue& main();
    static DispatchQueue& global();
    // A new serial queue with its own thread. Work queued before the last holder lets go still
    // runs; delayed work not yet due is dropped.
    static std::shared_ptr<DispatchQueue> serial(std::string name);

    const std::string& label() const;
    bool isMain() const;
    // Whether the calling thread is running work of this queue.
    bool isCurrent() const;

    void async(std::function<void()> work);
    void sync(const std::function<void()>& work);
    // Runs work after `seconds`: on main() by the run loop's clock (virtual in tests); on the
    // other queues in real time.
    void after(double seconds, std::function<void()> work);

    // Tests: waits until global() has no work ready or running (work delayed with after() and
    // not yet due is not waited for), at most `seconds` of real time. False when time ran out.
    // A test resets the app's singletons only after the work an earlier test left on the pool
    // has finished with them.
    static bool waitForGlobalWorkForTesting(double seconds);

    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    struct State;

  private:
    enum class Kind { Main, Global, Serial };
    DispatchQueue(Kind kind, std::string label, int threads);
    Kind kind_;
    std::shared_ptr<State> state_;
};

}  // namespace base
