/*
 * Shows a paged introduction over a given view and fades it out at the end. initContent fills the
 * page list and has to run before showGuide, which otherwise takes the path of an empty guide. For
 * each page createGuideView first has workOutLayout set the shared font, offset and scale members,
 * then builds the page from them. Both kinds of guide end in didOverPageEdge, which removes the
 * view and runs the end block.
 */
#include "src/shell/CommonGuideManager.h"

#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/View.h"

// The order here is the page order, since showGuide uses the index as the page number. Each entry
// gives title, subtitle, tablet picture and phone picture, in that order.
void CommonGuideManager::initContent() {
    guideInfos_ = {
        {"皮林诺智能课程体系", "改变的是整个英语教学", "ipad-course_system_guide.jpg",
         "iphone-course_system_guide.jpg"},
        {"老师点开APP上课", "全新课程让课堂精彩无比", "ipad-APP_class_guide.jpg",
         "iphone-APP_class_guide.jpg"},
        {"快乐自主学习", "初中生能学会高考难度内容", "ipad-self_study_guide.jpg",
         "iphone-self_study_guide.jpg"},
        {"课程全免费", "从小学到托福 完全永久免费", "ipad-course_free_guide.jpg",
         "iphone-course_free_guide.jpg"},
        {"是时候改变了", "北京绝大多数重点学校都在用", "ipad-time_to_change_guide.jpg",
         "iphone-time_to_change_guide.jpg"},
    };
}

void CommonGuideManager::showGuide(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // Kept because createGuideView gives each page this same frame; it must be set before the
    // first page is built.
    frame_ = view->frame();
    if (guideInfos_.empty()) {
        // Nothing to page through: the guide is over at once, on the next turn of the loop so
        // the caller can still set its end block.
        emptyGuide_ = ui::View::create(view->bounds());
        // This view gives didOverPageEdge something to fade, so an empty guide ends the same way
        // as a full one.
        view->addSubview(emptyGuide_);
        // The weak capture doesn't prolong the manager's life; if it is gone by the next turn, the
        // posted call does nothing.
        base::RunLoop::main().post([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->didOverPageEdge();
        });
        return;
    }
    if (!scrollView_) {
        // One entry per guide page, so the page control's count follows guideInfos_.
        base::Value pages = base::Value::array();
        for (const GuideInfo& info : guideInfos_) pages.append(base::Value(info.title));
        scrollView_ = PLEUIScrollViewWithPageControl::create(frame_, pages, 0, 20);
        scrollView_->setBackgroundColor(gfx::Color::white());
    }
    // This span is read back below as the offset of the whole scroll view, so changing it moves
    // that view as well.
    scrollView_->setControlInnerSpanY(DeviceTools::is3p5InchPhone() ? -2 : -10);
    scrollView_->scrollView()->setShowsHorizontalScrollIndicator(false);
    // shared_from_this needs a manager that is already owned by a shared_ptr.
    scrollView_->setDelegate(
        std::static_pointer_cast<PLEUIScrollViewWithPageControlDelegate>(shared_from_this()));
    guideViews_.clear();
    for (std::size_t i = 0; i < guideInfos_.size(); ++i) {
        auto page = createGuideView(guideInfos_[i]);
        scrollView_->addSubview_withIndex_offsetY(page, static_cast<int>(i), -10);
        guideViews_.push_back(page);
    }
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(
        scrollView_, view, static_cast<float>(scrollView_->controlInnerSpanY()));
}

