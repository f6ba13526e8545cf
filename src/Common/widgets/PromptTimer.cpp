/*
 * One label and one count of seconds are driven by a repeating timer that calls updateTimeLabel()
 * on each tick. The counting types add or take one second per tick instead of measuring elapsed
 * time, so late ticks make them lag; the clock types read the time afresh. The delegate is held
 * weakly and hears only from a countdown.
 */
#include "src/Common/widgets/PromptTimer.h"

#include "base/DateFormatter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/StringTools.h"
#include "ui/Label.h"

std::shared_ptr<PromptTimer> PromptTimer::createAsDefaultCountDownTimerWithInitialTime(
    double initialTime) {
    return createWithTimerType_initialTime_font_color(1, initialTime, gfx::Font::systemFont(26),
                                                      gfx::Color::darkGray());
}

std::shared_ptr<PromptTimer> PromptTimer::createWithTimerType_initialTime_font_color(
    std::int32_t timerType, double initialTime, const gfx::Font& font, const gfx::Color& color) {
    // start() uses shared_from_this(), which needs a shared owner, so clock types are started here
    // and not in the constructor.
    auto timer = ui::View::make<PromptTimer>(timerType, initialTime);
    timer->buildLabel(font, color);
    if (timer->isClockType()) timer->start();
    return timer;
}

PromptTimer::PromptTimer(std::int32_t timerType, double initialTime)
    : totalInterval_(initialTime), timerType_(timerType) {}

PromptTimer::~PromptTimer() {
    stop();
}

void PromptTimer::buildLabel(const gfx::Font& font, const gfx::Color& color) {
    // This size is only provisional: sizeToFit() below replaces it. Text and font have to be set
    // before that call, because the view takes its bounds from the fitted label and later ticks do
    // not resize it.
    const double side = 400 * DeviceTools::getUIScale();
    timeLabel_ = ui::Label::create(gfx::Rect(0, 0, side, side));
    if (timerType_ == 1)
        timeLabel_->setText(StringTools::getTimeTextFromInterval(totalInterval_));
    else if (timerType_ == 0)
        timeLabel_->setText("00:00");
    else
        timeLabel_->setText(getCurrentTimeString());
    setFont(font);
    timeLabel_->setBackgroundColor(gfx::Color::clear());
    setFontColor(color);
    addSubview(timeLabel_);
    timeLabel_->sizeToFit();
    setBounds(timeLabel_->bounds());
    timeLabel_->setCenter(gfx::Point(bounds().width() / 2, bounds().height() / 2));
}

std::string PromptTimer::getCurrentTimeString() const {
    const base::DateFormatter formatter(timerType_ == 2 ? "HH:mm:ss" : "HH:mm");
    return formatter.string(base::RunLoop::main().now());
}

// Stopping first keeps a second timer from ticking alongside. The count is left alone, so stop()
// followed by start() carries on from the seconds left.
void PromptTimer::start() {
    stop();
    std::weak_ptr<PromptTimer> weak = std::static_pointer_cast<PromptTimer>(shared_from_this());
    timer_ = base::Timer::scheduledTimer(1.0, true, [weak](base::Timer&) {
        if (auto self = weak.lock()) self->updateTimeLabel();
    });
}

// Can be called repeatedly or before any start; without a timer it does nothing.
void PromptTimer::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

bool PromptTimer::isRunning() const {
    return timer_ && timer_->isValid();
}

void PromptTimer::updateTimeLabel() {
    if (isClockType()) {
        timeLabel_->setText(getCurrentTimeString());
        return;
    }
    if (timerType_ == 0) {
        totalInterval_ += 1;
        timeLabel_->setText(StringTools::getTimeTextFromInterval(totalInterval_));
        return;
    }
    if (timerType_ != 1) return;
    // The delegate may let go of this timer when it hears of the end.
    auto keepAlive = shared_from_this();
    // From 7 with a prompt interval of 5, the first tick gives 6 and no message. The ticks from 5
    // down to 0 each send the near-end message, and the one at 0 also sends the end.
    totalInterval_ -= 1;
    timeLabel_->setText(StringTools::getTimeTextFromInterval(totalInterval_));
    if (totalInterval_ <= promptInterval_) {
        if (auto delegate = delegate_.lock()) delegate->didTimerNearEnded();
        timeLabel_->setTextColor(gfx::Color::red());
    }
    // Testing for 0 or less also ends a fractional count: 2.5 goes to 1.5, 0.5, then -0.5 and
    // stops. The timer is stopped before the delegate is told, so a start() made from
    // didTimerEnded() stays in force.
    if (totalInterval_ <= 0) {
        stop();
        if (auto delegate = delegate_.lock()) delegate->didTimerEnded();
    }
}

void PromptTimer::setFont(const gfx::Font& font) {
    if (timeLabel_) timeLabel_->setFont(font);
}

void PromptTimer::setFontColor(const gfx::Color& color) {
    if (timeLabel_) timeLabel_->setTextColor(color);
}
