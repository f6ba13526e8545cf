/*
 * Lays out one question with its lettered options and, in most uses, a chart of the class's
 * answers, all inside the base's scroll view. createCustomView drives the work: the question label
 * comes first, the options are stacked below it, and the chart is made from the same shuffled
 * options and moved to the bottom right corner. A tap on an option goes through the base's answer,
 * which marks the button and then calls customRespondToResult so that the chart can show its
 * result. In the embedded form the page also sets its own height from its content, in
 * createQuestion when there are no options and in createAnswers when there are.
 */
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"

#include <algorithm>

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/exam/data/TeacherExamManager.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

using base::Value;

namespace simple_select_text_answer {

// One layout value by device class: tablet, then phones of 4 inches and smaller, 4.7 and 5.5.
double byDevice(double tablet, double small, double p47, double p55) {
    // The tests run from tablet down, and a phone that matches neither size test gets the small
    // value. The arguments follow another order, small before 4.7 and 5.5, and as all four are
    // doubles a swapped pair compiles unnoticed. In many calls the larger phone values are the
    // small one times 1.173 and 1.294: 10 gives 11.73 and 12.94.
    if (DeviceTools::isPad()) return tablet;
    if (DeviceTools::is5p5InchPhone()) return p55;
    if (DeviceTools::is4p7InchPhone()) return p47;
    return small;
}

gfx::Color questionTitleColor() {
    return gfx::Color::fromRGB255(253, 193, 49);
}

bool containsValue(const Value& list, const Value& value) {
    // An empty list gives false, and the search stops at the first equal item.
    for (const Value& item : list.items())
        if (item == value) return true;
    return false;
}

// The rest of `name` after `prefix`, when it starts with it.

}  // namespace simple_select_text_answer

namespace ssta = simple_select_text_answer;

std::shared_ptr<TeacherSimpleSelectTextAnswerTemplate>
TeacherSimpleSelectTextAnswerTemplate::create(const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherSimpleSelectTextAnswerTemplate>(frame, record);
}

std::shared_ptr<TeacherSimpleSelectTextAnswerTemplate>
TeacherSimpleSelectTextAnswerTemplate::create(const gfx::Rect& frame, const base::Value& record,
                                              bool needResetContentOffset) {
    // The flag goes in through the constructor because createQuestion and createAnswers read it
    // while the page is being built. Setting it on a finished page would leave the height
    // untouched.
    return ui::View::make<TeacherSimpleSelectTextAnswerTemplate>(frame, record,
                                                                 needResetContentOffset);
}

bool TeacherSimpleSelectTextAnswerTemplate::isExamItemPage() const {
    const Value type = info_.get("type");
    // The number test comes first, so a record whose type is text is not an exam item page,
    // although createCustomView still gives it a chart.
    return type.isNumber() && type.longLongValue() == PageType::Exam;
}

void TeacherSimpleSelectTextAnswerTemplate::initVariables() {
    // The base loads the right answers from the record here. Without this call judgeAnswer would
    // have nothing to compare with and showRightAnswer would mark nothing.
    TeacherTestBaseTemplateView::initVariables();
    notifyLabelColor_ = gfx::Color::white();
}

void TeacherSimpleSelectTextAnswerTemplate::createBackground() {
    TeacherTestBaseTemplateView::createBackground(std::string());
}

void TeacherSimpleSelectTextAnswerTemplate::createCustomView() {
    // showRightAnswer walks this list, so it must hold just the buttons of the current build.
    answerButtonArray_.clear();
    createQuestion();
    // Must follow createQuestion, whose label gives the options their left edge and starting
    // height, and must precede showExamStatistic, which hands the answerArray_ filled here to the
    // chart.
    createAnswers();
    // Embedded items inside another page (a numeric type other than 10) get no chart of their own.
    const Value type = info_.get("type");
    // A record with no type, with type 10 or with a text type gets the chart; type 3, for example,
    // gets none.
    if (!info_.has("type") || isExamItemPage() || type.isString()) {
        showExamStatistic();
        placeChart();
    }
    TeacherTestBaseTemplateView::createCustomView();
}