// Runs anew for each page because on phones the scale depends on the width of that page's picture.
// On tablets info plays no part and the status bar's direction picks the values.
void CommonGuideManager::workOutLayout(const GuideInfo& info) {
    if (DeviceTools::isPad()) {
        titleFont_ = gfx::Font::systemFont(64);
        subtitleFont_ = gfx::Font::systemFont(48);
        if (DeviceTools::isStatusBarHorizontal()) {
            pictureOffsetY_ = 291;
            // The decimal points matter: integer division would give 0 and hide the picture. As
            // written, a picture 768 wide is shown 686 wide.
            pictureScale_ = 686.0 / 768.0;
            titleOffsetY_ = 75;
            titleSubtitleSpan_ = 22;
        } else {
            pictureOffsetY_ = 439.5;
            pictureScale_ = 1;
            titleOffsetY_ = 140;
            titleSubtitleSpan_ = 35;
        }
        return;
    }
    auto picture = gfx::Image::imageNamed(info.iphoneImageName);
    const double pictureWidth = picture ? picture->size().width : 0;
    // Without the picture there is nothing to fit to: lay the page out as for a picture as wide
    // as the screen.
    const double screenWidth = ui::Screen::mainScreen().bounds().width();
    // A picture 640 wide on a screen 320 wide gives r = 0.5; the last branch then puts the title
    // at 74.5 in size 22.75 and the picture at 214.5.
    const double r = pictureWidth > 0 ? screenWidth / pictureWidth : 1;
    pictureScale_ = r;
    if (DeviceTools::is3p5InchPhone()) {
        // On this short screen only the picture follows r; fonts and offsets are fixed.
        titleFont_ = gfx::Font::systemFont(26.5);
        subtitleFont_ = gfx::Font::systemFont(21);
        pictureOffsetY_ = 185;
        titleOffsetY_ = 69;
        titleSubtitleSpan_ = 9;
    } else {
        titleFont_ = gfx::Font::systemFont(45.5 * r);
        subtitleFont_ = gfx::Font::systemFont(37.5 * r);
        pictureOffsetY_ = 429 * r;
        titleOffsetY_ = 149 * r;
        titleSubtitleSpan_ = 30 * r;
    }
}

std::shared_ptr<ui::View> CommonGuideManager::createGuideView(const GuideInfo& info) {
    // Must come first: the fonts, offsets and scale used below are members that still hold the
    // previous page's values.
    workOutLayout(info);
    auto page = ui::View::create(frame_);
    auto title = PLEUICreator::createLabel_color_font(info.title, gfx::Color::black(), titleFont_);
    title->setTag(kTitleTag);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(title, page,
                                                            static_cast<float>(titleOffsetY_));
    auto subtitle = PLEUICreator::createLabel_color_font(
        info.subtitle, gfx::Color::fromRGB255(166, 170, 169), subtitleFont_);
    subtitle->setTag(kSubtitleTag);
    // Placed relative to the title, which therefore needs its own position first.
    PositionTools::placeView_belowTheView_span(subtitle, title,
                                               static_cast<float>(titleSubtitleSpan_));

    std::shared_ptr<ui::ImageView> picture;
    if (DeviceTools::isPad()) {
        const std::string path =
            base::Bundle::main().pathForResource(info.ipadImageName, {}, "images");
        picture = PLEUICreator::createImageViewFromImagePath_use2X(path, true);
    } else {
        picture = ui::ImageView::create(gfx::Image::imageNamed(info.iphoneImageName));
    }
    // An empty image view stands in for a picture that couldn't be made, so the steps below need
    // no null check; its zero size stays zero when scaled.
    if (!picture) picture = ui::ImageView::create(gfx::Rect{});
    gfx::Rect f = picture->frame();
    f.size = {f.size.width * pictureScale_, f.size.height * pictureScale_};
    // Scaled before it is placed, because centring depends on the final width.
    picture->setFrame(f);
    picture->setTag(kPictureTag);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(picture, page,
                                                            static_cast<float>(pictureOffsetY_));
    return page;
}

void CommonGuideManager::didOverPageEdge() {
    std::shared_ptr<ui::View> container = scrollView_;
    if (!container) container = emptyGuide_;
    // The members are released before the fade, while the local container keeps the view alive. A
    // showGuide during the fade thus builds a new scroll view.
    scrollView_.reset();
    emptyGuide_.reset();
    // Holds a copy of the end block, so the ending needs neither the manager nor an unchanged
    // didGuideEnded_ half a second later.
    auto finish = [block = didGuideEnded_] {
        if (block) block();
    };
    if (!container) return finish();
    ui::View::animate(
        0.5, [container] { container->setAlpha(0); },
        [container, finish](bool) {
            // Removed first, so the end block runs with the guide already out of the view tree.
            container->removeFromSuperview();
            finish();
        });
}
