/*
 * Builds a page slider that waits below its parent's bottom edge and slides in and out by moving
 * its centre. Dragging rewrites and moves the bubble, and letting go hands a page index to the
 * go-to callback. The slider's value decides the bubble's text, its place and the target page
 * alike, so they agree. create() has to come first, because the range and bubble methods use the
 * subviews it builds without checking them.
 */
#include "src/pages/PageProgressView.h"

#include <cmath>

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/Label.h"
#include "ui/Slider.h"

namespace page_progress_view {

constexpr double kDefaultHeight = 85;
constexpr double kPopoverSeconds = 0.2;
constexpr gfx::Size kPopoverSize{72, 34};
constexpr double kPopoverGap = 4;

// Rounds to the nearest page just as changeToPage does, so the bubble names the page a release
// would go to: 7.5 of 20 reads "8/20".
std::string pageText(double value, double maximum) {
    return std::to_string(std::lround(value)) + "/" + std::to_string(std::lround(maximum));
}

}  // namespace page_progress_view

std::shared_ptr<PageProgressView> PageProgressView::create(
    const std::shared_ptr<ui::View>& parentView) {
    // Two steps, because build() calls sharedAs, which needs a shared_ptr that already owns the
    // view.
    auto view = ui::View::make<PageProgressView>();
    view->build(parentView);
    return view;
}

void PageProgressView::build(const std::shared_ptr<ui::View>& parent) {
    // Held weakly: the parent owns this view as a subview, so a strong pointer back would keep
    // both alive.
    parentView_ = parent;
    const double s = DeviceTools::getUIScale();
    const double parentWidth = parent ? parent->bounds().size.width : 0;
    setFrame({0, 0, parentWidth, page_progress_view::kDefaultHeight});
    // No ground of its own: the page shows around the slider and the colour bar.
    if (PLECommonTools::isTeacherVersion()) {
        // The teacher edition takes its height from the bar picture (which is not shown itself).
        auto bar = gfx::Image::imageNamed("progressBk.png");
        // Without the picture the default height of 85 stays. The size must be final before
        // hiddenCenter() below, which works from the view's height.
        if (bar && bar->size().height > 0) {
            setBounds({0, 0, DeviceTools::getDeviceViewHorizontalWidth(), bar->size().height * s});
        }
    }
    if (parent) {
        parent->addSubview(sharedAs<PageProgressView>());
        setCenter(hiddenCenter());
    }

    const gfx::Size own = bounds().size;
    slider_ = ui::Slider::create({0, 0, own.width - 20 * s, 60 * s});
    // Leaves a gap of 10 * s under the slider: with s = 1 and a height of 85, a slider 60 high is
    // centred at y = 45 and ends at 75.
    slider_->setCenter({own.width / 2, own.height - slider_->bounds().size.height / 2 - 10 * s});
    if (auto thumb = gfx::Image::imageNamed("pelinor_progress_thumb.png")) {
        // Drawn at double resolution: half its pixel size on tablets, a quarter on phones.
        auto shown = thumb->withScale(2 / s);
        thumbWidth_ = shown->size().width;
        slider_->setThumbImage_forState(shown, ui::ControlState::Normal);
    } else {
        thumbWidth_ = ui::Slider::kThumbSize;
    }
    // The colour bar shows through the track.
    slider_->setMinimumTrackTintColor(gfx::Color::clear());
    slider_->setMaximumTrackTintColor(gfx::Color::clear());
    // This view owns the slider and the slider keeps the actions, so capturing a strong pointer
    // would form a cycle.
    std::weak_ptr<PageProgressView> weakSelf = sharedAs<PageProgressView>();
    slider_->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->updatePageLabel();
        },
        ui::ControlEvent::ValueChanged);
    // Both release events are needed, so that a drag ending with the finger off the slider still
    // jumps.
    slider_->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->changeToPage();
        },
        ui::ControlEvent::TouchUpInside | ui::ControlEvent::TouchUpOutside);
    addSubview(slider_);

    popover_ = ui::View::create({{0, 0}, page_progress_view::kPopoverSize});
    popover_->setBackgroundColor(gfx::Color::fromRGB255(51, 51, 51, 0.9));
    popover_->layerRef().setCornerRadius(8);
    popover_->setUserInteractionEnabled(false);
    popoverLabel_ = ui::Label::create({{0, 0}, page_progress_view::kPopoverSize});
    popoverLabel_->setTextColor(gfx::Color::white());
    popoverLabel_->setFont(gfx::Font::boldSystemFont(17));
    popoverLabel_->setTextAlignment(gfx::TextAlignment::Center);
    popoverLabel_->setBackgroundColor(gfx::Color::clear());
    popover_->addSubview(popoverLabel_);
    popover_->setAlpha(0);
    addSubview(popover_);
    placePopover();
}

// The view's bottom edge meets the parent's: a parent 768 high and a view 85 high give y = 725.5.
// With the parent gone the current centre is returned, so applying it moves nothing.
gfx::Point PageProgressView::shownCenter() const {
    auto parent = parentView_.lock();
    if (!parent) return center();
    const gfx::Size p = parent->bounds().size;
    return {p.width / 2, p.height - bounds().size.height / 2};
}

// Half a height below the parent's edge, so the view's top just touches it: 768 + 42.5 = 810.5.
gfx::Point PageProgressView::hiddenCenter() const {
    auto parent = parentView_.lock();
    if (!parent) return center();
    const gfx::Size p = parent->bounds().size;
    return {p.width / 2, p.height + bounds().size.height / 2};
}

