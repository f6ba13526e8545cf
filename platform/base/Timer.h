#pragma once
// base::Timer: a one-shot or repeating timer on the main run loop and its clock. Scheduling a
// timer hands it to the loop, which keeps it alive (and whatever its callback captures) until it
// fires for the last time or is invalidated. A repeating timer keeps its rhythm: the next fire is
// one interval after the previous due time, not after the callback ran, and fires missed while
// the loop was busy are skipped rather than run in a burst.
//
// Setting the fire date to distantFuture() (or later) pauses the timer; setting a nearer date
// resumes it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/RunLoop.h"
#include "base/Value.h"

namespace base {

class Timer : public std::enable_shared_from_this<Timer> {
  public:
    using Callback = std::function<void(Timer&)>;

    // The smallest interval; shorter ones (including 0) are raised to it.
    static constexpr double kMinimumInterval = 0.0001;
    // A date so far ahead that a timer set to it never fires (the pause date).
    static constexpr double distantFuture() { return 63113904000.0; }  // about year 3970

    // A timer that is not yet scheduled; schedule() starts it, first due `interval` from now.
    static std::shared_ptr<Timer> create(double interval, bool repeats, Callback callback,
                                         Value userInfo = {});
    // Creates and schedules.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Callback callback,
                                                 Value userInfo = {});

    void schedule();  // no effect when already scheduled or invalidated

    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    const Value& userInfo() const { return userInfo_; }
    bool isValid() const { return valid_; }

    // Clock time of the next fire (distantFuture() while paused).
    double fireDate() const { return anchor_ + interval_ * double(fires_); }
    void setFireDate(double date);

    // Runs the callback now. A one-shot timer is invalidated afterwards; a repeating one keeps
    // its schedule.
    void fire();
    // Stops the timer for good and releases the callback. Safe inside the callback.
    void invalidate();

    ~Timer();

  private:
    Timer(double interval, bool repeats, Callback callback, Value userInfo);
    void arm();     // posts the task for fireDate() (unless paused)
    void disarm();  // cancels the posted task
    void onDue();   // the posted task

    double interval_;
    bool repeats_;
    Callback callback_;
    Value userInfo_;
    bool valid_ = true;
    bool scheduled_ = false;
    // The fire date is anchor_ + fires_ * interval_: computed from one start, so a long-running
    // repeating timer does not drift by adding up rounded intervals.
    double anchor_ = 0;
    std::int64_t fires_ = 0;
    TaskId pending_ = 0;
};

}  // namespace base
