/*
 * Shows the full-screen reward for a finished goal: a ring that draws itself around the avatar, a
 * title, a message and fireworks. setUp creates the layers and then calls setProgressWidth, which
 * sets off the whole build: track, progress ring, content and fireworks, in that order. After a
 * delay a tap removes the view and posts the notification that the goal screen is done. Positions
 * are fixed distances from the top, with one value for tablets and one for phones.
 */
#include "src/exam/results/GoalFinishedView.h"

#include <algorithm>
#include <numbers>
#include <random>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/BasicAnimation.h"
#include "gfx/EmitterLayer.h"
#include "gfx/Font.h"
#include "gfx/GradientLayer.h"
#include "gfx/Image.h"
#include "gfx/Path.h"
#include "gfx/ShapeLayer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr double kPi = std::numbers::pi;

double byDevice(double tablet, double phone) {
    return DeviceTools::isPad() ? tablet : phone;
}

std::shared_ptr<ui::ImageView> halfSizeImageView(const std::string& name) {
    auto image = gfx::Image::imageNamed(PLECommonTools::getImageNameByDeviceBasedOnPad(name));
    auto view = ui::ImageView::create(image);
    // The picture is shown at half its size, so one of 400 by 100 gets a frame of 200 by 50.
    // Without a picture the view is returned with its frame unset.
    if (image) view->setFrame({0, 0, image->size().width / 2, image->size().height / 2});
    return view;
}

}  // namespace

std::shared_ptr<GoalFinishedView> GoalFinishedView::initWithFrame_msg(const gfx::Rect& frame,
                                                                      std::string msg) {
    auto view = ui::View::make<GoalFinishedView>(frame);
    view->setUp(std::move(msg));
    return view;
}

GoalFinishedView::~GoalFinishedView() {
    // Drops the delayed task posted with this view as its owner if the view goes before the delay
    // is over.
    base::RunLoop::main().cancelAll(this);
}

void GoalFinishedView::setUp(std::string msg) {
    // The message has to be stored first, because the label is made from it further down in this
    // same call, by way of setProgressWidth.
    msg_ = std::move(msg);
    content_ = ui::View::create(bounds());
    // The content covers the whole view; with interaction off, taps reach this view, which holds
    // the recognizer.
    content_->setUserInteractionEnabled(false);
    addSubview(content_);
    trackLayer_ = gfx::ShapeLayer::create();
    progressLayer_ = gfx::ShapeLayer::create();
    for (const auto& ring : {trackLayer_, progressLayer_}) {
        ring->setFrame(bounds());
        ring->setFillColor(gfx::Color::clear());
        content_->layer()->addSublayer(ring);
    }
    progressLayer_->setLineCap(gfx::LineCap::Round);
    // Comes after both ring layers exist, since it sets their widths and paths at once.
    setProgressWidth(static_cast<float>(byDevice(10, 7)));
    // Taps count from 3 s on: the ring and the text are seen first.
    std::weak_ptr<GoalFinishedView> weak =
        std::static_pointer_cast<GoalFinishedView>(shared_from_this());
    base::RunLoop::main().postDelayed(
        kTapDelay,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->acceptsTaps_ = true;
            // The recognizer belongs to the view, so its handler holds the view weakly; a strong
            // pointer would form a cycle and the view would never be freed.
            self->addGestureRecognizer(
                std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                    if (auto view = weak.lock()) view->hideSelf();
                }));
        },
        this);
}

gfx::Point GoalFinishedView::ringCenter() const {
    return {bounds().width() / 2, byDevice(463, 270)};
}

double GoalFinishedView::trackRadius() const {
    return (111 - progressWidth_) / 2;
}

double GoalFinishedView::progressRadius() const {
    // A stroke lies half on each side of its path, so the width is taken off the diameter before
    // halving. Tablet: (226 - 10) / 2 = 108, with the outer edge at 108 + 5 = 113, half of 226.
    // Phone: (111 - 7) / 2 = 52.
    return (byDevice(226, 111) - progressWidth_) / 2;
}

