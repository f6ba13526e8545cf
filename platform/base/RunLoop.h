#pragma once
// base::RunLoop: the main run loop. The UI and every callback run on it; other threads (HTTP,
// SQLite queues, download workers, audio) hand their results to it with post().
//
// Time comes from the loop's Clock. With a ManualClock, runFor(seconds) moves the clock forward
// from one due task to the next, so a 60-second flush or a 1-second countdown takes no real time.

#include <cstdint>
#include <functional>
#include <memory>

namespace base {

class Clock;

// True on the main run loop's thread (the thread that first asked for RunLoop::main()). Cheap
// enough for assertions in hot UI paths.
bool isMainThread();

using TaskId = std::uint64_t;

class RunLoop {
  public:
    // The loop of the main thread. The thread that first calls main() becomes the main thread.
    static RunLoop& main();
    // Drops every pending task and timer, installs a new ManualClock (returned) and makes the
    // calling thread the main thread. Every test starts with this.
    static class ManualClock& resetForTesting();

    // Replaces the clock (the app installs the SystemClock at start-up).
    void setClock(std::shared_ptr<Clock> clock);
    Clock& clock() const;
    double now() const;  // clock().now()

    // Thread-safe. Runs task on the loop's thread at the next turn, after tasks posted earlier.
    void post(std::function<void()> task);
    // Runs task when delaySeconds have passed on the loop's clock. An owner groups delayed tasks
    // so cancelAll(owner) can drop them together (a view going away, perform-after-delay).
    TaskId postDelayed(double delaySeconds, std::function<void()> task,
                       const void* owner = nullptr);
    void cancel(TaskId id);
    void cancelAll(const void* owner);
    // Drops every task and timer not yet run (the end of the process: their captures go while
    // what they hold is still alive). Returns how many were dropped.
    std::size_t discardPending();
    bool isPending(TaskId id) const;
    // Thread-safe. Tasks posted and not yet run. A test holding the loop's thread uses it to wait
    // until other threads have handed over their work, instead of sleeping.
    std::size_t postedCount() const;
    // Thread-safe. Tasks (posted and delayed) the loop has started so far: a frame that finds
    // only its own task since the last one knows nothing else can have changed.
    std::uint64_t tasksRun() const;

    bool isMainThread() const;  // the calling thread is the loop's thread

    // End-of-turn observers run on the loop's thread whenever the loop has run out of ready work
    // and is about to wait or return (in run, runFor, runUntil and runUntilIdle alike), in the
    // order they were added. The UI does its layout and display passes there, so many changes
    // made in one turn cost one pass. An observer may post tasks: the loop runs them and then
    // its observers again before it waits. Main thread only; observers stay across
    // resetForTesting (modules register once).
    using ObserverId = std::uint64_t;
    ObserverId addEndOfTurnObserver(std::function<void()> observer);
    void removeEndOfTurnObserver(ObserverId id);

    // Runs everything that is ready now (posted tasks and due delayed tasks, including what they
    // post in turn) without moving a manual clock. Returns the number of tasks run.
    std::size_t runUntilIdle();
    // Runs the loop for `seconds` of clock time. With a manual clock the clock jumps from due task
    // to due task and ends exactly `seconds` later; with the system clock it waits for real.
    void runFor(double seconds);
    // Runs until condition() holds or realTimeoutSeconds of real time pass (waiting for other
    // threads' posts; a manual clock is not moved), stretched by base::realTimeLimitScale() in
    // test programs and scripted runs. Returns whether the condition held.
    bool runUntil(const std::function<bool()>& condition, double realTimeoutSeconds = 10.0);
    // Runs until quit() (the app's main loop, system clock).
    void run();
    void quit();

    ~RunLoop();

  private:
    RunLoop();
    // Runs the end-of-turn observers (not re-entered from inside one). True when they posted
    // work that is ready now.
    bool endTurn();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace base
