#include "base/Timer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Clock.h"

namespace base {

Timer::Timer(double interval, bool repeats, Callback callback, Value userInfo)
    : interval_(std::max(interval > 0 ? interval : 0.0, kMinimumInterval)),
      repeats_(repeats),
      callback_(std::move(callback)),
      userInfo_(std::move(userInfo)),
      anchor_(RunLoop::main().now() + interval_) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::create(double interval, bool repeats, Callback callback,
                                     Value userInfo) {
    return std::shared_ptr<Timer>(
        new Timer(interval, repeats, std::move(callback), std::move(userInfo)));
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Callback callback,
                                             Value userInfo) {
    auto timer = create(interval, repeats, std::move(callback), std::move(userInfo));
    timer->schedule();
    return timer;
}

void Timer::schedule() {
    if (!valid_ || scheduled_) return;
    scheduled_ = true;
    arm();
}

void Timer::setFireDate(double date) {
    anchor_ = std::isnan(date) ? distantFuture() : date;
    fires_ = 0;
    if (valid_ && scheduled_) arm();
}

void Timer::arm() {
    disarm();
    const double date = fireDate();
    if (!valid_ || !scheduled_ || date >= distantFuture()) return;
    RunLoop& loop = RunLoop::main();
    // The loop's task holds the timer: a scheduled timer lives until it is done or invalidated.
    auto self = shared_from_this();
    pending_ = loop.postDelayed(date - loop.now(), [self] { self->onDue(); });
}

void Timer::disarm() {
    if (pending_ == 0) return;
    // Cancelling drops the task that may hold the last reference to this timer.
    auto keepAlive = weak_from_this().lock();
    RunLoop::main().cancel(std::exchange(pending_, 0));
}

void Timer::onDue() {
    pending_ = 0;
    if (!valid_) return;
    auto self = shared_from_this();
    if (repeats_) {
        // Keep the rhythm of the original schedule; skip the fires that were missed.
        const double now = RunLoop::main().now();
        const double firstNotPassed = std::ceil((now - anchor_) / interval_);
        fires_ = std::max<std::int64_t>(fires_ + 1, static_cast<std::int64_t>(firstNotPassed));
        arm();  // before the callback, so the callback may move or pause the next fire
    }
    // A copy: the callback may invalidate the timer, which releases callback_.
    auto callback = callback_;
    if (callback) callback(*this);
    if (!repeats_) invalidate();
}

void Timer::fire() {
    if (!valid_) return;
    auto self = weak_from_this().lock();
    auto callback = callback_;
    if (callback) callback(*this);
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    if (!valid_) return;
    auto keepAlive = weak_from_this().lock();
    valid_ = false;
    disarm();
    callback_ = nullptr;
}

}  // namespace base
