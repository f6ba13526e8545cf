/*
 * Builds a listening exercise page from one record: sound, picture grid, question, article and
 * class chart. A helper made from the record supplies the player, the grid and the text views,
 * while a table by device class supplies the sizes. The parts are built from the top down, because
 * each text is placed against the view above it. A tapped picture goes to the exercise base's
 * answer(), and customRespondToResult then brings the chart up to date. The callbacks hold the
 * page weakly, so a call that comes after the page is gone does nothing.
 */
#include "src/templates/teacher/TeacherSelectImageByListenArticleTemplate.h"

#include <algorithm>

#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/SelectImageByListenArticleTemplateHelper.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace {

constexpr const char* kInfoButtonImage = "yellow_additionalInfoButton.png";
constexpr const char* kArticleButtonImage = "comprehensiveExplanation_artical.png";
// The grid may reach this close to the page's bottom edge.
constexpr double kGridBottomMargin = 38;
const gfx::Color kFootnoteButtonColour = gfx::Color::fromRGB255(240, 184, 0);

}  // namespace

TeacherSelectImageByListenArticleTemplate::Layout
TeacherSelectImageByListenArticleTemplate::layoutForDevice() {
    // Three pictures of 264 take 792 of the 894 wide grid and leave 102 for the spaces. The
    // player's x offset and the grid's left edge are both 60 here, so they have to change together
    // to keep a common edge.
    if (DeviceTools::isPad()) return {894, 60, 146, 80, {60, 50}, {264, 202}, 15, 100};
    // The two larger phones use the 4-inch row times a fixed factor, 1.294 here and 1.173 for the
    // 4.7-inch phone: the picture width 140 becomes 181.16 and 164.22. A change to the 4-inch row
    // has to be carried into both by hand.
    if (DeviceTools::is5p5InchPhone())
        return {665.255752,        34.938, 64.7, 103.52, {29.837052, 29.837052},
                {181.16, 138.458}, 6.47,   64.7};
    if (DeviceTools::is4p7InchPhone())
        return {603.048684,        31.671, 58.65, 93.84, {27.047034, 27.047034},
                {164.22, 125.511}, 5.865,  58.65};
    if (DeviceTools::is4InchPhone())
        return {514.108, 27, 50, 80, {23.058, 23.058}, {140, 107}, 5, 50};
    // The remaining devices keep the 4-inch values except for a narrower grid and smaller
    // pictures: three of 120 take 360 of 424, where three of 140 would take 420 and leave almost
    // no space between them.
    return {424, 27, 50, 80, {23.058, 23.058}, {120, 92}, 5, 50};
}

std::shared_ptr<TeacherSelectImageByListenArticleTemplate>
TeacherSelectImageByListenArticleTemplate::create(const gfx::Rect& frame,
                                                  const base::Value& record) {
    return ui::View::make<TeacherSelectImageByListenArticleTemplate>(frame, record);
}

TeacherSelectImageByListenArticleTemplate::~TeacherSelectImageByListenArticleTemplate() {
    // The listening sound never outlives its page.
    if (audioPlayer_) audioPlayer_->stop();
}

void TeacherSelectImageByListenArticleTemplate::initVariables() {
    // The page's right answers are those of the last question item; a top-level "right" of the
    // record, read by the base's step, would still take their place.
    const base::Value list = info_.get("list");
    // With no list, an empty list or a "right" that is not an array, originalRightAnswerArray_
    // keeps the value it had.
    if (list.isArray() && !list.empty()) {
        const base::Value right = list.at(list.count() - 1).get("right");
        if (right.isArray()) originalRightAnswerArray_ = right;
    }
    TeacherTestBaseTemplateView::initVariables();
    // The create steps take their sizes from layout_, which is all zeros until this line, so it
    // must be filled before createCustomView runs.
    layout_ = layoutForDevice();
}

void TeacherSelectImageByListenArticleTemplate::createBackground() {
    setBackgroundColor(gfx::Color::white());
}

std::string TeacherSelectImageByListenArticleTemplate::getAdditionalInfoButtonImageName() {
    return kInfoButtonImage;
}

