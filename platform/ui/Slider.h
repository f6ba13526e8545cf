#pragma once
// ui::Slider: picks a value between minimumValue and maximumValue (always clamped) by dragging
// its thumb. A drag must start on the thumb; while continuous, every move that changes the
// value sends valueChanged, otherwise one is sent when the finger lifts. Thumb and track
// images may be set per state (falling back to the normal state's), else tint colours are
// drawn.

#include <map>
#include <optional>

#include "gfx/Image.h"
#include "ui/Control.h"

namespace ui {

class Slider : public Control {
  public:
    static constexpr double kThumbSize = 28;
    static constexpr double kTrackHeight = 2;

    static std::shared_ptr<Slider> create(const gfx::Rect& frame = {}) {
        return make<Slider>(frame);
    }
    explicit Slider(const gfx::Rect& frame = {});
    std::string className() const override { return "Slider"; }

    double value() const { return value_; }
    void setValue(double value) { setValue_animated(value, false); }
    void setValue_animated(double value, bool animated);
    double minimumValue() const { return min_; }
    void setMinimumValue(double v);
    double maximumValue() const { return max_; }
    void setMaximumValue(double v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool on) { continuous_ = on; }

    void setThumbImage_forState(gfx::ImagePtr image, ControlStates state);
    gfx::ImagePtr thumbImageForState(ControlStates state) const;
    void setMinimumTrackImage_forState(gfx::ImagePtr image, ControlStates state);
    gfx::ImagePtr minimumTrackImageForState(ControlStates state) const;
    void setMaximumTrackImage_forState(gfx::ImagePtr image, ControlStates state);
    gfx::ImagePtr maximumTrackImageForState(ControlStates state) const;
    gfx::ImagePtr currentThumbImage() const { return thumbImageForState(state()); }

    std::optional<gfx::Color> minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(std::optional<gfx::Color> c) { minTint_ = c, setNeedsDisplay(); }
    std::optional<gfx::Color> maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(std::optional<gfx::Color> c) { maxTint_ = c, setNeedsDisplay(); }
    std::optional<gfx::Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<gfx::Color> c) { thumbTint_ = c, setNeedsDisplay(); }

    virtual gfx::Rect trackRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect thumbRectForBounds_trackRect_value(const gfx::Rect& bounds,
                                                         const gfx::Rect& trackRect,
                                                         double value) const;

    bool beginTrackingWithTouch_withEvent(Touch& touch, Event* event) override;
    bool continueTrackingWithTouch_withEvent(Touch& touch, Event* event) override;
    void endTrackingWithTouch_withEvent(Touch* touch, Event* event) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    bool preemptsGestureRecognizer(const GestureRecognizer& recognizer) const override;

  private:
    static gfx::ImagePtr lookup(const std::map<ControlStates, gfx::ImagePtr>& t, ControlStates s);
    gfx::Size thumbSize() const;
    // Sets the value from a drag; true when it changed.
    bool dragTo(const Touch& touch);

    double value_ = 0;
    double min_ = 0;
    double max_ = 1;
    bool continuous_ = true;
    bool changedWhileTracking_ = false;
    double dragStartValue_ = 0;
    double dragStartX_ = 0;
    std::map<ControlStates, gfx::ImagePtr> thumbImages_;
    std::map<ControlStates, gfx::ImagePtr> minTrackImages_;
    std::map<ControlStates, gfx::ImagePtr> maxTrackImages_;
    std::optional<gfx::Color> minTint_;
    std::optional<gfx::Color> maxTint_;
    std::optional<gfx::Color> thumbTint_;
};

}  // namespace ui
