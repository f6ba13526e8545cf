/*
 * Counts open pieces of work and acts when the count returns to zero. async() wraps its work
 * between an enter() and a leave(); the leave that reaches zero wakes blocked waiters and hands
 * stored notifications to their queues. Counter and notifications share one mutex.
 */
#include "base/DispatchGroup.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "base/DispatchQueue.h"

namespace base {

struct DispatchGroup::State {
    std::mutex mutex;
    std::condition_variable emptied;
    int count = 0;
    std::vector<std::pair<DispatchQueue*, std::function<void()>>> notifications;

    void leave() {
        std::vector<std::pair<DispatchQueue*, std::function<void()>>> due;
        {
            std::lock_guard lock(mutex);
            if (count == 0) return;
            if (--count > 0) return;
            due.swap(notifications);
        }
        emptied.notify_all();
        // Queued outside the lock, so work that starts at once can use the group without blocking
        // on this thread.
        for (auto& [queue, work] : due) queue->async(std::move(work));
    }
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}
DispatchGroup::~DispatchGroup() = default;

void DispatchGroup::enter() {
    std::lock_guard lock(state_->mutex);
    ++state_->count;
}

void DispatchGroup::leave() {
    state_->leave();
}

void DispatchGroup::async(DispatchQueue& queue, std::function<void()> work) {
    enter();
    // The work holds the group's state, so the group object itself may go away first.
    queue.async([state = state_, work = std::move(work)] {
        if (work) work();
        state->leave();
    });
}

void DispatchGroup::notify(DispatchQueue& queue, std::function<void()> work) {
    if (!work) return;
    {
        // The count is tested and the work stored under the lock leave() takes, so the last leave
        // cannot fall in between and miss it.
        std::lock_guard lock(state_->mutex);
        if (state_->count > 0) {
            state_->notifications.emplace_back(&queue, std::move(work));
            return;
        }
    }
    queue.async(std::move(work));
}

bool DispatchGroup::wait(double realTimeoutSeconds) {
    // NaN and negative values become 0, a plain check; the default 1e9 becomes 1e8.
    const double clamped = realTimeoutSeconds > 0 ? std::min(realTimeoutSeconds, 1e8) : 0.0;
    std::unique_lock lock(state_->mutex);
    return state_->emptied.wait_for(lock, std::chrono::duration<double>(clamped),
                                    [&] { return state_->count == 0; });
}

}  // namespace base
