/*
 * Counts with a repeating run loop timer and, for a countdown, brings up a Clock near the end.
 * start() schedules the ticks, each tick moves totalInterval_ and then checks for the clock and
 * the end, and stop() drops the timer. The interval is kept across stop() and start(); restart()
 * sets it back.
 */
#include "src/Common/widgets/CountTimer.h"

#include "base/Timer.h"
#include "src/Common/widgets/Clock.h"

std::shared_ptr<CountTimer> CountTimer::createAsDefaultCountDownTimerWithInitialTime(
    double initialTime) {
    return ui::View::make<CountTimer>(1, initialTime);
}

std::shared_ptr<CountTimer> CountTimer::createWithTimerType_initialTime_font_color(
    std::int32_t timerType, double initialTime, const gfx::Font&, const gfx::Color&) {
    return ui::View::make<CountTimer>(timerType, initialTime);
}

CountTimer::CountTimer(std::int32_t timerType, double initialTime)
    : totalTime_(initialTime), totalInterval_(initialTime), timerType_(timerType) {}

CountTimer::~CountTimer() {
    stop();
}

void CountTimer::start() {
    stop();
    // The block holds the view weakly, so a scheduled timer does not keep it alive.
    std::weak_ptr<CountTimer> weak = std::static_pointer_cast<CountTimer>(shared_from_this());
    timer_ = base::Timer::scheduledTimer(timeIntervalSpan_, true, [weak](base::Timer&) {
        if (auto self = weak.lock()) self->updateTimeLabel();
    });
}

void CountTimer::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

bool CountTimer::isRunning() const {
    return timer_ && timer_->isValid();
}

void CountTimer::restart() {
    // The clock has to go too, or the next run would step the old hand instead of starting at mark
    // 20.
    if (clock_) clock_->removeFromSuperview();
    clock_.reset();
    stop();
    totalInterval_ = totalTime_;
    start();
}

void CountTimer::updateTimeLabel() {
    if (isPause_) return;
    // The delegate may let go of this timer when it hears of the end.
    auto keepAlive = shared_from_this();
    totalInterval_ += countsDown() ? -timeIntervalSpan_ : timeIntervalSpan_;
    // From 12, the second tick reaches 10 and creates the clock on mark 20 without a click. The
    // ten ticks from 9 to 0 then step it to mark 30.
    if (countsDown() && totalInterval_ <= kClockSeconds) {
        if (clock_) {
            clock_->stepForward();
        } else {
            clock_ = Clock::create();
            addSubview(clock_);
            const gfx::Rect own = frame();
            clock_->setCenter(gfx::Point(own.width() / 2, own.height() / 2));
            clock_->setSecond(kClockStartMark);
        }
    }
    if (totalInterval_ <= 0) {
        if (clock_) clock_->playEndSound();
        // Stopping comes before the delegate call, so a delegate that restarts the timer does not
        // have its new run cancelled here.
        stop();
        if (auto delegate = delegate_.lock()) delegate->didtimerEnded();
    }
}
