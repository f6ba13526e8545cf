#include "base/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/OutsideWork.h"
#include "base/RunLoop.h"

namespace base {

namespace {
using SteadyClock = std::chrono::steady_clock;
}

// The work list and threads of a worker queue (unused by main(), which is the run loop).
struct DispatchQueue::State {
    std::string label;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> ready;
    std::multimap<SteadyClock::time_point, std::function<void()>> delayed;  // equal times: FIFO
    bool stopping = false;
    std::vector<std::thread> threads;
    int running = 0;               // work items being run now
    std::condition_variable idle;  // nothing ready and nothing running
};

namespace {

thread_local const DispatchQueue::State* currentQueue = nullptr;

// Sets the calling thread's current queue for a scope.
class CurrentQueueScope {
  public:
    explicit CurrentQueueScope(const DispatchQueue::State* state)
        : previous_(std::exchange(currentQueue, state)) {}
    ~CurrentQueueScope() { currentQueue = previous_; }
    CurrentQueueScope(const CurrentQueueScope&) = delete;
    CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;

  private:
    const DispatchQueue::State* previous_;
};

void workerLoop(std::shared_ptr<DispatchQueue::State> state) {
    CurrentQueueScope scope(state.get());
    std::unique_lock lock(state->mutex);
    for (;;) {
        const auto now = SteadyClock::now();
        while (!state->delayed.empty() && state->delayed.begin()->first <= now) {
            state->ready.push_back(std::move(state->delayed.begin()->second));
            state->delayed.erase(state->delayed.begin());
        }
        if (!state->ready.empty()) {
            auto work = std::move(state->ready.front());
            state->ready.pop_front();
            ++state->running;
            lock.unlock();
            work();
            work = nullptr;  // captures die outside the lock
            lock.lock();
            if (--state->running == 0 && state->ready.empty()) state->idle.notify_all();
            continue;
        }
        // Stopping drains what is ready and drops delayed work that is not yet due.
        if (state->stopping) break;
        if (state->delayed.empty()) {
            state->changed.wait(lock);
        } else {
            state->changed.wait_until(lock, state->delayed.begin()->first);
        }
    }
}

// Blocks until `post` has run the work it was handed; rethrows what the work threw.
void runAndWait(const std::function<void(std::function<void()>)>& post,
                const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    std::exception_ptr error;
    post([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(mutex);
        done = true;
        doneChanged.notify_all();
    });
    std::unique_lock lock(mutex);
    doneChanged.wait(lock, [&] { return done; });
    if (error) std::rethrow_exception(error);
}

}  // namespace

DispatchQueue::DispatchQueue(Kind kind, std::string label, int threads)
    : kind_(kind), state_(std::make_shared<State>()) {
    state_->label = std::move(label);
    for (int i = 0; i < threads; ++i) state_->threads.emplace_back(workerLoop, state_);
}

DispatchQueue::~DispatchQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    for (auto& thread : state_->threads) {
        // The last holder may let go from inside the queue's own work: the thread then finishes
        // on its own (it holds the state).
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue* queue = new DispatchQueue(Kind::Main, "main", 0);
    return *queue;
}

namespace {
// Set once global() has made its queue; waitForGlobalWorkForTesting() does not make one.
std::atomic<DispatchQueue*> globalQueue{nullptr};
}  // namespace

DispatchQueue& DispatchQueue::global() {
    // Never destroyed: work may still be queued when the process exits.
    static DispatchQueue* queue = [] {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        auto* made = new DispatchQueue(Kind::Global, "global", std::clamp(cores, 2, 4));
        globalQueue.store(made, std::memory_order_release);
        return made;
    }();
    return *queue;
}

bool DispatchQueue::waitForGlobalWorkForTesting(double seconds) {
    DispatchQueue* queue = globalQueue.load(std::memory_order_acquire);
    if (!queue) return true;
    State& state = *queue->state_;
    const auto limit = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(std::max(seconds, 0.0)));
    std::unique_lock lock(state.mutex);
    return state.idle.wait_for(lock, limit,
                               [&] { return state.ready.empty() && state.running == 0; });
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string name) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(Kind::Serial, std::move(name), 1));
}

const std::string& DispatchQueue::label() const {
    return state_->label;
}

bool DispatchQueue::isMain() const {
    return kind_ == Kind::Main;
}

bool DispatchQueue::isCurrent() const {
    if (kind_ == Kind::Main) return RunLoop::main().isMainThread();
    return currentQueue == state_.get();
}

void DispatchQueue::async(std::function<void()> work) {
    if (!work) return;
    if (kind_ == Kind::Main) {
        RunLoop::main().post(std::move(work));
        return;
    }
    // Counted as outside work until it has run (and posted whatever it answers) or is dropped.
    auto pending = OutsideWork::begin();
    {
        std::lock_guard lock(state_->mutex);
        state_->ready.push_back([work = std::move(work), pending = std::move(pending)] { work(); });
    }
    state_->changed.notify_one();
}

void DispatchQueue::sync(const std::function<void()>& work) {
    if (!work) return;
    switch (kind_) {
        case Kind::Main:
            if (RunLoop::main().isMainThread()) {
                work();
                return;
            }
            runAndWait([](std::function<void()> w) { RunLoop::main().post(std::move(w)); }, work);
            return;
        case Kind::Global: {
            // Work on the pool may run on any thread; the caller's own thread is one of them.
            CurrentQueueScope scope(state_.get());
            work();
            return;
        }
        case Kind::Serial:
            assert(!isCurrent() && "sync to the serial queue the caller is running on");
            if (isCurrent()) {
                work();  // release builds: better than waiting forever
                return;
            }
            runAndWait([this](std::function<void()> w) { async(std::move(w)); }, work);
            return;
    }
}

void DispatchQueue::after(double seconds, std::function<void()> work) {
    if (!work) return;
    if (kind_ == Kind::Main) {
        RunLoop::main().postDelayed(seconds, std::move(work));
        return;
    }
    const double clamped = seconds > 0 ? std::min(seconds, 1e8) : 0.0;  // NaN: now
    const auto due = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                              std::chrono::duration<double>(clamped));
    {
        std::lock_guard lock(state_->mutex);
        state_->delayed.emplace(due, std::move(work));
    }
    state_->changed.notify_all();
}

}  // namespace base