void GoalFinishedView::setProgressWidth(float width) {
    // Stored before the paths are built, as both radii subtract it. The track goes first because
    // setProgress uses its path for the gradient's mask. Calling this again also rebuilds the
    // content and starts the drawing over.
    progressWidth_ = width;
    trackLayer_->setLineWidth(width);
    progressLayer_->setLineWidth(width);
    setTrack();
    setProgress();
}

void GoalFinishedView::setTrack() {
    trackPath_ = std::make_shared<gfx::Path>();
    trackPath_->addArc(ringCenter(), trackRadius(), 0, 2 * kPi, true);
    trackLayer_->setPath(trackPath_);
}

void GoalFinishedView::setProgress() {
    progress_ = 1;
    progressPath_ = std::make_shared<gfx::Path>();
    // The arc starts at the top of the circle, at -π/2. With progress 1 it ends at 2π - π/2 =
    // 3π/2, one full turn later.
    progressPath_->addArc(ringCenter(), progressRadius(), -kPi / 2, progress_ * 2 * kPi - kPi / 2,
                          true);
    progressLayer_->setPath(progressPath_);
    gfx::BasicAnimation draw("strokeEnd");
    draw.setFromValue(0.0);
    draw.setToValue(1.0);
    draw.setDuration(kDrawDuration);
    progressLayer_->addAnimation(draw, "draw");

    // The theme's gradient, seen through the track ring.
    auto gradient = PLECommonTools::getHorizontalGradientLayerWithFrame(trackLayer_->frame());
    // The mask's black stroke lets the gradient through along the track, and its clear fill holds
    // it back inside the ring.
    auto mask = gfx::ShapeLayer::create();
    mask->setFrame(trackLayer_->bounds());
    mask->setPath(trackPath_);
    mask->setLineWidth(progressWidth_);
    mask->setFillColor(gfx::Color::clear());
    mask->setStrokeColor(gfx::Color::black());
    gradient->setMask(mask);
    progressLayer_->addSublayer(gradient);

    // Rebuilt content: the avatar, the title and the message.
    for (const auto& child : std::vector<std::shared_ptr<ui::View>>(content_->subviews()))
        child->removeFromSuperview();
    const double width = bounds().width();
    // The avatar just fills the ring. On a tablet its radius is 206 / 2 = 103 and the ring's inner
    // edge lies at 108 - 5 = 103; on a phone both are 48.5. A change to the ring's width or
    // diameter needs a matching change here.
    const double avatarWidth = byDevice(206, 97);
    auto avatar = PLECommonTools::createAvatarViewWithWidth(avatarWidth);
    avatar->setCenter(ringCenter());
    content_->addSubview(avatar);

    auto title = halfSizeImageView("finish_goal_title");
    gfx::Rect titleFrame = title->frame();
    titleFrame.origin = {(width - titleFrame.width()) / 2, byDevice(126, 98)};
    title->setFrame(titleFrame);
    content_->addSubview(title);

    // The text's box stands 752 (412) below the top; where the screen is too low to show it
    // there (a landscape window) it moves up to end at the screen's bottom, never above the ring.
    const double msgHeight = byDevice(150, 100);
    const double shown = std::min(bounds().height(), ui::Screen::mainScreen().bounds().height());
    // On a tablet in a window 768 high, 752 + 150 = 902 does not fit. The top becomes the larger
    // of 463 + 108 + 24 = 595 and 768 - 150 = 618, so 618. At a height of 700 the ring's limit of
    // 595 wins over 550, and the box runs past the bottom.
    double msgTop = byDevice(752, 412);
    if (msgTop + msgHeight > shown)
        msgTop = std::max(ringCenter().y + progressRadius() + byDevice(24, 12), shown - msgHeight);
    msgLabel_ = ui::Label::create({30, msgTop, width - 60, msgHeight});
    msgLabel_->setText(msg_);
    msgLabel_->setTextColor(gfx::Color::white());
    msgLabel_->setFont(gfx::Font::systemFont(byDevice(44, 26)));
    msgLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // Zero means no limit on lines, so a long message wraps within the box.
    msgLabel_->setNumberOfLines(0);
    content_->addSubview(msgLabel_);
    addFireworks();
}

