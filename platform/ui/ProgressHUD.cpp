/*
 * Draws and times a busy overlay that fills its superview and centres a box holding an indicator
 * and two labels. A call to show() or hide() may first wait on a main run loop timer, then goes
 * through showNow() or hideNow(), and hiding ends in done(), which resets the state and tells the
 * delegate and the completion block. shownAt_ marks whether the HUD is up and since when, and
 * generation_ rises at each show, hide and finish so that an outdated animation completion is
 * ignored. The spinner and the custom view are subviews, while the pie, ring and bar are painted
 * by draw(). Sizes are measured afresh on each pass, so boxRect(), indicatorRect() and
 * layoutSubviews() must use the same spacing rules.
 */
#include "ui/ProgressHUD.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/Canvas.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"

namespace ui {

namespace {
constexpr double kPadding = 4;     // between the indicator and the labels
constexpr double kRoundSize = 37;  // spinner, pie and ring
constexpr gfx::Size kBarSize{120, 20};
constexpr double kZoomScale = 1.5;  // where a zooming HUD starts or ends
}  // namespace

// ---- Factories and class helpers ----

std::shared_ptr<ProgressHUD> ProgressHUD::createWithFrame(const gfx::Rect& frame) {
    return View::make<ProgressHUD>(frame);
}

// A null view gives an empty frame, which didMoveToSuperview() replaces once the HUD is added
// somewhere.
std::shared_ptr<ProgressHUD> ProgressHUD::createWithView(const std::shared_ptr<View>& view) {
    return createWithFrame(view ? view->bounds() : gfx::Rect());
}

// The new HUD still has the default grace time of 0, so show() makes it appear at once. A caller
// who wants a grace time has to create, configure and add the HUD itself.
std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo_animated(const std::shared_ptr<View>& view,
                                                                  bool animated) {
    if (!view) return nullptr;
    auto hud = createWithView(view);
    hud->setRemoveFromSuperViewOnHide(true);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

// Looks at direct subviews only, in subview order, and returns strong pointers. The result is a
// snapshot, so HUDs can leave the view while a caller walks it.
std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(
    const std::shared_ptr<View>& view) {
    std::vector<std::shared_ptr<ProgressHUD>> out;
    if (!view) return out;
    for (auto& sub : view->subviews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(sub)) out.push_back(hud);
    return out;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
    auto all = allHUDsForView(view);
    return all.empty() ? nullptr : all.back();
}

// True means a HUD was found and asked to hide. It may stay up for a while because of its minimum
// show time or the animation.
bool ProgressHUD::hideHUDForView_animated(const std::shared_ptr<View>& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

std::size_t ProgressHUD::hideAllHUDsForView_animated(const std::shared_ptr<View>& view,
                                                     bool animated) {
    auto all = allHUDsForView(view);
    // An unanimated hide can take the HUD out of the view within this loop, which is why it walks
    // the snapshot and not view->subviews().
    for (auto& hud : all) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return all.size();
}

// ---- Life ----

ProgressHUD::ProgressHUD(const gfx::Rect& frame) : View(frame) {}

ProgressHUD::~ProgressHUD() {
    cancelTimers();
}

// Creates the labels that the text, font and colour setters use without a null check, so those
// setters must not run before this.
void ProgressHUD::setUp() {
    View::setUp();
    setOpaque(false);
    setBackgroundColor(gfx::Color::clear());
    // Starts invisible: being added to a view shows nothing until showNow() raises the alpha.
    setAlpha(0);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    label_ = Label::create();
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setFont(labelFont_);
    label_->setTextColor(labelColor_);
    addSubview(label_);
    detailsLabel_ = Label::create();
    detailsLabel_->setTextAlignment(gfx::TextAlignment::Center);
    detailsLabel_->setNumberOfLines(0);
    detailsLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    detailsLabel_->setFont(detailsLabelFont_);
    detailsLabel_->setTextColor(detailsLabelColor_);
    addSubview(detailsLabel_);
    updateIndicator();
}

// Takes the superview's full bounds on being added. On removal there is no superview and the last
// frame stays.
void ProgressHUD::didMoveToSuperview() {
    if (auto s = superview()) setFrame(s->bounds());
}

// Drops the pending grace, minimum-time and delayed-hide tasks together. An id of 0 means nothing
// is scheduled, so each callback clears its own id when it runs.
void ProgressHUD::cancelTimers() {
    auto& loop = base::RunLoop::main();
    for (auto* id : {&graceTimer_, &minShowTimer_, &delayTimer_}) {
        if (*id) loop.cancel(*id);
        *id = 0;
    }
}

// ---- Showing and hiding ----

void ProgressHUD::show(bool animated) {
    // A new show also calls off a hide that is still waiting, whether for hide_afterDelay() or for
    // the minimum show time.
    cancelTimers();
    wanted_ = true;
    finished_ = false;
    std::weak_ptr<ProgressHUD> weak = sharedAs<ProgressHUD>();
    // The grace time applies only while the HUD is not up. If it is still visible or fading out,
    // show() brings it back without a wait.
    if (graceTime_ > 0 && !shownAt_) {
        graceTimer_ = base::RunLoop::main().postDelayed(graceTime_, [weak, animated] {
            auto self = weak.lock();
            if (!self) return;
            self->graceTimer_ = 0;
            if (self->wanted_) self->showNow(animated);
        });
        return;
    }
    showNow(animated);
}

void ProgressHUD::showNow(bool animated) {
    // Makes the completion of a hide animation still in flight stale, otherwise it would call
    // done() on a HUD that has just been shown again.
    ++generation_;
    hiding_ = false;
    // Kept when the HUD is already up, so the minimum show time counts from the first appearance
    // and not from the latest show().
    if (!shownAt_) shownAt_ = base::RunLoop::main().now();
    // A box shown again after it was hidden turns its spinner again (hiding stopped it).
    if (auto spinner = std::dynamic_pointer_cast<ActivityIndicatorView>(indicator_))
        spinner->startAnimating();
    setNeedsLayout();
    setNeedsDisplay();
    if (!animated || !View::areAnimationsEnabled()) {
        setAlpha(1);
        setTransform(gfx::AffineTransform::identity());
        return;
    }
    // The start scale is set only from full invisibility. hideNow() fades towards 0.02, above this
    // limit, so a HUD caught while hiding grows or shrinks from the transform it has instead of
    // jumping to the start scale.
    if (alpha() < 0.01) {
        if (animationType_ == ProgressHUDAnimation::Zoom)
            setTransform(gfx::AffineTransform::makeScale(kZoomScale, kZoomScale));
        else if (animationType_ == ProgressHUDAnimation::ZoomIn)
            setTransform(gfx::AffineTransform::makeScale(1 / kZoomScale, 1 / kZoomScale));
    }
    View::animate(kAnimationDuration, [this] {
        setAlpha(1);
        setTransform(gfx::AffineTransform::identity());
    });
}

void ProgressHUD::hide(bool animated) {
    // Also ends a pending grace wait, so the HUD cannot appear after this call.
    cancelTimers();
    wanted_ = false;
    if (!shownAt_) {
        // Still within the grace time (or never shown): nothing appears, but it is done.
        done();
        return;
    }
    double shownFor = base::RunLoop::main().now() - *shownAt_;
    // With a minimum of 0.5 s and a hide 0.2 s after appearing, the timer runs for the remaining
    // 0.3 s. wanted_ is already false during that wait.
    if (minShowTime_ > 0 && shownFor < minShowTime_) {
        std::weak_ptr<ProgressHUD> weak = sharedAs<ProgressHUD>();
        minShowTimer_ =
            base::RunLoop::main().postDelayed(minShowTime_ - shownFor, [weak, animated] {
                if (auto self = weak.lock()) {
                    self->minShowTimer_ = 0;
                    self->hideNow(animated);
                }
            });
        return;
    }
    hideNow(animated);
}

// A later call replaces the earlier delay, and a negative delay counts as 0. The wait for the
// minimum show time, if one is needed, starts only after this delay, inside hide().
void ProgressHUD::hide_afterDelay(bool animated, double delay) {
    if (delayTimer_) base::RunLoop::main().cancel(delayTimer_);
    std::weak_ptr<ProgressHUD> weak = sharedAs<ProgressHUD>();
    delayTimer_ = base::RunLoop::main().postDelayed(std::max(0.0, delay), [weak, animated] {
        if (auto self = weak.lock()) {
            self->delayTimer_ = 0;
            self->hide(animated);
        }
    });
}

void ProgressHUD::hideNow(bool animated) {
    // A second hide during the fade changes nothing, even an unanimated one: the running animation
    // finishes the job.
    if (hiding_ || !shownAt_) return;
    hiding_ = true;
    std::uint64_t generation = ++generation_;
    if (!animated || !View::areAnimationsEnabled()) {
        done();
        return;
    }
    // The completion holds a strong reference, so the HUD lives until the fade ends even if its
    // owner lets go of it.
    auto self = sharedAs<ProgressHUD>();
    View::animate(
        kAnimationDuration,
        [this] {
            if (animationType_ == ProgressHUDAnimation::Zoom)
                setTransform(gfx::AffineTransform::makeScale(1 / kZoomScale, 1 / kZoomScale));
            else if (animationType_ == ProgressHUDAnimation::ZoomIn)
                setTransform(gfx::AffineTransform::makeScale(kZoomScale, kZoomScale));
            setAlpha(0.02);
        },
        [self, generation](bool) {
            // A show() or done() since the fade began has raised generation_, and then this
            // completion must not finish the HUD.
            if (self->generation_ == generation) self->done();
        });
}

// The single end point of hiding, also reached when hide() is called on a HUD that never appeared,
// so the delegate and the block are told in that case too. All state is reset and the view removed
// before they run, which lets either of them call show() again from a clean start.
void ProgressHUD::done() {
    auto self = sharedAs<ProgressHUD>();  // the delegate may drop the last reference
    ++generation_;
    cancelTimers();
    shownAt_.reset();
    hiding_ = false;
    wanted_ = false;
    finished_ = true;
    setAlpha(0);
    setTransform(gfx::AffineTransform::identity());
    if (auto spinner = std::dynamic_pointer_cast<ActivityIndicatorView>(indicator_))
        spinner->stopAnimating();
    if (removeOnHide_) removeFromSuperview();
    if (auto d = delegate()) d->hudWasHidden(*this);
    if (completionBlock_) {
        // Runs a copy, because the block may replace or clear completionBlock_ while it is
        // executing.
        auto block = completionBlock_;
        block();
    }
}

// ---- Content ----

void ProgressHUD::setMode(ProgressHUDMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    updateIndicator();
}

void ProgressHUD::setProgress(double progress) {
    // NaN would pass through std::clamp unchanged and spoil the arc angles, so it becomes 0 first.
    progress_ = std::clamp(std::isnan(progress) ? 0.0 : progress, 0.0, 1.0);
    setNeedsDisplay();
}

// The view is stored in any mode but appears only in CustomView mode; a later setMode() picks it
// up.
void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    if (mode_ == ProgressHUDMode::CustomView) updateIndicator();
}

void ProgressHUD::setLabelText(std::string text) {
    labelText_ = std::move(text);
    label_->setText(labelText_);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
    detailsLabelText_ = std::move(text);
    detailsLabel_->setText(detailsLabelText_);
    setNeedsLayout();
}

void ProgressHUD::setLabelFont(const gfx::Font& font) {
    labelFont_ = font;
    label_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelFont(const gfx::Font& font) {
    detailsLabelFont_ = font;
    detailsLabel_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setLabelColor(const gfx::Color& color) {
    labelColor_ = color;
    label_->setTextColor(color);
}

void ProgressHUD::setDetailsLabelColor(const gfx::Color& color) {
    detailsLabelColor_ = color;
    detailsLabel_->setTextColor(color);
}

// Recolours a live spinner directly; the redraw covers the pie, ring and bar, which draw() paints
// in this colour.
void ProgressHUD::setActivityIndicatorColor(const gfx::Color& color) {
    indicatorColor_ = color;
    if (auto spinner = std::dynamic_pointer_cast<ActivityIndicatorView>(indicator_))
        spinner->setColor(color);
    setNeedsDisplay();
}

// Rebuilds the indicator subview for the current mode. In the drawn modes, in Text mode and with
// no custom view set, indicator_ stays null.
void ProgressHUD::updateIndicator() {
    if (indicator_) indicator_->removeFromSuperview();
    indicator_ = nullptr;
    if (mode_ == ProgressHUDMode::Indeterminate) {
        auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::WhiteLarge);
        spinner->setColor(indicatorColor_);
        spinner->startAnimating();
        indicator_ = spinner;
    } else if (mode_ == ProgressHUDMode::CustomView && customView_) {
        indicator_ = customView_;
    }
    if (indicator_) addSubview(indicator_);
    setNeedsLayout();
    setNeedsDisplay();
}

// ---- Layout and drawing ----

gfx::Size ProgressHUD::indicatorSize() const {
    switch (mode_) {
        case ProgressHUDMode::Indeterminate:
        case ProgressHUDMode::Determinate:
        case ProgressHUDMode::AnnularDeterminate:
            return {kRoundSize, kRoundSize};
        case ProgressHUDMode::DeterminateHorizontalBar:
            return kBarSize;
        case ProgressHUDMode::CustomView:
            // Uses the custom view's own size, so the view must be sized before layout; with no
            // view the indicator takes no space.
            return customView_ ? customView_->bounds().size : gfx::Size();
        case ProgressHUDMode::Text:
            return {};
    }
    return {};
}

// Fits the box round the indicator and labels. With the default margin of 20, a spinner and no
// text it is 37 + 2 * 20 = 77 on each side; in bounds of 320 x 480 its origin rounds from (121.5,
// 201.5) to (122, 202).
gfx::Rect ProgressHUD::boxRect() const {
    gfx::Rect b = bounds();
    // Leaves a margin inside and outside the box on both sides: a width of 320 allows text of 240,
    // hence a box of 280 with 20 free at either edge.
    double maxWidth = std::max(0.0, b.width() - 4 * margin_);
    gfx::Size ind = indicatorSize();
    gfx::Size lab = labelText_.empty() ? gfx::Size() : label_->sizeThatFits({});
    lab.width = std::min(lab.width, maxWidth);
    gfx::Size det =
        detailsLabelText_.empty() ? gfx::Size() : detailsLabel_->sizeThatFits({maxWidth, 0});
    double width = std::max({ind.width, lab.width, det.width}) + 2 * margin_;
    double height = ind.height + 2 * margin_;
    // The gap above the label exists only if there is an indicator, whereas the details label
    // below gets its gap in every case. indicatorRect() and layoutSubviews() repeat this rule.
    if (lab.height > 0) height += lab.height + (ind.height > 0 ? kPadding : 0);
    if (det.height > 0) height += det.height + kPadding;
    // Squaring comes before the minimum size, so a minimum with unequal sides can still make the
    // box oblong.
    if (square_) width = height = std::max(width, height);
    width = std::max(width, minSize_.width);
    height = std::max(height, minSize_.height);
    return {std::round(b.midX() + xOffset_ - width / 2),
            std::round(b.midY() + yOffset_ - height / 2), width, height};
}

// Finds where the content block starts. A square box with a 100 x 20 label is 140 high with 100
// inside the margins; spinner, gap and label use 37 + 4 + 20 = 61, so the spinner moves down by 39
// / 2 = 19.5. In Text mode the rectangle has no size, but its y still places the first label.
gfx::Rect ProgressHUD::indicatorRect() const {
    gfx::Rect box = boxRect();
    gfx::Size ind = indicatorSize();
    // The content block is centred vertically in the box (the box may be larger: square, min size).
    double contentHeight = box.height() - 2 * margin_;
    gfx::Size lab = labelText_.empty() ? gfx::Size() : label_->sizeThatFits({});
    double maxWidth = std::max(0.0, bounds().width() - 4 * margin_);
    gfx::Size det =
        detailsLabelText_.empty() ? gfx::Size() : detailsLabel_->sizeThatFits({maxWidth, 0});
    double used = ind.height + (lab.height > 0 ? lab.height + (ind.height > 0 ? kPadding : 0) : 0) +
                  (det.height > 0 ? det.height + kPadding : 0);
    double top = box.y() + margin_ + std::max(0.0, (contentHeight - used) / 2);
    return {std::round(box.midX() - ind.width / 2), std::round(top), ind.width, ind.height};
}

void ProgressHUD::layoutSubviews() {
    // Follows a superview that has changed size, before anything is measured against bounds().
    if (auto s = superview(); s && !(frame() == s->bounds())) setFrame(s->bounds());
    gfx::Rect box = boxRect();
    gfx::Rect ind = indicatorRect();
    double maxWidth = std::max(0.0, bounds().width() - 4 * margin_);
    if (indicator_) indicator_->setFrame(ind);
    // From here y runs down the content block: past the indicator, then the label, then the
    // details.
    double y = ind.maxY();
    label_->setHidden(labelText_.empty());
    if (!labelText_.empty()) {
        gfx::Size lab = label_->sizeThatFits({});
        lab.width = std::min(lab.width, maxWidth);
        if (ind.height() > 0) y += kPadding;
        label_->setFrame({std::round(box.midX() - lab.width / 2), y, lab.width, lab.height});
        y += lab.height;
    }
    detailsLabel_->setHidden(detailsLabelText_.empty());
    if (!detailsLabelText_.empty()) {
        gfx::Size det = detailsLabel_->sizeThatFits({maxWidth, 0});
        y += kPadding;
        detailsLabel_->setFrame({std::round(box.midX() - det.width / 2), y, det.width, det.height});
    }
}

void ProgressHUD::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (dimBackground_) {
        // The dimming is clear at the centre and reaches 0.75 black at a distance equal to the
        // shorter side.
        gfx::Gradient g{{gfx::Color::fromWhite(0, 0), gfx::Color::fromWhite(0, 0.75)}, {0, 1}};
        double radius = std::min(b.width(), b.height());
        canvas.save();
        canvas.clipToRect(b);
        canvas.drawRadialGradient(g, b.center(), 0, b.center(), radius, true, true);
        canvas.restore();
    }
    gfx::Rect box = boxRect();
    canvas.setFillColor(color_.value_or(gfx::Color::fromWhite(0, opacity_)));
    canvas.beginPath();
    canvas.addRoundedRect(box, cornerRadius_);
    canvas.fillPath();

    gfx::Rect ind = indicatorRect();
    const double start = -std::numbers::pi / 2;
    // Angle 0 points right, so a start of -pi/2 is the top. A progress of 0.25 ends at 0, a
    // quarter turn on.
    const double end = start + progress_ * 2 * std::numbers::pi;
    switch (mode_) {
        case ProgressHUDMode::Determinate: {
            // A circle outline with a pie filling it clockwise from the top.
            gfx::Rect circle = ind.insetBy(1, 1);
            canvas.setStrokeColor(indicatorColor_);
            canvas.setLineWidth(2);
            canvas.strokeEllipse(circle);
            if (progress_ > 0) {
                canvas.setFillColor(indicatorColor_);
                canvas.beginPath();
                canvas.moveTo(ind.center());
                // For the 37-point circle the pie radius is 35 / 2 - 2 = 15.5, while the outline's
                // inner edge is at 16.5, which leaves a one-point gap between them.
                canvas.addArc(ind.center(), circle.width() / 2 - 2, start, end, true);
                canvas.closePath();
                canvas.fillPath();
            }
            break;
        }
        case ProgressHUDMode::AnnularDeterminate: {
            const double lineWidth = 5;
            // Half the line width is kept inside the rectangle: r is (37 - 5) / 2 = 16, so the
            // ring spans 13.5 to 18.5. The faint track below uses the same radius.
            double r = (ind.width() - lineWidth) / 2;
            canvas.setLineWidth(lineWidth);
            canvas.setStrokeColor(gfx::Color::fromWhite(1, 0.1));
            canvas.strokeEllipse(ind.insetBy(lineWidth / 2, lineWidth / 2));
            if (progress_ > 0) {
                canvas.setStrokeColor(indicatorColor_);
                canvas.setLineCap(gfx::LineCap::Round);
                canvas.beginPath();
                canvas.addArc(ind.center(), r, start, end, true);
                canvas.strokePath();
            }
            break;
        }
        case ProgressHUDMode::DeterminateHorizontalBar: {
            gfx::Rect bar = ind.insetBy(1, 1);
            double radius = bar.height() / 2;
            canvas.setStrokeColor(indicatorColor_);
            canvas.setLineWidth(2);
            canvas.beginPath();
            canvas.addRoundedRect(bar, radius);
            canvas.strokePath();
            if (progress_ > 0) {
                gfx::Rect fill = bar.insetBy(3, 3);
                // The fill is never narrower than it is high, so its round ends keep their shape.
                // Inside the 120 x 20 bar it is 112 x 12 at most: progress 0.5 gives 56, and 0.05
                // gives 12 instead of 5.6.
                fill.size.width = std::max(fill.height(), fill.width() * progress_);
                canvas.setFillColor(indicatorColor_);
                canvas.beginPath();
                canvas.addRoundedRect(fill, fill.height() / 2);
                canvas.fillPath();
            }
            break;
        }
        // The spinner and custom view are subviews and Text has no indicator, so nothing is
        // painted here.
        default:
            break;
    }
}

}  // namespace ui
