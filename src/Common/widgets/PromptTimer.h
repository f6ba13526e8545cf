#pragma once
// PromptTimer: a timer shown as text. Type 0 counts up and type 1 counts down, in minutes and
// seconds ("01:05"); a countdown turns red and warns its delegate on every tick once no more than
// `promptInterval` seconds are left (a steady reminder, like a ticking clock), and ends at 0.
// Types 2 and 3 show the time of day ("HH:mm:ss", "HH:mm") and run from the moment they are
// made. Ticks come once a second on the main run loop. Main thread only.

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
namespace ui {
class Label;
}

class PromptTimerDelegate {
  public:
    virtual ~PromptTimerDelegate() = default;
    // A countdown has `promptInterval` seconds or fewer left; sent on each such tick.
    virtual void didTimerNearEnded() {}
    // A countdown reached 0; that tick's near-end message comes first.
    virtual void didTimerEnded() {}
};

class PromptTimer : public ui::View {
  public:
    static constexpr std::int32_t kDefaultPromptInterval = 5;

    // A countdown from `initialTime` seconds in the system font of 26 points, dark grey.
    static std::shared_ptr<PromptTimer> createAsDefaultCountDownTimerWithInitialTime(
        double initialTime);
    // The view takes the size of its first text. Clock types start at once; the others wait for
    // start().
    static std::shared_ptr<PromptTimer> createWithTimerType_initialTime_font_color(
        std::int32_t timerType, double initialTime, const gfx::Font& font, const gfx::Color& color);

    PromptTimer(std::int32_t timerType, double initialTime);
    ~PromptTimer() override;
    std::string className() const override { return "PromptTimer"; }

    bool isClockType() const { return timerType_ == 2 || timerType_ == 3; }
    // The time of day: "HH:mm:ss" for type 2, "HH:mm" otherwise.
    std::string getCurrentTimeString() const;

    // Starting again replaces the running timer rather than adding a second one.
    void start();
    void stop();
    // Neither does anything: the timer has no pause, and a reset would need the initial time,
    // which it does not keep.
    void pause() {}
    void reset() {}
    void updateTimeLabel();

    void setFont(const gfx::Font& font);
    void setFontColor(const gfx::Color& color);

    std::int32_t promptInterval() const { return promptInterval_; }
    void setPromptInterval(std::int32_t seconds) { promptInterval_ = seconds; }
    double totalInterval() const { return totalInterval_; }
    std::int32_t timerType() const { return timerType_; }
    bool isRunning() const;
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

    std::shared_ptr<PromptTimerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PromptTimerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

  private:
    void buildLabel(const gfx::Font& font, const gfx::Color& color);

    std::shared_ptr<base::Timer> timer_;
    std::shared_ptr<ui::Label> timeLabel_;
    double totalInterval_;
    std::int32_t timerType_;
    std::int32_t promptInterval_ = kDefaultPromptInterval;
    std::weak_ptr<PromptTimerDelegate> delegate_;
};
