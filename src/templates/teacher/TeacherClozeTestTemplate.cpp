/*
 * Builds a cloze page from one record: createCustomView renumbers the questions, then makes the
 * passage, the source line and the question pages. That order is needed, because the source line
 * and the pages take their positions from the passage's frame. A choice made in a question item
 * goes through a callback to the coordinator, which has been given the helper for the passage and
 * the paged scroll view. The mode setter works apart from this and moves the finished views at
 * most once.
 */
#include "src/templates/teacher/TeacherClozeTestTemplate.h"

#include <algorithm>

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/exam/data/TeacherExamManager.h"
#include "src/pages/ClozeTestCoordinator.h"
#include "src/pages/ClozeTextReadingQuestionNumberModifier.h"
#include "src/pages/ClozeTextReadingViewHelper.h"
#include "src/templates/teacher/ClozeTestItemTemplate.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

using base::Value;

namespace {

// A tablet size, scaled down per phone class.
double scaled(double tablet) {
    return DeviceTools::scaledValue(tablet);
}
// The tablet's size, or the small phone's times the phone class's factor.
double scaled(double tablet, double phone) {
    return DeviceTools::scaledValue(tablet, phone);
}

}  // namespace

std::shared_ptr<TeacherClozeTestTemplate> TeacherClozeTestTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherClozeTestTemplate>(frame, record);
}

void TeacherClozeTestTemplate::createBackground() {
    setBackgroundColor(gfx::Color::white());
}

void TeacherClozeTestTemplate::getExamItemId() {
    const Value id = info_.get("id");
    // A record without an id leaves examItemId_ as it was instead of overwriting it with the text
    // of a nil value.
    if (!id.isNilOrNull()) examItemId_ = id.stringValue();
}

void TeacherClozeTestTemplate::createCustomView() {
    // The page shows its questions as 1, 2, ... and the passage's blanks to match.
    info_ = ClozeTextReadingQuestionNumberModifier::modifyOriginalDictionary(info_);
    createReadingText();
    createSourceInfo();
    createQuestionPages();
}

void TeacherClozeTestTemplate::createReadingText() {
    // The width left over is split evenly between both sides by the centring below. On a tablet
    // page 1024 points wide the passage gets 1024 - 100 = 924 points and starts at x = 50.
    const double width = bounds().width() - scaled(100, 58.072);
    readingText_ = PLEZoomableUITextView::create({0, 0, width, scaled(450, 181.048)});
    readingText_->setBackgroundColor(gfx::Color::clear());
    readingText_->setFont(gfx::Font("Helvetica-Light", scaled(36, 16.226)));
    readingText_->setEditable(false);
    const Value newText = info_.get("new_text");
    // A missing, empty or non-string "new_text" falls back to "text".
    readingText_->setText(newText.isString() && !newText.string().empty()
                              ? newText.string()
                              : info_.get("text").stringValue());
    addSubview(readingText_);
    gfx::Rect f = readingText_->frame();
    f.origin = {(bounds().width() - width) / 2, scaled(50)};
    readingText_->setFrame(f);
}

void TeacherClozeTestTemplate::createSourceInfo() {
    // The engine sets the list mode only after the page is built; the line is for mode 0.
    if (!info_.has("tags") || testViewManagerType_ != 0) return;
    sourceInfoLabel_ = PLEUICreator::createLabel_color_font(
        TeacherExamManager::getExamItemSourceInfo(info_.get("tags")), gfx::Color::darkGray(),
        gfx::Font::systemFont(scaled(14, 7)));
    sourceInfoLabel_->setNumberOfLines(1);
    sourceInfoLabel_->setTextAlignment(gfx::TextAlignment::Left);
    const gfx::Rect passage = readingText_->frame();
    gfx::Rect f = sourceInfoLabel_->frame();
    // The label's own height is part of the sum, so its bottom edge stays a fixed gap above the
    // passage. On a tablet with the passage at y = 50, a label 17 points high lands at 50 - 10 -
    // 17 = 23.
    f.origin = {passage.x(), passage.y() - scaled(10) - f.height()};
    sourceInfoLabel_->setFrame(f);
    addSubview(sourceInfoLabel_);
}

void TeacherClozeTestTemplate::createQuestionPages() {
    const Value questions = info_.get("questions");
    const gfx::Rect passage = readingText_->frame();
    scrollView_ = PLEUIScrollViewWithPageControl::create(
        {0, 0, passage.width(), scaled(240, 101.626)}, questions, 0, 5);
    addSubview(scrollView_);
    gfx::Rect f = scrollView_->frame();
    // The pages are centred under the passage. They touch its lower edge on a tablet, where the
    // gap is 0, and keep a small gap on phones.
    f.origin = {passage.midX() - f.width() / 2, passage.maxY() + scaled(0, 5)};
    scrollView_->setFrame(f);

    // The helper comes before the check for questions, so the passage is still set through it when
    // "questions" is not an array. In that case coordinator_ stays null and no items are made.
    clozeTextReadingTextViewHelper_ = ClozeTextReadingViewHelper::initWithTextView(readingText_);
    clozeTextReadingTextViewHelper_->setText();
    if (!questions.isArray()) return;
    coordinator_ = ClozeTestCoordinator::initWithQuestionArray(questions);
    // The helper and the scroll view are handed over before initTextView, so both are in place
    // when that call runs.
    coordinator_->setReadingViewHelper(clozeTextReadingTextViewHelper_);
    coordinator_->setQuesitonScrollView(scrollView_);
    coordinator_->initTextView();
    for (std::size_t i = 0; i < questions.count(); ++i) createQuestion(i, questions.at(i));
}