// The offset comes to 90 + 90 + 15 = 195: the chart covers the strip from 90 to 180 from the right
// edge and 15 stay free beside it. The height is the manager's own value handed back unchanged.
void TeacherSelectImageByListenArticleTemplate::createCustomView() {
    // The chart takes the bottom-right corner, so the page's function buttons line up to its
    // left instead of under it: a button over the chart would take the taps meant for it.
    courseFunctionButtonManager_->setOffsetFromRight(
        {kChartOffsetRight + kChartWidth + kChartGap,
         courseFunctionButtonManager_->offsetFromRight().height});
    TeacherTestBaseTemplateView::createCustomView();
    isShowArticle_ = false;
    // The steps below use helper_ without testing it, so it has to exist first. The grid must come
    // before both texts, which are placed against scrollView_, and the question before the
    // article, which hangs under the question when there is one.
    helper_ = SelectImageByListenArticleTemplateHelper::initWithInfo(info_);
    createAudioPlayer();
    createScrollView();
    createQuestionTextView();
    createAriticleTextView();
    showExamStatistic();
    createArticleButton();
    createAnnotationButton();
}

void TeacherSelectImageByListenArticleTemplate::createAudioPlayer() {
    // The frame gives only the size; the placing call below sets the position. The helper may
    // return no player, and the page then goes on without one.
    audioPlayer_ = helper_->createAudioPlayerWithFrame(
        {0, 0, layout_.scrollViewWidth, layout_.audioPlayerHeight});
    if (!audioPlayer_) return;
    PositionTools::placeView_atTheLeftTopOfTheView_offset(
        audioPlayer_, sharedAs<ui::View>(),
        {layout_.audioPlayerOffset.x, layout_.audioPlayerOffset.y});
}

void TeacherSelectImageByListenArticleTemplate::createScrollView() {
    // The page owns the grid and the grid's buttons hold this action, so a strong pointer here
    // would form a cycle and the destructor, which stops the sound, would not run.
    std::weak_ptr<TeacherSelectImageByListenArticleTemplate> weak =
        sharedAs<TeacherSelectImageByListenArticleTemplate>();
    // The grid goes in with height 0, together with the number of pictures to show at once and the
    // lowest edge allowed. Six pictures at three to a row are two rows, which on a tablet need 2 *
    // 202 + 15 = 419.
    scrollView_ =
        helper_
            ->createScrollViewWithFrame_imageSize_linePlace_buttonTaget_action_maxCount_textViewMaxY(
                {layout_.scrollViewLeft, layout_.scrollViewTop, layout_.scrollViewWidth, 0},
                layout_.pictureSize, layout_.linePlace,
                [weak](ui::Control& control) {
                    auto self = weak.lock();
                    // The action receives a plain control; one that is not an AnswerItemButton has
                    // no answer to judge and is ignored.
                    auto* tapped = dynamic_cast<AnswerItemButton*>(&control);
                    if (self && tapped) self->answer(*tapped);
                },
                kMaxVisiblePictures, frame().height() - kGridBottomMargin);
    addSubview(scrollView_);
}

void TeacherSelectImageByListenArticleTemplate::createQuestionTextView() {
    questionTextView_ = helper_->questionTextView();
    if (!questionTextView_) return;
    PositionTools::placeView_belowTheView_span(questionTextView_, scrollView_,
                                               static_cast<float>(layout_.linePlace));
}

void TeacherSelectImageByListenArticleTemplate::createAriticleTextView() {
    // The article view is made even when there is no question. Its height from the layout is only
    // a start: showArticle replaces it with one fitted to the text.
    articleTextView_ = helper_->createArticleTextView();
    articleTextView_->setFrame({0, 0, scrollView_->frame().width(), layout_.articleHeight});
    const std::shared_ptr<ui::View> above =
        questionTextView_ ? std::static_pointer_cast<ui::View>(questionTextView_)
                          : std::static_pointer_cast<ui::View>(scrollView_);
    PositionTools::placeView_belowTheView_span(articleTextView_, above,
                                               static_cast<float>(layout_.linePlace));
}

