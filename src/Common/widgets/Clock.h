#pragma once
// Clock: the stopwatch face a countdown shows in its last seconds. Its second hand turns a sixth
// of a right angle (6 degrees) per step and clicks each time; the end sound rings once. The face
// and hand pictures come from the bundle in a tablet and a phone size. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
}

class Clock : public ui::View {
  public:
    static constexpr const char* kTickSoundName = "clocktick.wav";
    static constexpr const char* kEndSoundName = "timeout.wav";

    // The face with its hand at the top; the view takes the face's size.
    static std::shared_ptr<Clock> create();
    // A plain view without face or hand.
    static std::shared_ptr<Clock> createWithFrame(const gfx::Rect& frame);

    explicit Clock(const gfx::Rect& frame = {}) : ui::View(frame) {}
    std::string className() const override { return "Clock"; }

    // Turns the hand on by one second from where it stands, with a click.
    void stepForward();
    // Puts the hand on the mark of `seconds` (0 at the top), silently.
    void setSecond(std::int32_t seconds);
    void playEndSound();

    const std::shared_ptr<ui::ImageView>& clock() const { return clock_; }
    const std::shared_ptr<ui::ImageView>& secondhand() const { return secondhand_; }

  private:
    void buildFace();

    std::shared_ptr<ui::ImageView> clock_;
    std::shared_ptr<ui::ImageView> secondhand_;
};