// Puts one question on the page with the same index: the numbered line picture at the top, the
// options below it. Each call appends once to lineViews_, numberLabels_ and items_, so one index
// means the same question in all three; an early return between the appends would break that.
void TeacherClozeTestTemplate::createQuestion(std::size_t index, const base::Value& question) {
    const int page = static_cast<int>(index);
    const double pageWidth = scrollView_->scrollView()->bounds().width();

    // The number on its line picture, at the picture's left edge on the page.
    auto line = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("clozeTestLine1"), DeviceTools::isPhone());
    if (!line->image()) {
        // A damaged bundle: the plain blank line of the other cloze screens.
        line = PLEUICreator::createImageViewFromImagename_use2X(
            PLECommonTools::getImageNameByDeviceBasedOnPad("clozeTestLine"),
            DeviceTools::isPhone());
    }
    const std::string sequence = question.get("sequence").stringValue();
    auto number = PLEUICreator::createLabel_color_font(
        sequence, gfx::Color::darkGray(),
        gfx::Font::systemFont(scaled(26, 11.956), gfx::FontWeight::Light));
    gfx::Rect n = number->frame();
    // A number of two or more digits starts further left to make room for its width: on a tablet
    // "9" begins at x = 15 and "10" at x = 8.
    n.origin = {sequence.size() > 1 ? scaled(8, 2) : scaled(15, 6), scaled(6, 2)};
    number->setFrame(n);
    line->addSubview(number);
    scrollView_->addSubview_withIndex(line, page);
    gfx::Rect l = line->frame();
    // The pages lie side by side in one scroll view, so the offset is the page number times the
    // page width: with pages 900 points wide, page 2 starts at 1800. It is set after the picture
    // has been added, and the vertical position stays as it was.
    l.origin.x = pageWidth * page;
    line->setFrame(l);
    lineViews_.push_back(line);
    numberLabels_.push_back(number);

    // The item ends at the page's bottom edge: what lies below it could never be scrolled to.
    const double top = scaled(60, 29.036);
    const double room = scrollView_->scrollView()->bounds().height() - top;
    // The smaller of two limits wins. On a tablet with a frame 240 points high and an inner scroll
    // view of 210, the room is 210 - 60 = 150, which is less than 240 - 20 = 220, so the item is
    // 150 high. The max below turns a negative result into an empty item.
    const double height = std::min(scrollView_->frame().height() - scaled(20), room);
    auto item = ClozeTestItemTemplate::create({0, 0, pageWidth, std::max(0.0, height)}, question);
    item->setItemIndex(static_cast<std::int64_t>(index));
    item->setResultShowView(sharedAs<ui::View>());
    // This view holds the item and the item holds the callback, so a strong pointer here would
    // form a cycle and keep the page alive.
    std::weak_ptr<TeacherClozeTestTemplate> weak = sharedAs<TeacherClozeTestTemplate>();
    item->setDidSelectItem([weak](std::int64_t itemIndex, const std::string& text) {
        auto self = weak.lock();
        if (self && self->coordinator_)
            self->coordinator_->answerActionWithItemIndex_andItemText(itemIndex, text);
    });
    scrollView_->addSubview_withIndex_offsetY(item, page, top);
    items_.push_back(item);
}

void TeacherClozeTestTemplate::setTestViewManagerType(int type) {
    TeacherBaseTemplateView::setTestViewManagerType(type);
    // The flag stops repeated calls with mode 1 from shifting the page by another 44 points each
    // time. A call before the passage exists returns without setting the flag, so a later call can
    // still do the shift. Switching to another mode leaves the frames alone.
    if (type != 1 || shiftedForModeOne_ || !readingText_) return;
    shiftedForModeOne_ = true;
    gfx::Rect passage = readingText_->frame();
    // The passage loses as much height as the pages move up, so the gap between them is unchanged:
    // a passage from 50 to 500 then ends at 456, and pages that began at 500 begin at 456. The
    // passage's top stays put, and the source line above it needs no move.
    passage.size.height -= kModeOneShift;
    readingText_->setFrame(passage);
    gfx::Rect pages = scrollView_->frame();
    pages.origin.y -= kModeOneShift;
    scrollView_->setFrame(pages);
}