void TeacherSelectImageByListenArticleTemplate::showExamStatistic() {
    const base::Value list = info_.get("list");
    // An empty dictionary stands in for a missing first item, so the lookups below need no
    // separate test.
    const base::Value item =
        list.isArray() && !list.empty() ? list.at(0) : base::Value::dictionary();
    base::Value answers = base::Value::array();
    // The helper's picture names are preferred. Without them, or if this runs before helper_ is
    // made, the options are joined with the right ones first: right [a] and wrong [b, c] give a,
    // b, c.
    if (helper_ && !helper_->imageNameArray().empty()) {
        answers = helper_->imageNameArray().copy();
    } else {
        for (const char* key : {"right", "wrong"}) {
            const base::Value options = item.get(key);
            for (const base::Value& option : options.items()) answers.append(option);
        }
    }
    answerArray_ = answers;
    setResultShowView(sharedAs<ui::View>());

    chart_ =
        ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor_isPie(
            {0, 0, kChartWidth, kChartHeight}, item.get("id").stringValue(), answers,
            item.get("right"), std::nullopt, true);
    // These offsets are the ones createCustomView reserved room for; moving or widening the chart
    // through the same constants keeps the function buttons clear of it.
    PositionTools::placeView_atTheRightBottomOfTheView_offset(
        chart_, sharedAs<ui::View>(), {kChartOffsetRight, kChartOffsetBottom});
    std::weak_ptr<TeacherSelectImageByListenArticleTemplate> weak =
        sharedAs<TeacherSelectImageByListenArticleTemplate>();
    chart_->setShowResultTable([weak](const base::Value& info) {
        if (auto self = weak.lock()) self->setExamResultViewPosition(info);
    });
}

void TeacherSelectImageByListenArticleTemplate::createArticleButton() {
    std::weak_ptr<TeacherSelectImageByListenArticleTemplate> weak =
        sharedAs<TeacherSelectImageByListenArticleTemplate>();
    auto button = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        kArticleButtonImage, "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showArticle();
        },
        true);
    articleButton_ = CourseFunctionButton::create(button);
    articleButton_->setType(kArticleButtonType);
    courseFunctionButtonManager_->addButton(articleButton_);
}

void TeacherSelectImageByListenArticleTemplate::showArticle() {
    if (!articleTextView_) return;
    // The text is taken before setText replaces it, because both the stored original and the
    // footnote test below need it in its earlier form.
    const std::string taken = articleTextView_->text();
    articleTextView_->setText(PLArticleTextViewAnnotation::getFinalArticleText(taken));
    // Only an empty original is filled, so later presses, which read the already converted text,
    // do not overwrite the first one.
    if (annotationTools_ && annotationTools_->originArticleText().empty())
        annotationTools_->setOriginArticleText(taken);

    articleTextView_->setAlpha(articleTextView_->alpha() == 0 ? 1 : 0);
    // Sized to its text, but never past the lowest edge the page's texts keep to: a longer
    // article scrolls inside its view instead of running off the page.
    const double width = articleTextView_->frame().width();
    const gfx::Size fitted = articleTextView_->sizeThatFits({width, 0});
    gfx::Rect f = articleTextView_->frame();
    // On a page 768 high with the article at y 600, room is 768 - 38 - 600 = 130: a text of 200
    // gets 130 and a text of 90 gets 90. An article starting below y 730 would make room negative,
    // and the outer max turns that into 0.
    const double room = frame().height() - kGridBottomMargin - f.y();
    f.size = {width, std::max(0.0, std::min(fitted.height, room))};
    articleTextView_->setFrame(f);
    // The flag is flipped on its own and not read from the alpha, so the two agree only while the
    // view starts at alpha 0 and nothing else changes either of them.
    isShowArticle_ = !isShowArticle_;

    if (annotationTools_ &&
        PLArticleTextViewAnnotation::isMatchedAnnotationFromString(taken, std::nullopt)) {
        annotationTools_->addArticleAnnotaionsWithTextView(
            articleTextView_, std::nullopt, kFootnoteButtonColour, gfx::Color::white());
    }
}

// The base's response runs first and the chart is refreshed after it. The test covers a result
// that arrives while there is no chart.
void TeacherSelectImageByListenArticleTemplate::customRespondToResult(bool right) {
    TeacherTestBaseTemplateView::customRespondToResult(right);
    if (chart_) chart_->showSelectItemResult();
}
