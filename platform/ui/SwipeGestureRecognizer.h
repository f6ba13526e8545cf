#pragma once
// ui::SwipeGestureRecognizer: recognises a quick, mostly straight stroke of
// numberOfTouchesRequired fingers in one of the allowed directions (bits: right 1, left 2,
// up 4, down 8). A stroke that is too slow, goes the wrong way or lifts too early fails.

#include <map>

#include "ui/GestureRecognizer.h"

namespace ui {

using SwipeGestureRecognizerDirection = unsigned;
namespace SwipeDirection {
inline constexpr SwipeGestureRecognizerDirection Right = 1u << 0;
inline constexpr SwipeGestureRecognizerDirection Left = 1u << 1;
inline constexpr SwipeGestureRecognizerDirection Up = 1u << 2;
inline constexpr SwipeGestureRecognizerDirection Down = 1u << 3;
}  // namespace SwipeDirection

class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double kMinimumDistance = 30;   // points along the direction
    static constexpr double kMaximumDuration = 0.5;  // seconds to cover it
    // The stroke may stray from its axis by at most this fraction of its length along it.
    static constexpr double kMaximumSlope = 0.6;

    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "SwipeGestureRecognizer"; }

    SwipeGestureRecognizerDirection direction() const { return direction_; }
    void setDirection(SwipeGestureRecognizerDirection d) { direction_ = d; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void reset() override;

  private:
    // Checks the stroke so far; true when it decided (recognised or failed).
    bool evaluate(double now);

    SwipeGestureRecognizerDirection direction_ = SwipeDirection::Right;
    int touchesRequired_ = 1;
    double startTime_ = 0;
    std::size_t mostTouches_ = 0;
    std::map<const Touch*, gfx::Point> starts_;
};

}  // namespace ui
