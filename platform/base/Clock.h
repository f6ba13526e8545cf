#pragma once
// base::Clock: where the app reads the time. The app runs on the system clock; tests install a
// ManualClock on the main run loop so timers, delayed calls, animations and watchdogs advance
// only when the test says so.

#include <atomic>

namespace base {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual double now() const = 0;
    // Seconds on a monotonic scale (for intervals); the manual clock uses now().
    virtual double monotonicNow() const { return now(); }
    virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
  public:
    double now() const override;
    double monotonicNow() const override;
};

// Time that moves only when told. Thread-safe to read.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(double start = 1'700'000'000.0) : now_(start) {}
    double now() const override { return now_.load(); }
    bool isManual() const override { return true; }
    void advance(double seconds) { now_.store(now_.load() + seconds); }
    void set(double secondsSince1970) { now_.store(secondsSince1970); }

  private:
    std::atomic<double> now_;
};

}  // namespace base
