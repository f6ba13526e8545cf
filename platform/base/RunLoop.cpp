#include "base/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "base/OutsideWork.h"
#include "base/RealTimeLimits.h"

namespace base {

namespace {

// Due times are sums of many small intervals, and at today's dates one rounding step of a double
// is about 0.2 microseconds: twenty chained 0.055 s delays end a little after 1.1 s. A task due
// within this margin counts as due, so such a chain still completes within runFor(1.1).
constexpr double kDueSlack = 1e-5;  // well below the shortest timer interval

// Observers that keep posting ready work cannot hold runUntilIdle forever: after this many
// rounds of tasks-then-observers it returns, and the rest runs at the next turn.
constexpr int kMaxIdleRounds = 64;

// The longest single wait; keeps far-future due dates from overflowing the wait arithmetic.
constexpr double kMaxWaitSeconds = 3600.0;

// Manual clocks can be moved by another thread while the loop waits, so waits are sliced.
constexpr double kManualWaitSliceSeconds = 0.01;

using SteadyClock = std::chrono::steady_clock;

// How long the app's loop runs ready tasks before it ends the turn (layout and drawing) anyway.
constexpr auto kTurnBudget = std::chrono::milliseconds(8);

}  // namespace

struct RunLoop::State {
    struct Delayed {
        TaskId id = 0;
        const void* owner = nullptr;
        std::function<void()> task;
    };
    using Key = std::pair<double, TaskId>;  // due time, then posting order

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t generation = 0;  // bumped on every post, so waits notice new work

    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    // Clocks replaced by setClock/resetForTesting stay alive: callers may still hold a reference.
    std::vector<std::shared_ptr<Clock>> retiredClocks;

    std::deque<std::function<void()>> posted;
    std::map<Key, Delayed> delayed;
    std::unordered_map<TaskId, Key> delayedById;
    TaskId nextId = 1;
    std::uint64_t taken = 0;  // tasks handed out to run
    bool quitRequested = false;

    std::atomic<std::thread::id> mainThread{};

    // End-of-turn observers: touched on the loop's thread only, so no lock. Held by shared_ptr
    // so a turn can walk a snapshot while an observer removes itself or adds another.
    std::vector<std::pair<ObserverId, std::shared_ptr<std::function<void()>>>> observers;
    ObserverId nextObserverId = 1;
    bool inObservers = false;

    // Whether a posted task, or a delayed one due by `cutoff`, is waiting.
    bool hasReady(double cutoff) const {
        std::lock_guard lock(mutex);
        return !posted.empty() ||
               (!delayed.empty() && delayed.begin()->first.first <= cutoff + kDueSlack);
    }

    // Takes the next task that may run: posted tasks first, then delayed tasks due by `cutoff`.
    bool take(double cutoff, std::function<void()>& out) {
        std::lock_guard lock(mutex);
        if (!posted.empty()) {
            out = std::move(posted.front());
            posted.pop_front();
            ++taken;
            return true;
        }
        if (!delayed.empty() && delayed.begin()->first.first <= cutoff + kDueSlack) {
            auto it = delayed.begin();
            out = std::move(it->second.task);
            delayedById.erase(it->second.id);
            delayed.erase(it);
            ++taken;
            return true;
        }
        return false;
    }

    // Earliest due time of a delayed task, or +infinity.
    double nextDue() const {
        std::lock_guard lock(mutex);
        return delayed.empty() ? std::numeric_limits<double>::infinity()
                               : delayed.begin()->first.first;
    }

    std::shared_ptr<Clock> currentClock() const {
        std::lock_guard lock(mutex);
        return clock;
    }

    // Waits until something is posted, or `seconds` of real time pass.
    void waitForWork(double seconds) {
        seconds = seconds > 0 ? std::min(seconds, kMaxWaitSeconds) : 0.0;  // NaN: no wait
        std::unique_lock lock(mutex);
        if (!posted.empty() || quitRequested) return;
        const std::uint64_t seen = generation;
        changed.wait_for(lock, std::chrono::duration<double>(seconds),
                         [&] { return generation != seen || quitRequested; });
    }

    void notifyChanged() {
        {
            std::lock_guard lock(mutex);
            ++generation;
        }
        changed.notify_all();
    }
};

bool isMainThread() {
    return RunLoop::main().isMainThread();
}

RunLoop::RunLoop() : state_(std::make_unique<State>()) {}
RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
    // Never destroyed: worker threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    std::thread::id none{};
    loop->state_->mainThread.compare_exchange_strong(none, std::this_thread::get_id());
    return *loop;
}