void TeacherSimpleSelectTextAnswerTemplate::createQuestion() {
    const bool exam = isExamItemPage();
    // On a tablet 1024 wide the exam layout puts the label at x 80 + 20 = 100 with a width of 1024
    // - 120 = 904, and the other layout at x 20 with a width of 984. Both end at 1004, one margin
    // short of the edge, so inset, margin and the subtracted widths must change together.
    const double width = frame().width();
    const gfx::Color color = exam ? ssta::questionTitleColor() : gfx::Color::black();
    const gfx::Font font =
        exam ? PLECommonTools::getSanfranciscoLightFontWithSize(
                   ssta::byDevice(48, 24, 28.152, 31.056))
             : gfx::Font("Arial Rounded MT Bold", ssta::byDevice(36, 18, 21.114, 23));
    const double inset = exam ? ssta::byDevice(80, 40, 46.92, 51.76) : 0;
    const double top = exam ? ssta::byDevice(86, 43, 50.439, 55.642) : 0;
    const double questionWidth = exam ? width - ssta::byDevice(120, 60, 70.38, 77.64)
                                      : width - ssta::byDevice(40, 20, 23.46, 25.88);
    const double maxHeight = exam ? width - 2 * inset : ssta::byDevice(400, 200, 234.6, 258.8);
    const double margin = ssta::byDevice(20, 10, 11.73, 12.94);

    questionLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        info_.get("question").stringValue(), {questionWidth, maxHeight}, color, font);
    questionLabel_->setTextAlignment(gfx::TextAlignment::Left);
    gfx::Rect f = questionLabel_->frame();
    // Only the origin is replaced, since the creator has already given the label its size. The
    // frame f is used again below to place the source line and to work out the embedded height.
    f.origin = {inset + margin, top};
    questionLabel_->setFrame(f);
    backScrollView_->addSubview(questionLabel_);

    if (info_.has("tags")) {
        sourceLabel_ = PLEUICreator::createLabel_color_font(
            TeacherExamManager::getExamItemSourceInfo(info_.get("tags")), gfx::Color::white(),
            gfx::Font::systemFont(ssta::byDevice(14, 7, 8.211, 9.058)));
        sourceLabel_->setNumberOfLines(1);
        sourceLabel_->setTextAlignment(gfx::TextAlignment::Left);
        gfx::Rect s = sourceLabel_->frame();
        s.origin = {f.x(), f.y() - ssta::byDevice(20, 10, 11.73, 12.94) - s.height()};
        sourceLabel_->setFrame(s);
        backScrollView_->addSubview(sourceLabel_);
    }

    const Value right = info_.get("right");
    // This test is the exact opposite of the early return in createAnswers, so an embedded item is
    // sized in one of the two places and never in both. Here the question is the whole content: a
    // label 60 high on a tablet gives a page 80 high.
    if (isNeedCallBack_ && (!right.isArray() || right.empty())) {
        gfx::Rect scroll = backScrollView_->frame();
        scroll.size.height = f.height() + ssta::byDevice(20, 10, 11.73, 12.94);
        backScrollView_->setFrame(scroll);
        backScrollView_->setScrollEnabled(false);
        gfx::Rect page = frame();
        page.size.height = scroll.height();
        setFrame(page);
    }
}

void TeacherSimpleSelectTextAnswerTemplate::createAnswers() {
    const Value right = info_.get("right");
    if (!right.isArray() || right.empty()) return;

    const Value options = drawOptions(right, info_.get("wrong"));
    // The chart must receive this very list. A second call of drawOptions would shuffle again and
    // give another order.
    answerArray_ = options;

    const bool exam = isExamItemPage();
    const double width = frame().width();
    const gfx::Font font = PLECommonTools::getSanfranciscoLightFontWithSize(
        exam ? ssta::byDevice(36, 18, 21.114, 23.292) : ssta::byDevice(32, 17.08, 20.03484, 24));
    const gfx::Color titleColor = exam ? gfx::Color::white() : gfx::Color::fromRGB255(52, 52, 52);
    const gfx::Size box = {width - ssta::byDevice(40, 20, 23.46, 25.88),
                           ssta::byDevice(300, 150, 175.95, 194.1)};
    const double gap = ssta::byDevice(10, 8, 9.384, 10.352);
    // Top of the next button. It starts one margin below the question and moves down by each
    // button's height plus the gap, so 200 with a button 40 high and a gap of 10 becomes 250.
    double topEdge = questionLabel_->frame().maxY() + ssta::byDevice(20, 10, 11.73, 12.94);

    for (std::size_t i = 0; i < options.count(); ++i) {
        const Value option = options.at(i);
        const std::string text = option.isString() ? option.string() : option.stringValue();
        auto button = createLetteredOptionButton(i, text, titleColor, font);
        gfx::TextAttributes attributes;
        attributes.font = font;
        // The button's title is measured rather than the bare option text, because the letter in
        // front takes up width and can cause another line break.
        const gfx::Rect needed = gfx::boundingRect(
            button->titleLabel()->text(), box,
            gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading,
            attributes);
        button->setFrame({questionLabel_->frame().x(), topEdge, needed.width(), needed.height()});
        // The answer is the option without its letter, as judgeAnswer and showRightAnswer compare
        // it with the right options of the record.
        button->setAnswer(text);
        backScrollView_->addSubview(button);
        topEdge += needed.height() + gap;
        // The content grows only once the options pass the visible height; until then the content
        // size stays as it was.
        if (backScrollView_->frame().height() < topEdge)
            backScrollView_->setContentSize({backScrollView_->contentSize().width, topEdge});
        answerButtonArray_.push_back(button);
    }

    if (isNeedCallBack_) {
        gfx::Rect scroll = backScrollView_->frame();
        // The sum counts on a scroll view that starts with no height: options ending at 250 on a
        // tablet give 250 + 0 + 60 = 310. Any starting height would be added on top.
        scroll.size.height = backScrollView_->contentSize().height + scroll.height() +
                             ssta::byDevice(60, 21.35, 25.04355, 27.6269);
        backScrollView_->setFrame(scroll);
        backScrollView_->setScrollEnabled(false);
        gfx::Rect page = frame();
        page.size.height = scroll.height();
        setFrame(page);
    }
}

