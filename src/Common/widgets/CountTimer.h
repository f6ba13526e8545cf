#pragma once
// CountTimer: a countdown that stays out of sight until the end is near. It ticks once a second on
// the main run loop; in the last 10 seconds it shows a ticking Clock face centred in itself, and
// at 0 it rings the end sound, stops and tells its delegate. It shows no time text. Paused ticks
// change nothing; the timer keeps its rhythm meanwhile. Main thread only.
//
// A timer that counts up (type 0) never reaches an end, so it never shows the clock: the face
// and its clicks mean "time is running out".

#include <cstdint>
#include <memory>
#include <string>

#include "ui/View.h"

namespace base {
class Timer;
}
namespace gfx {
class Font;
struct Color;
}  // namespace gfx
class Clock;

class CountTimerDelegate {
  public:
    virtual ~CountTimerDelegate() = default;
    // A countdown reached 0 (after the end sound started and the timer stopped).
    virtual void didtimerEnded() {}
};

class CountTimer : public ui::View {
  public:
    static constexpr double kClockSeconds = 10;          // the clock shows at this value or less
    static constexpr std::int32_t kClockStartMark = 20;  // where its hand first stands

    // A countdown (type 1) from `initialTime` seconds.
    static std::shared_ptr<CountTimer> createAsDefaultCountDownTimerWithInitialTime(
        double initialTime);
    // Type 0 counts up, any other type counts down. The timer has no frame and no time text, so
    // the font and colour are not used.
    static std::shared_ptr<CountTimer> createWithTimerType_initialTime_font_color(
        std::int32_t timerType, double initialTime, const gfx::Font& font, const gfx::Color& color);

    CountTimer(std::int32_t timerType, double initialTime);
    ~CountTimer() override;
    std::string className() const override { return "CountTimer"; }

    // The first tick comes one second after the start. Starting again replaces the running
    // timer rather than adding a second one.
    void start();
    void stop();
    void pause() { isPause_ = true; }
    void resume() { isPause_ = false; }
    // Takes the clock away, goes back to the initial time and starts again.
    void restart();
    // One tick.
    void updateTimeLabel();

    double totalTime() const { return totalTime_; }
    double totalInterval() const { return totalInterval_; }
    std::int32_t timerType() const { return timerType_; }
    bool isPause() const { return isPause_; }
    bool isRunning() const;
    const std::shared_ptr<Clock>& clock() const { return clock_; }

    std::shared_ptr<CountTimerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CountTimerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

  private:
    bool countsDown() const { return timerType_ != 0; }

    std::shared_ptr<base::Timer> timer_;
    double totalTime_;
    double totalInterval_;
    std::int32_t timerType_;
    float timeIntervalSpan_ = 1.0f;
    std::shared_ptr<Clock> clock_;
    bool isPause_ = false;
    std::weak_ptr<CountTimerDelegate> delegate_;
};
