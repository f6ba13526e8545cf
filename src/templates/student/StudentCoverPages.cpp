/*
 * Builds three kinds of page that show text or pictures and then wait for a swipe. Each create
 * hands the view a copy of its record, and createCustomView reads the texts from it after the base
 * class has done its own set-up. The title page has two forms, chosen by a key in the record, and
 * the picture form finishes its show only when the page transition ends. The two covers stack a
 * title over a smaller line: one centres them as a block, the other hangs them from a fixed top
 * distance per device.
 */
#include "src/templates/student/StudentCoverPages.h"

#include <algorithm>

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/GestureManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// ---- StudentTitlePageView ----

std::shared_ptr<StudentTitlePageView> StudentTitlePageView::create(const gfx::Rect& frame,
                                                                   const base::Value& info) {
    return ui::View::make<StudentTitlePageView>(frame, info.copy());
}

void StudentTitlePageView::createCustomView() {
    StudentBaseTemplateView::createCustomView();
    setCourseType(1);
    // The presence of the "StudentTitleViewType" key decides, whatever its value; the value only
    // chooses between the two sets of pictures.
    if (isForWordLearning())
        createWordLearningTitle();
    else
        createCommonContent();
    GestureManager::addSwipeGesture(sharedAs<ui::View>());
}

void StudentTitlePageView::createCommonContent() {
    const bool pad = DeviceTools::isPad();
    double width = 300;
    if (pad)
        width = 582;
    else if (DeviceTools::is5p5InchPhone())
        width = 302.5;
    else if (DeviceTools::is4p7InchPhone())
        width = 351.9;
    // The width makes the text wrap, while a height of 100000 is in practice no limit, so the
    // label grows as tall as a long title needs.
    titleLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        info_.get("title").stringValue(), {width, 100000}, gfx::Color::fromRGB255(49, 49, 49),
        gfx::Font("HelveticaNeue-Light", pad ? 48 : 24));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(titleLabel_, sharedAs<ui::View>(),
                                                            pad ? 288 : 198);
}

void StudentTitlePageView::createWordLearningTitle() {
    const bool pad = DeviceTools::isPad();
    // Value 0 picks the first-learning pictures and every other value the learn-again ones. On an
    // iPad, 0 gives "student_first_learn_words-ipad.png" for the title and
    // "student_first_learn_words_image-ipad.png" for the explanation.
    const bool first = info_.get("StudentTitleViewType").longLongValue() == 0;
    const std::string suffix = pad ? "-ipad.png" : "-iphone.png";
    const std::string title = first ? "student_first_learn_words" : "student_learn_again";
    titleView_ = PLEUICreator::createImageViewFromImagename_use2X(title + suffix, true);
    explanationView_ =
        PLEUICreator::createImageViewFromImagename_use2X(title + "_image" + suffix, true);
    const bool small = DeviceTools::is4InchPhone();
    auto self = sharedAs<ui::View>();
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(titleView_, self,
                                                            pad     ? 131
                                                            : small ? 61
                                                                    : 53);
    // Distance from the bottom edge, by device and then by picture: the first-learning picture
    // gets 53 on a 4-inch phone and 30 on other phones, the learn-again one 46 and 25.
    const double bottom = pad ? (first ? 96 : 94) : small ? (first ? 53 : 46) : (first ? 30 : 25);
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(explanationView_, self,
                                                               static_cast<float>(bottom));
    // Kept out of sight during the page transition; whenPageTransitionFinished reveals it.
    if (explanationView_) explanationView_->setHidden(true);
}

void StudentTitlePageView::whenPageTransitionFinished() {
    StudentBaseTemplateView::whenPageTransitionFinished();
    // The plain title form has no explanation picture, and a picture that could not be made is
    // null.
    if (!isForWordLearning() || !explanationView_) return;
    // Shown before the pulse starts, since an animation on a hidden view would not be seen.
    explanationView_->setHidden(false);
    PelinorAnimator::pulse(explanationView_);
}

// ---- StudentExamQuestionGroupCoverTemplate ----

std::shared_ptr<StudentExamQuestionGroupCoverTemplate>
StudentExamQuestionGroupCoverTemplate::create(const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentExamQuestionGroupCoverTemplate>(frame, info.copy());
}