ManualClock& RunLoop::resetForTesting() {
    RunLoop& loop = main();
    State& s = *loop.state_;
    auto clock = std::make_shared<ManualClock>();
    std::deque<std::function<void()>> droppedPosted;
    std::map<State::Key, State::Delayed> droppedDelayed;
    {
        std::lock_guard lock(s.mutex);
        droppedPosted.swap(s.posted);
        droppedDelayed.swap(s.delayed);
        s.delayedById.clear();
        s.retiredClocks.push_back(std::move(s.clock));
        s.clock = clock;
        s.quitRequested = false;
        ++s.generation;
    }
    s.mainThread.store(std::this_thread::get_id());
    // Dropped tasks are destroyed outside the lock: their captures may post or cancel.
    droppedPosted.clear();
    droppedDelayed.clear();
    s.changed.notify_all();
    return *clock;
}

std::size_t RunLoop::discardPending() {
    std::size_t dropped = 0;
    // Dropping a task may post or cancel another (its captures' destructors): until none is left.
    for (;;) {
        std::deque<std::function<void()>> droppedPosted;
        std::map<State::Key, State::Delayed> droppedDelayed;
        {
            std::lock_guard lock(state_->mutex);
            droppedPosted.swap(state_->posted);
            droppedDelayed.swap(state_->delayed);
            state_->delayedById.clear();
        }
        const std::size_t n = droppedPosted.size() + droppedDelayed.size();
        if (n == 0) return dropped;
        dropped += n;
        droppedPosted.clear();
        droppedDelayed.clear();
    }
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    if (!clock) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->retiredClocks.push_back(std::move(state_->clock));
        state_->clock = std::move(clock);
    }
    state_->notifyChanged();
}

Clock& RunLoop::clock() const {
    return *state_->currentClock();
}

double RunLoop::now() const {
    return state_->currentClock()->now();
}

void RunLoop::post(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->posted.push_back(std::move(task));
        ++state_->generation;
    }
    state_->changed.notify_all();
}

TaskId RunLoop::postDelayed(double delaySeconds, std::function<void()> task, const void* owner) {
    if (!task) return 0;
    if (!(delaySeconds > 0)) delaySeconds = 0;  // also catches NaN
    TaskId id;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextId++;
        const State::Key key{state_->clock->now() + delaySeconds, id};
        state_->delayed.emplace(key, State::Delayed{id, owner, std::move(task)});
        state_->delayedById.emplace(id, key);
        ++state_->generation;
    }
    state_->changed.notify_all();
    return id;
}

void RunLoop::cancel(TaskId id) {
    std::function<void()> dropped;
    std::lock_guard lock(state_->mutex);
    auto found = state_->delayedById.find(id);
    if (found == state_->delayedById.end()) return;
    auto it = state_->delayed.find(found->second);
    dropped = std::move(it->second.task);
    state_->delayed.erase(it);
    state_->delayedById.erase(found);
    // `dropped` dies after the lock is released (declared first, destroyed last).
}

void RunLoop::cancelAll(const void* owner) {
    if (!owner) return;
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(state_->mutex);
    for (auto it = state_->delayed.begin(); it != state_->delayed.end();) {
        if (it->second.owner == owner) {
            dropped.push_back(std::move(it->second.task));
            state_->delayedById.erase(it->second.id);
            it = state_->delayed.erase(it);
        } else {
            ++it;
        }
    }
}

bool RunLoop::isPending(TaskId id) const {
    std::lock_guard lock(state_->mutex);
    return state_->delayedById.count(id) != 0;
}

std::uint64_t RunLoop::tasksRun() const {
    std::lock_guard lock(state_->mutex);
    return state_->taken;
}

namespace {
// When each piece of outside work still out began. Never destroyed: a token held by a static
// may go after the other statics.
struct OutsideWorkBook {
    std::mutex mutex;
    std::multiset<SteadyClock::time_point> begun;
};
OutsideWorkBook& outsideWorkBook() {
    static auto* book = new OutsideWorkBook();
    return *book;
}
}  // namespace

std::shared_ptr<void> OutsideWork::begin() {
    auto& book = outsideWorkBook();
    std::multiset<SteadyClock::time_point>::iterator entry;
    {
        std::lock_guard lock(book.mutex);
        entry = book.begun.insert(SteadyClock::now());
    }
    return std::shared_ptr<void>(nullptr, [entry](void*) {
        auto& book = outsideWorkBook();
        std::lock_guard lock(book.mutex);
        book.begun.erase(entry);
    });
}

std::size_t OutsideWork::count() {
    auto& book = outsideWorkBook();
    std::lock_guard lock(book.mutex);
    return book.begun.size();
}

std::size_t OutsideWork::countBegunWithin(double seconds) {
    const auto since =
        SteadyClock::now() -
        std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double>(std::clamp(seconds, 0.0, kMaxWaitSeconds)));
    auto& book = outsideWorkBook();
    std::lock_guard lock(book.mutex);
    return static_cast<std::size_t>(std::distance(book.begun.lower_bound(since), book.begun.end()));
}