void PageProgressView::setTemplateTypeArray(const base::Value& types) {
    templateTypeArray_ = types.copy();
    createBkProgressColorBar();
}

void PageProgressView::createBkProgressColorBar() {
    if (baseContainer_) baseContainer_->removeFromSuperview();
    pageTypeColorViewArray_.clear();
    // The bar is one thumb width shorter than the slider, half of it at each end once centred. A
    // slider 1004 wide with a thumb of 44 leaves 960, so 40 pages get strips of 24 and the fourth
    // starts at x = 72.
    const double width = slider_->bounds().size.width - thumbWidth_;
    baseContainer_ = ui::View::create({0, 0, width, kColorBarHeight});
    baseContainer_->setBackgroundColor(gfx::Color::clear());
    baseContainer_->setUserInteractionEnabled(false);
    const auto& entries = templateTypeArray_.items();
    if (!entries.empty()) {
        const float stripWidth = static_cast<float>(width / static_cast<double>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto strip = ui::View::create(
                {stripWidth * static_cast<double>(i), 0, stripWidth, kColorBarHeight});
            std::optional<gfx::Color> color;
            if (getExamIndicatorColor_) color = getExamIndicatorColor_(entries[i]);
            // The kind colour wins over the exam colour when an engine sets both.
            if (getIndicatorColor_) color = getIndicatorColor_(entries[i].longLongValue());
            strip->setBackgroundColor(color.value_or(gfx::Color::clear()));
            baseContainer_->addSubview(strip);
            pageTypeColorViewArray_.push_back(strip);
        }
    }
    baseContainer_->setCenter({bounds().size.width / 2, bounds().size.height / 2});
    // Index 0 puts the bar behind the slider, so the thumb is drawn over it.
    insertSubview_atIndex(baseContainer_, 0);
}

void PageProgressView::setMinValue_maxValue_currentValue(float minValue, float maxValue,
                                                         float currentValue) {
    if (minValue < maxValue) {
        slider_->setMinimumValue(minValue);
        slider_->setMaximumValue(maxValue);
        slider_->setValue(currentValue);
        // Comes after all three setters, because the label reads the value and the maximum back
        // from the slider.
        updatePageLabel();
        return;
    }
    // A single page (or an empty range): the thumb rests on page 1 of 1.
    slider_->setMaximumValue(1);
    slider_->setMinimumValue(1);
    // The arguments are ignored here, and letting go of the thumb then asks for index 0.
    slider_->setValue(1);
    popoverLabel_->setText("1/1");
    placePopover();
}

void PageProgressView::updatePageLabel() {
    popoverLabel_->setText(page_progress_view::pageText(slider_->value(), slider_->maximumValue()));
    placePopover();
}

void PageProgressView::changeToPage() {
    if (gotoPage_) gotoPage_(static_cast<std::int32_t>(std::lround(slider_->value())) - 1);
}

std::string PageProgressView::popoverText() const {
    return popoverLabel_->text();
}

// The thumb's rectangle is in slider coordinates and the bubble is the slider's sibling, hence the
// conversion. The bubble is centred over the thumb with a gap of 4: a thumb at x = 100, y = 23 and
// 44 wide puts it at x = 86, y = -15, so it may stand out above this view's top edge.
void PageProgressView::placePopover() {
    const gfx::Rect sliderBounds = slider_->bounds();
    const gfx::Rect thumb = slider_->thumbRectForBounds_trackRect_value(
        sliderBounds, slider_->trackRectForBounds(sliderBounds), slider_->value());
    const gfx::Rect inSelf = slider_->convertRect_toView(thumb, this);
    const gfx::Size size = page_progress_view::kPopoverSize;
    popover_->setFrame({inSelf.origin.x + inSelf.size.width / 2 - size.width / 2,
                        inSelf.origin.y - page_progress_view::kPopoverGap - size.height, size.width,
                        size.height});
}

void PageProgressView::show() {
    auto parent = parentView_.lock();
    if (!parent) return;
    auto self = sharedAs<PageProgressView>();
    parent->addSubview(self);
    parent->bringSubviewToFront(self);
    // The slide may outlive the view, so the completion holds it weakly; a slide that reports
    // itself unfinished brings up no bubble.
    std::weak_ptr<PageProgressView> weakSelf = self;
    ui::View::animate(
        kSlideSeconds, [&] { setCenter(shownCenter()); },
        [weakSelf](bool finished) {
            auto view = weakSelf.lock();
            if (view && finished) view->showPopover();
        });
}

// The view stays a subview of its parent, only moved out below the edge; the bubble fades even
// when the parent is gone.
void PageProgressView::hide() {
    hidePopover();
    if (!parentView_.lock()) return;
    ui::View::animate(kSlideSeconds, [&] { setCenter(hiddenCenter()); });
}

void PageProgressView::showPopover() {
    placePopover();
    ui::View::animate(page_progress_view::kPopoverSeconds, [&] { popover_->setAlpha(1); });
}

void PageProgressView::hidePopover() {
    ui::View::animate(page_progress_view::kPopoverSeconds, [&] { popover_->setAlpha(0); });
}

void PageProgressView::showColorIndicator() {
    if (baseContainer_) baseContainer_->setHidden(false);
}

void PageProgressView::hideColorIndicator() {
    if (baseContainer_) baseContainer_->setHidden(true);
}