void StudentExamQuestionGroupCoverTemplate::createCustomView() {
    StudentBaseTemplateView::createCustomView();
    // This setting lives in the run and not in the page, so it lasts beyond this method.
    courseRun().setShowSubTestIndex(false);
    const bool pad = DeviceTools::isPad();
    auto title = PLEUICreator::createLabel_color_font(info_.get("title").stringValue(),
                                                      gfx::Color::darkGray(),
                                                      gfx::Font::systemFont(pad ? 60 : 36));
    std::string countText = kCountFormat;
    // A count of 5 gives "共5道题". The format has to contain "%@": without it find returns npos and
    // replace throws.
    countText.replace(countText.find("%@"), 2, info_.get("itemCount").stringValue());
    auto count = PLEUICreator::createLabel_color_font(countText, gfx::Color::lightGray(),
                                                      gfx::Font::systemFont(24));
    const double width = bounds().width();
    // The 25 is the gap between the two labels and must match the span used to place the count
    // below.
    const double height = title->bounds().height() + count->bounds().height() + 25;
    container_ = ui::View::create({0, 0, width, height});
    container_->setBackgroundColor(gfx::Color::clear());
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(title, container_, 0);
    PositionTools::placeView_belowTheView_span(count, title, 25);
    // Taking off 44 before halving sets the block 22 above the true centre: on a page 600 high, a
    // block of 136 starts at (600 - 136 - 44) / 2 = 210 instead of 232.
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(
        container_, sharedAs<ui::View>(),
        static_cast<float>((bounds().height() - height - 44) / 2));
    GestureManager::addSwipeLeftGesture(sharedAs<ui::View>());
}

// ---- ListeningGroupCoverView ----

ListeningGroupCoverView::Metrics ListeningGroupCoverView::metrics() {
    if (DeviceTools::isPad()) return {56, 326, 24, 56};
    if (DeviceTools::is3p5InchPhone()) return {28, 120, 16, 28};
    if (DeviceTools::is5p5InchPhone()) return {27, 230, 24, 28};
    // The default values of the last line times 1.173, for example 163 × 1.173 = 191.199.
    if (DeviceTools::is4p7InchPhone()) return {32.844, 191.199, 18.768, 32.844};
    return {28, 163, 16, 28};
}

std::shared_ptr<ListeningGroupCoverView> ListeningGroupCoverView::create(const gfx::Rect& frame,
                                                                         const base::Value& info) {
    return ui::View::make<ListeningGroupCoverView>(frame, info.copy());
}

void ListeningGroupCoverView::createCustomView() {
    StudentBaseTemplateView::createCustomView();
    const Metrics m = metrics();
    const std::string title = info_.get("title").stringValue();
    // Counts the lines written into the title, one more than its line breaks, so an empty title
    // still counts as one line.
    const double lines = static_cast<double>(std::count(title.begin(), title.end(), '\n') + 1);
    const double width = bounds().width() - 20 * scale_;
    // Each written line gets twice the font size in height: two lines at size 28 make a label 112
    // high.
    titleLabel_ = ui::Label::create({0, 0, width, m.titleSize * lines * 2});
    titleLabel_->setText(title);
    titleLabel_->setTextColor(gfx::Color::black());
    titleLabel_->setFont(
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Regular"), m.titleSize));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);
    // Adding half the height puts the label's upper edge at titleTop: with a top of 163 and a
    // height of 112 the centre is at 219.
    titleLabel_->setCenter({bounds().width() / 2, m.titleTop + titleLabel_->bounds().height() / 2});

    summaryLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        info_.get("summary").stringValue(), {bounds().width() - 72 * scale_, 100000},
        gfx::Color::fromRGB255(166, 170, 169),
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), m.summarySize));
    summaryLabel_->setNumberOfLines(0);
    summaryLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(summaryLabel_);
    // Reads the title's frame, so the title must already be in its final place. With the default
    // metrics and two title lines the summary starts at 163 + 112 + 28 = 303.
    const double top = titleLabel_->frame().origin.y + titleLabel_->bounds().height() + m.gap;
    summaryLabel_->setCenter({bounds().width() / 2, top + summaryLabel_->bounds().height() / 2});
    GestureManager::addSwipeLeftGesture(sharedAs<ui::View>());
}
