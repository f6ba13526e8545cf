/*
 * Builds a static page of two centred grey texts and a button at the bottom right, placed from a
 * table of sizes per device class. The page is laid out once, in setUp, from the bounds it has
 * then. Swipe recognizers are attached after construction, in create, so a page made another way
 * has only its button. Both ways of turning post the same page-swiped notification, but the
 * button's post also names the page and carries the stored manager type. After a button turn the
 * page ignores touches until a delayed task finds it still in a parent.
 */
#include "src/pages/DefaultTemplateView.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/pages/GestureManager.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace default_template_view {

constexpr const char* kTitle = "建议您升级";
constexpr const char* kText =
    "此页为全新课程模版。若您用的皮林诺不是最新版，您将无法使用此页。建议您升级^_^ "
    "若您已升级到最新版，可忽略此页。";
constexpr const char* kNextImage = "student_bottom_next_page_button.png";

// Sizes and distances for one device class, in points. The fields are filled by position in
// metrics(), so their order must match the rows there.
struct Metrics {
    double titleSize;
    double textSize;
    double textWidth;
    double titleTop;  // student edition; the teacher edition sits 44 points higher
    double textTop;
    double buttonRight;
    double buttonBottom;
};

Metrics metrics() {
    using S = DeviceTools::SizeClass;
    switch (DeviceTools::currentSizeClass()) {
        case S::Tablet:
            return {28, 18, 524, 348, 404, 25, 20};
        case S::Phone5p5:
            return {31, 19.41, 463.58844, 150, 200, 16.5, 13};
        case S::Phone4p7:
            return {28, 17.5, 420, 135, 180, 15, 11.5};
        case S::Phone4:
        case S::Phone3p5:
            return {24, 15, 233.722, 90, 128, 13, 10};
    }
    // Reached for a size class without a case above; it repeats the tablet's values.
    return {28, 18, 524, 348, 404, 25, 20};
}

}  // namespace default_template_view

std::shared_ptr<DefaultTemplateView> DefaultTemplateView::create(const gfx::Rect& frame) {
    auto view = ui::View::make<DefaultTemplateView>(frame);
    // Swipes turn this page like any other.
    GestureManager::addSwipeGesture(view);
    return view;
}

DefaultTemplateView::~DefaultTemplateView() {
    // The delayed task in nextBtnTouched is posted with this as its owner, so it is dropped here
    // along with the page.
    base::RunLoop::main().cancelAll(this);
}

void DefaultTemplateView::setUp() {
    ui::View::setUp();
    setBackgroundColor(gfx::Color::white());
    initView();
    addButton();
}

namespace {
constexpr double kTextMargin = 20;
}  // namespace

void DefaultTemplateView::initView() {
    const auto m = default_template_view::metrics();
    const gfx::Color grey = {0.6, 0.6, 0.6, 1};
    const std::string fontName = PLECommonTools::getPingFangFontNameByName("PingFangSC-Light");
    // Only the teacher edition on a tablet is raised: its title starts at 348 - 44 = 304 and its
    // text at 404 - 44 = 360.
    const double raise = PLECommonTools::isTeacherVersion() && DeviceTools::isPad() ? 44 : 0;
    const double width = bounds().size.width;

    titleLabel_ = PLEUICreator::createLabel_color_font(default_template_view::kTitle, grey,
                                                       gfx::Font(fontName, m.titleSize));
    gfx::Rect frame = titleLabel_->frame();
    // The label already has its size from the creator, so half of the leftover width centres it.
    frame.origin = {(width - frame.size.width) / 2, m.titleTop - raise};
    titleLabel_->setFrame(frame);
    addSubview(titleLabel_);

    // A page narrower than the text's width (a phone held upright) wraps the text inside it.
    const double textWidth = std::min(m.textWidth, width - 2 * kTextMargin);
    textLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        default_template_view::kText, {textWidth, 1000}, grey, gfx::Font(fontName, m.textSize));
    frame = textLabel_->frame();
    frame.origin = {(width - frame.size.width) / 2, m.textTop - raise};
    textLabel_->setFrame(frame);
    addSubview(textLabel_);
}

void DefaultTemplateView::addButton() {
    std::weak_ptr<DefaultTemplateView> weakSelf = sharedAs<DefaultTemplateView>();
    nextButton_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        default_template_view::kNextImage, default_template_view::kNextImage,
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->nextBtnTouched();
        },
        true);
    const auto m = default_template_view::metrics();
    gfx::Rect frame = nextButton_->frame();
    // Measured back from the bottom right corner: on a 1024 by 768 tablet page the button's right
    // edge is at 999 and its bottom edge at 748.
    frame.origin = {bounds().size.width - m.buttonRight - frame.size.width,
                    bounds().size.height - m.buttonBottom - frame.size.height};
    nextButton_->setFrame(frame);
    nextButton_->setAccessibilityLabel("下一页");
    addSubview(nextButton_);
}

void DefaultTemplateView::nextBtnTouched() {
    // The method is public and can be called without a touch, so the lock is checked here too.
    if (!userInteractionEnabled()) return;
    // Keeps the page alive through the post, whose handlers may release it; the lines after the
    // post still use it.
    auto self = sharedAs<DefaultTemplateView>();
    // Direction 0 is forward, the same value a left swipe sends from GestureManager.
    base::NotificationCenter::defaultCenter().post(
        notify::kDidPageSwiped, base::Value(std::static_pointer_cast<base::Object>(self)),
        base::Value::dictionary(
            {{"SwipeDirectionKey", 0}, {"TestViewManagerTypeKey", testViewManagerType_}}));
    setUserInteractionEnabled(false);
    // A turn that went ahead has taken this page out of its parent by now; one that was refused
    // left it in place, and it must not stay dead.
    std::weak_ptr<DefaultTemplateView> weakSelf = self;
    base::RunLoop::main().postDelayed(
        kTurnSettleSeconds,
        [weakSelf] {
            auto page = weakSelf.lock();
            if (page && page->superview()) page->setUserInteractionEnabled(true);
        },
        this);
}
