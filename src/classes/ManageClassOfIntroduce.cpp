/*
 * Shows a teacher a four-step guide to setting up classes, as pages side by side in a scroll view.
 * The page dots, next button, step number and step text lie outside the scroll view and stay in
 * place while the pages move. The scroll offset is the one record of the current page: goNext just
 * moves it, and scrollViewDidScroll derives the page from it and updates the fixed views. The
 * guide closes through voerGuide, called by the last page's button or by the cancel button on the
 * first.
 */
#include "src/classes/ManageClassOfIntroduce.h"

#include <algorithm>
#include <cmath>

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"

namespace {

// Both parts are shown as they stand, so the number is text too. The first page's entry is empty
// because that page carries its own large title.
struct StepText {
    const char* index;
    const char* text;
};
// Step number and text under each page.
constexpr StepText kGuideStepTexts[ManageClassOfIntroduce::kPageCount] = {
    {"", ""},
    {"1", "把您的账号告诉学生们"},
    {"2", "学生在“找老师”中输入您的账号，搜索并申请加您为老师，就像申请加入QQ群一样"},
    {"3", "接受学生的申请，新建班级，然后拖动学生头像，加他们进班级"},
};

std::shared_ptr<ui::ImageView> guidePicture(const char* name, const gfx::Rect& frame) {
    auto view = PLEUICreator::createImageViewFromImagename_use2X(name, true);
    view->setFrame(frame);
    return view;
}

std::shared_ptr<ui::Label> guideLabel(const std::string& text, const gfx::Font& font,
                                      const gfx::Rect& frame, const gfx::Color& colour,
                                      gfx::TextAlignment alignment) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

// The account and avatar address are read first because steps 2 and 3 draw them. Sizes are taken
// from the bounds once, so the view needs its final size before this runs.
void ManageClassOfIntroduce::setUp() {
    ui::View::setUp();
    teacherAccount_ = CommonInfoPersistenceManager::getSavedUsername();
    avatarUrl_ = CommonInfoPersistenceManager::getFigureUrl();
    setBackgroundColor(gfx::Color::white());
    const gfx::Rect b = bounds();
    introScrollView_ = ui::ScrollView::create(gfx::Rect{0, 0, b.width(), b.height()});
    introScrollView_->setPagingEnabled(true);
    introScrollView_->setBounces(false);
    introScrollView_->setShowsHorizontalScrollIndicator(false);
    introScrollView_->setContentSize(gfx::Size{b.width() * kPageCount, b.height()});
    introScrollView_->setDelegate(
        std::static_pointer_cast<ui::ScrollViewDelegate>(sharedAs<ManageClassOfIntroduce>()));
    addSubview(introScrollView_);
    PositionTools::placeView_atTheCenterOfTheView(introScrollView_, sharedAs<ui::View>());

    introPageControl_ = ui::PageControl::create(gfx::Rect{0, 0, 150, 50});
    introPageControl_->setNumberOfPages(kPageCount);
    introPageControl_->setUserInteractionEnabled(false);
    introPageControl_->setPageIndicatorTintColor(gfx::Color::fromRGB255(200, 200, 200));
    introPageControl_->setCurrentPageIndicatorTintColor(gfx::Color::fromRGB255(240, 184, 0));
    addSubview(introPageControl_);
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(introPageControl_,
                                                               sharedAs<ui::View>(), 0);

    // The guide owns the button and the button owns this block; a strong pointer here would close
    // a cycle and keep the guide alive after its removal.
    std::weak_ptr<ManageClassOfIntroduce> weak = sharedAs<ManageClassOfIntroduce>();
    nextButt_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        "ManageClassNext-bg.png", "ManageClassNext-bg.png",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->goNext();
        },
        true);
    addSubview(nextButt_);
    PositionTools::placeView_atTheRightMiddleOfTheView_offset(nextButt_, sharedAs<ui::View>(), 48);

    // Starts empty like the text label beside it: the first page has no texts, so nothing needs
    // filling in before the first scroll.
    indexLable_ = guideLabel("", gfx::Font("HelveticaNeue-Thin", 96), gfx::Rect{90, 102, 60, 90},
                             gfx::Color::black(), gfx::TextAlignment::Left);
    // A wide digit of a fallback font is cut rather than turned into an ellipsis.
    indexLable_->setLineBreakMode(gfx::LineBreakMode::Clip);
    addSubview(indexLable_);
    introLable_ = guideLabel("", gfx::Font("Heiti SC", 24), gfx::Rect{156, 122, 680, 80},
                             gfx::Color::fromWhite(0.4), gfx::TextAlignment::Left);
    introLable_->setNumberOfLines(0);
    introLable_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    addSubview(introLable_);

    // The order of these four calls is the order of the pages, and has to match kGuideStepTexts.
    createStep1();
    createStep2();
    createStep3();
    createStep4();
    // The two labels were added after the button, so it is raised to stay above them.
    bringSubviewToFront(nextButt_);
}

// Places the page by the number of steps made so far, read before the new one is stored. With a
// width of 1000 the pages start at 0, 1000, 2000 and 3000.
std::shared_ptr<ui::View> ManageClassOfIntroduce::newStep() {
    const gfx::Rect b = bounds();
    auto step = ui::View::create(gfx::Rect{b.width() * static_cast<double>(stepViewArray_.size()),
                                           0, b.width(), b.height()});
    introScrollView_->addSubview(step);
    stepViewArray_.push_back(step);
    return step;
}