void GoalFinishedView::addFireworks() {
    // A rebuild replaces the old emitter; otherwise two fireworks would run on top of each other.
    if (fireworks_) fireworks_->removeFromSuperlayer();
    const double width = bounds().width();
    const double height = bounds().height();
    fireworks_ = gfx::EmitterLayer::create();
    fireworks_->setFrame(bounds());
    // For a view 768 wide the emitter is centred at x = 344, 80 above the bottom, and is 344 wide.
    fireworks_->setEmitterPosition({(width - 80) / 2, height - 80});
    fireworks_->setEmitterSize({(width - 80) / 2, 0});
    fireworks_->setEmitterShape(gfx::EmitterShape::Line);
    fireworks_->setEmitterMode(gfx::EmitterMode::Outline);
    fireworks_->setRenderMode(gfx::EmitterRenderMode::Additive);
    // The generator is seeded once per run of the program, and each build draws a new emitter seed
    // from 1 to 100, so the fireworks vary.
    static std::mt19937 random(std::random_device{}());
    fireworks_->setSeed(std::uniform_int_distribution<unsigned>(1, 100)(random));

    auto rocket = gfx::EmitterCell::create("rocket");
    rocket->birthRate = 1.5;
    rocket->emissionRange = kPi / 4;
    rocket->velocity = 380;
    rocket->velocityRange = 100;
    rocket->yAcceleration = 75;
    // A rocket lives just over a second and its burst cell is born at one per second, so a rocket
    // gets about one burst, near its end. A shorter life would leave it without one.
    rocket->lifetime = 1.02;
    rocket->contents = gfx::Image::imageNamed("DazRing11");
    rocket->scale = byDevice(0.25, 0.15);
    rocket->color = gfx::Color(1, 0, 0);
    rocket->redRange = rocket->greenRange = rocket->blueRange = 1;
    rocket->spinRange = kPi;

    auto burst = gfx::EmitterCell::create("burst");
    burst->birthRate = 1;
    burst->velocity = 0;
    burst->scale = 2.5;
    burst->redSpeed = -1.5;
    burst->greenSpeed = 1;
    burst->blueSpeed = 1.5;
    burst->lifetime = 0.35;

    auto spark = gfx::EmitterCell::create("spark");
    // The burst lasts 0.35 s, so this rate gives about 400 × 0.35 = 140 sparks.
    spark->birthRate = 400;
    spark->velocity = 125;
    spark->emissionRange = 2 * kPi;
    spark->yAcceleration = 75;
    spark->lifetime = 3;
    spark->contents = gfx::Image::imageNamed("DazStarOutline");
    spark->scaleSpeed = -0.2;
    spark->redSpeed = 0.4;
    spark->greenSpeed = -0.1;
    spark->blueSpeed = -0.1;
    // Over the spark's 3 s the alpha falls by 0.75 and the scale by 0.6, so sparks fade and shrink
    // as they fall.
    spark->alphaSpeed = -0.25;
    spark->spin = 2 * kPi;
    spark->spinRange = 2 * kPi;

    // The cells are nested: rockets give off bursts and bursts give off sparks. The layer is
    // handed the rocket alone and reaches the others through it.
    burst->emitterCells = {spark};
    rocket->emitterCells = {burst};
    fireworks_->setEmitterCells({rocket});
    layer()->addSublayer(fireworks_);
}

void GoalFinishedView::setTrackColor(const gfx::Color& color) {
    trackColor_ = color;
    // Recolours the ring in place without a rebuild; the gradient's mask has its own stroke colour
    // and is not affected.
    trackLayer_->setStrokeColor(color);
}

void GoalFinishedView::setProgressColor(const gfx::Color& color) {
    progressColor_ = color;
    progressLayer_->setStrokeColor(color);
}

void GoalFinishedView::hideSelf() {
    // The superview may hold the last reference, so this one keeps the view alive until the method
    // ends. The notification follows the removal, so its observers find the view already gone.
    auto keep = shared_from_this();
    removeFromSuperview();
    base::NotificationCenter::defaultCenter().post(notify::kMsgGoalFinished);
}
