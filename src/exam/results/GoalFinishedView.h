#pragma once
// GoalFinishedView: laid over the whole window when a course part's statistics reply says the
// student reached the daily study goal: a dark screen with a title picture, the student's avatar
// inside a ring that draws itself closed in one second, the reply's congratulation text, and
// fireworks rising from the bottom. Taps are accepted from 3 s on; one removes the view for good
// and posts "MsgGoalFinished" (the course screen then leaves the course).

#include <memory>
#include <string>

#include "gfx/Color.h"
#include "ui/View.h"

namespace gfx {
class EmitterLayer;
class Path;
class ShapeLayer;
}  // namespace gfx
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class GoalFinishedView : public ui::View {
  public:
    using ui::View::setUp;
    static constexpr double kTapDelay = 3;
    static constexpr double kDrawDuration = 1;

    static std::shared_ptr<GoalFinishedView> initWithFrame_msg(const gfx::Rect& frame,
                                                               std::string msg);
    ~GoalFinishedView() override;
    std::string className() const override { return "GoalFinishedView"; }

    void setProgressWidth(float width);
    void setTrack();
    void setProgress();
    void setTrackColor(const gfx::Color& color);
    void setProgressColor(const gfx::Color& color);
    void hideSelf();

    const std::string& msg() const { return msg_; }
    float progress() const { return progress_; }
    float progressWidth() const { return progressWidth_; }
    const gfx::Color& trackColor() const { return trackColor_; }
    const gfx::Color& progressColor() const { return progressColor_; }
    const std::shared_ptr<gfx::ShapeLayer>& trackLayer() const { return trackLayer_; }
    const std::shared_ptr<gfx::ShapeLayer>& progressLayer() const { return progressLayer_; }
    const std::shared_ptr<gfx::EmitterLayer>& fireworks() const { return fireworks_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    // The ring's centre and radii (from the view's width and the device).
    gfx::Point ringCenter() const;
    double trackRadius() const;
    double progressRadius() const;
    // Whether a tap is accepted yet.
    bool acceptsTaps() const { return acceptsTaps_; }

    using ui::View::View;

  private:
    void setUp(std::string msg);
    void addFireworks();

    std::string msg_;
    float progress_ = 0;
    float progressWidth_ = 0;
    gfx::Color trackColor_;
    gfx::Color progressColor_;
    bool acceptsTaps_ = false;
    std::shared_ptr<gfx::ShapeLayer> trackLayer_;
    std::shared_ptr<gfx::ShapeLayer> progressLayer_;
    std::shared_ptr<gfx::Path> trackPath_;
    std::shared_ptr<gfx::Path> progressPath_;
    std::shared_ptr<gfx::EmitterLayer> fireworks_;
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ui::Label> msgLabel_;
};