std::size_t RunLoop::postedCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->posted.size();
}

bool RunLoop::isMainThread() const {
    return state_->mainThread.load() == std::this_thread::get_id();
}

RunLoop::ObserverId RunLoop::addEndOfTurnObserver(std::function<void()> observer) {
    if (!observer) return 0;
    const ObserverId id = state_->nextObserverId++;
    state_->observers.emplace_back(id,
                                   std::make_shared<std::function<void()>>(std::move(observer)));
    return id;
}

void RunLoop::removeEndOfTurnObserver(ObserverId id) {
    auto& list = state_->observers;
    list.erase(
        std::remove_if(list.begin(), list.end(), [id](const auto& o) { return o.first == id; }),
        list.end());
}

bool RunLoop::endTurn() {
    State& s = *state_;
    if (s.inObservers || s.observers.empty()) return false;
    s.inObservers = true;
    auto snapshot = s.observers;
    for (auto& [id, observer] : snapshot) (*observer)();
    s.inObservers = false;
    return s.hasReady(now());
}

std::size_t RunLoop::runUntilIdle() {
    // Delayed tasks count as ready when due at the start, so a timer that is always due again by
    // the time it finishes cannot keep this from returning.
    const double cutoff = now();
    std::size_t count = 0;
    std::function<void()> task;
    for (int round = 0; round < kMaxIdleRounds; ++round) {
        while (state_->take(cutoff, task)) {
            auto running = std::move(task);
            task = nullptr;
            running();
            ++count;
        }
        endTurn();
        if (!state_->hasReady(cutoff)) break;
    }
    return count;
}

void RunLoop::runFor(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    auto clockRef = state_->currentClock();
    if (auto* manual = dynamic_cast<ManualClock*>(clockRef.get())) {
        const double end = manual->now() + seconds;
        for (;;) {
            runUntilIdle();
            const double due = state_->nextDue();
            if (due > end + kDueSlack) break;
            // Jump to the next due task, never past the end nor backwards.
            const double target = std::min(due, end);
            if (target > manual->now()) manual->set(target);
        }
        if (manual->now() < end) manual->set(end);
        runUntilIdle();
        return;
    }
    const auto deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(std::min(seconds, 1e8)));
    for (;;) {
        runUntilIdle();
        const double remaining =
            std::chrono::duration<double>(deadline - SteadyClock::now()).count();
        if (remaining <= 0) break;
        const double untilDue = state_->nextDue() - now();
        state_->waitForWork(std::min(remaining, untilDue));
    }
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double realTimeoutSeconds) {
    realTimeoutSeconds *= realTimeLimitScale();
    const auto deadline =
        SteadyClock::now() +
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(
            realTimeoutSeconds > 0 ? std::min(realTimeoutSeconds, 1e7) : 0.0));
    for (;;) {
        if (condition()) return true;
        std::function<void()> task;
        bool ranAny = false;
        while (state_->take(now(), task)) {
            auto running = std::move(task);
            task = nullptr;
            running();
            ranAny = true;
            if (condition()) return true;
        }
        if (ranAny) continue;
        const bool more = endTurn();
        if (condition()) return true;
        if (more) continue;
        const double remaining =
            std::chrono::duration<double>(deadline - SteadyClock::now()).count();
        if (remaining <= 0) return false;
        double wait = std::min(remaining, state_->nextDue() - now());
        if (clock().isManual()) wait = std::min(wait, kManualWaitSliceSeconds);
        state_->waitForWork(wait);
    }
}

void RunLoop::run() {
    for (;;) {
        std::function<void()> task;
        // Work that keeps arriving from other threads (a burst of chat messages) cannot hold the
        // turn's end, and with it the next frame, for longer than a part of a frame.
        const auto turnEnds = SteadyClock::now() + kTurnBudget;
        while (state_->take(now(), task)) {
            auto running = std::move(task);
            task = nullptr;
            running();
            std::lock_guard lock(state_->mutex);
            if (state_->quitRequested || SteadyClock::now() >= turnEnds) break;
        }
        {
            std::lock_guard lock(state_->mutex);
            if (state_->quitRequested) {
                state_->quitRequested = false;
                return;
            }
        }
        if (endTurn()) continue;
        double wait = state_->nextDue() - now();
        if (clock().isManual()) wait = std::min(wait, kManualWaitSliceSeconds);
        state_->waitForWork(wait);
    }
}

void RunLoop::quit() {
    {
        std::lock_guard lock(state_->mutex);
        state_->quitRequested = true;
        ++state_->generation;
    }
    state_->changed.notify_all();
}

}  // namespace base