void ManageClassOfIntroduce::createStep1() {
    auto step = newStep();
    auto title = guideLabel("如何创建我的班级", gfx::Font("Heiti SC", 72), gfx::Rect{0, 0, 600, 70},
                            gfx::Color::black(), gfx::TextAlignment::Center);
    step->addSubview(title);
    PositionTools::placeView_atTheCenterOfTheView(title, step);
    // On a first showing no cancel button is made, so the guide has to be paged through to the
    // button on its last step.
    if (FirstTimeGuideManager::isFirstTimeByKey(kFirstTimeKey)) return;
    std::weak_ptr<ManageClassOfIntroduce> weak = sharedAs<ManageClassOfIntroduce>();
    cancelButton_ = ui::Button::create(gfx::Rect{20, 20, 40, 25});
    cancelButton_->setTitle_forState("取消", ui::ControlState::Normal);
    cancelButton_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    cancelButton_->titleLabel()->setFont(gfx::Font::systemFont(17));
    cancelButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->voerGuide();
        },
        ui::ControlEvent::TouchUpInside);
    step->addSubview(cancelButton_);
}

void ManageClassOfIntroduce::createStep2() {
    auto step = newStep();
    auto pad = guidePicture("ManageClassIntroPad-bg.png", gfx::Rect{96, 270, 552, 384});
    step->addSubview(pad);
    auto account =
        guideLabel(teacherAccount_.value_or(""), gfx::Font("HelveticaNeue-Thin", 36),
                   gfx::Rect{0, 0, 300, 60}, gfx::Color::black(), gfx::TextAlignment::Center);
    step->addSubview(account);
    // Both views are children of the step, so the centre carries over directly: (96 + 276, 270 +
    // 192) = (372, 462).
    account->setCenter(pad->center());
}

void ManageClassOfIntroduce::createStep3() {
    auto step = newStep();
    // The row is evenly spaced: this picture ends at 300, the small one spans 322 to 372 and the
    // next starts at 394, leaving gaps of 22.
    step->addSubview(guidePicture("ManageClassFindTeacher-bg1.png", gfx::Rect{94, 274, 206, 416}));
    step->addSubview(guidePicture("ManageClassNext2-bg.png", gfx::Rect{322, 450, 50, 50}));
    step->addSubview(guidePicture("ManageClassFindTeacher-bg2.png", gfx::Rect{394, 274, 206, 416}));
    const std::string account = teacherAccount_.value_or("");
    step->addSubview(guideLabel(account, gfx::Font("Heiti SC", 9), gfx::Rect{442, 386, 120, 30},
                                gfx::Color::black(), gfx::TextAlignment::Left));
    step->addSubview(guideLabel(account, gfx::Font("Heiti SC", 9), gfx::Rect{462, 432, 120, 30},
                                gfx::Color::fromRGB255(128, 128, 128), gfx::TextAlignment::Left));
    auto avatar = ui::ImageView::create(gfx::Rect{430, 434, 25, 25});
    // Half of the side of 25, which together with the clipping makes the picture a circle.
    avatar->layerRef().setCornerRadius(12.5);
    avatar->setClipsToBounds(true);
    gfx::ImagePtr placeholder;
    if (const auto path =
            PathTools::getUpdatableResourcePathBySubpath(std::string("figure/default.png")))
        placeholder = gfx::Image::fromFile(*path);
    UIImageView_WebCache::setImageWithURL_placeholderImage(avatar, avatarUrl_.value_or(""),
                                                           placeholder);
    step->addSubview(avatar);
}

void ManageClassOfIntroduce::createStep4() {
    auto step = newStep();
    step->addSubview(guidePicture("ManageClassNewApply-bg.png", gfx::Rect{96, 284, 574, 406}));
    std::weak_ptr<ManageClassOfIntroduce> weak = sharedAs<ManageClassOfIntroduce>();
    auto done = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        "ManageClassYesISee-bg.png", "ManageClassYesISee-bg.png",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->voerGuide();
        },
        true);
    // A fixed place ending at x 964 and y 702; a smaller guide view would not show the whole
    // button.
    done->setFrame(gfx::Rect{868, 652, 96, 50});
    done->setAccessibilityLabel("我知道了");
    step->addSubview(done);
}

// Rounds down to the page at the left edge and turns to the one after: with a width of 1000,
// offsets 1000 and 1400 both lead to 2000. There is no upper limit here; scrollViewDidScroll hides
// the button on the last page instead.
void ManageClassOfIntroduce::goNext() {
    const double width = introScrollView_->bounds().width();
    if (width <= 0) return;
    const double page = std::floor(introScrollView_->contentOffset().x / width);
    auto scroll = introScrollView_;
    ui::View::animate(kTurnSeconds, [scroll, page, width] {
        scroll->setContentOffset(gfx::Point{(page + 1) * width, 0});
    });
}

// Both callers hold a strong pointer from weak.lock() during this call, so the guide is not
// destroyed in the middle of it even if its parent held the last other one.
void ManageClassOfIntroduce::voerGuide() {
    removeFromSuperview();
}

// Rounding down means a forward swipe changes the texts when the new page has fully arrived, a
// backward one as soon as it starts: with a width of 1000, offset 1999 is page 1 and 2000 is page
// 2.
void ManageClassOfIntroduce::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double width = scrollView.bounds().width();
    int page = width > 0 ? static_cast<int>(std::floor(scrollView.contentOffset().x / width)) : 0;
    // Keeps the index inside kGuideStepTexts: an offset of -10 rounds down to page -1 and becomes
    // 0.
    page = std::clamp(page, 0, kPageCount - 1);
    introPageControl_->setCurrentPage(page);
    nextButt_->setHidden(page == kPageCount - 1);
    indexLable_->setText(kGuideStepTexts[page].index);
    introLable_->setText(kGuideStepTexts[page].text);
}