void TeacherSimpleSelectTextAnswerTemplate::placeChart() {
    // There is no chart when showExamStatistic returned early.
    if (!chart_) return;
    const double dx = ssta::byDevice(15, 21.35, 21.35, 21.35);
    const bool multipleChoice = info_.get("examtype").stringValue() == "multiple_choice";
    const double dy = DeviceTools::isPad() ? 15 : (multipleChoice ? 20 : 21.35);
    // showExamStatistic attached the chart to the page itself. It has to change parent here
    // because the origin below is in the scroll view's coordinates.
    chart_->removeFromSuperview();
    backScrollView_->addSubview(chart_);
    const gfx::Rect scroll = backScrollView_->frame();
    gfx::Rect f = chart_->frame();
    // Measured from the scroll view's frame, so it must run after createAnswers has grown that
    // frame. In a tablet scroll view of 1024 by 768 a chart of 90 by 60 lands at 919, 693.
    f.origin = {scroll.width() - dx - f.width(), scroll.height() - dy - f.height()};
    chart_->setFrame(f);
    if (examResultTitleColor_) chart_->setTitleColor(*examResultTitleColor_);
}

void TeacherSimpleSelectTextAnswerTemplate::setExamResultTitleColor(const gfx::Color& color) {
    // The colour may arrive before or after the chart. It is stored for placeChart and
    // customRespondToResult, and a chart that already exists takes it at once.
    examResultTitleColor_ = color;
    if (chart_) chart_->setTitleColor(color);
}

void TeacherSimpleSelectTextAnswerTemplate::getExamItemId() {
    const Value id = info_.get("id");
    // A record without an id leaves examItemId_ as it was.
    if (!id.isNilOrNull()) examItemId_ = id.stringValue();
}

void TeacherSimpleSelectTextAnswerTemplate::createSelectBox() {
    const Value examType = info_.get("examtype");
    if (examType.isString() && examType.string() == "multiple_choice")
        TeacherTestBaseTemplateView::createSelectBox();
}

void TeacherSimpleSelectTextAnswerTemplate::addRemark() {
    if (canAddRemark_) TeacherTestBaseTemplateView::addRemark();
}

void TeacherSimpleSelectTextAnswerTemplate::setTestViewManagerType(int type) {
    // The base goes first, since showRightAnswer decides by testViewManagerType_.
    TeacherTestBaseTemplateView::setTestViewManagerType(type);
    showRightAnswer();
}

void TeacherSimpleSelectTextAnswerTemplate::showRightAnswer() {
    if (testViewManagerType_ != 1) return;
    // The flags are set directly and not through answer, so no sound plays, rightAnswerArray_
    // keeps its entries and the chart is not told of a result.
    for (const auto& button : answerButtonArray_)
        if (ssta::containsValue(originalRightAnswerArray_, Value(button->answer())))
            button->addFlag(AnswerItemButton::Right);
}

void TeacherSimpleSelectTextAnswerTemplate::customRespondToResult(bool right) {
    (void)right;
    // Reached after every judged tap, right or wrong alike. The stored colour is passed along when
    // there is one; otherwise the chart's own form without a colour is used.
    if (!chart_) return;
    if (examResultTitleColor_)
        chart_->showSelectItemResult(*examResultTitleColor_);
    else
        chart_->showSelectItemResult();
}
