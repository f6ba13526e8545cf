/*
 * Builds the passage-with-questions pages and reports how each was used. initVariables() prepares
 * the question list and pager height, createCustomView() then places the passage at the top and
 * the pager at the bottom, and the subclass draws its divider from the passage's final frame.
 * Meanwhile trips to the background are counted in exitTimes_. When the reading page is destroyed,
 * that count, the answers, the score and the time spent go out as one behaviour event.
 */
#include "src/templates/student/ReadingComprehensiveTestTemplate.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/GestureManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/ImageView.h"

using base::Value;

// --- ExamComprehensiveTestTemplate ---

double ExamComprehensiveTestTemplate::getScrollViewOffset() const {
    return DeviceTools::isPad() ? 100 : 40;
}

// Keeps a copy of "questions" in questionArray_; any other kind of value becomes an empty array.
// Overrides can therefore call count() without a check, as long as they call this version first.
void ExamComprehensiveTestTemplate::initVariables() {
    ComprehensiveTestTemplate::initVariables();
    const Value questions = info_.get("questions");
    questionArray_ = questions.isArray() ? questions.copy() : Value::array();
}

void ExamComprehensiveTestTemplate::fillStatisticData() {
    Value right = Value::array();
    for (const std::string& id : doRightItemArray()) right.append(Value(id));
    singlePageExamStatisticInfo_.set("total", static_cast<std::int64_t>(questionArray().count()));
    singlePageExamStatisticInfo_.set("right", right);
    singlePageExamStatisticInfo_.set("type", 1);
}

void ExamComprehensiveTestTemplate::actionAfterGetReadingWordCount() {
    // The posted task holds the page weakly, so a page closed before the main loop gets to it is
    // not kept alive and no reading time starts for it.
    std::weak_ptr<ComprehensiveTestTemplate> weak = sharedAs<ComprehensiveTestTemplate>();
    base::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->startReadingStatistic();
    });
}

// The pager is moved only after the passage exists, since it takes its left edge from the passage.
// Its bottom stays a fixed gap above the page's bottom: on a tablet page 768 high, a pager 350
// high starts at 768 - 40 - 350 = 378. Without a passage it starts at x 0.
void ExamComprehensiveTestTemplate::createCustomView() {
    ComprehensiveTestTemplate::createCustomView();
    if (courseRun().isInStudyCoursePart()) GestureManager::addSwipeGesture(sharedAs<ui::View>());
    createTextComprehensiveTest();
    if (scrollViewWithPage_) {
        const double bottomGap = DeviceTools::isPad() ? 40 : 20;
        gfx::Rect f = scrollViewWithPage_->frame();
        f.origin.x = readTextView_ ? readTextView_->frame().x() : 0;
        f.origin.y = bounds().height() - bottomGap - f.height();
        scrollViewWithPage_->setFrame(f);
    }
}

// createReadTextView() is the hook that supplies the view. In this class it makes none, so the
// method ends there, and overrides have to check readTextView_ again after calling it.
void ExamComprehensiveTestTemplate::createTextComprehensiveTest() {
    createReadTextView();
    if (!readTextView_) return;
    double size = 17, top = 0;
    if (DeviceTools::isPad())
        size = 32, top = 40;
    else if (DeviceTools::is5p5InchPhone())
        size = 23, top = 20;
    else if (DeviceTools::is4p7InchPhone())
        size = 19.941;
    readTextView_->setBackgroundColor(gfx::Color::clear());
    readTextView_->setFont(PLECommonTools::getSanfranciscoLightFontWithSize(size));
    readTextView_->setText(getSourceText());
    // The page is the text view's delegate and answers false to textViewShouldBeginEditing, which
    // goes together with setEditable(false) below.
    readTextView_->setDelegate(
        std::dynamic_pointer_cast<ui::TextViewDelegate>(sharedAs<ExamComprehensiveTestTemplate>()));
    readTextView_->setEditable(false);
    readTextView_->setTextContainerInset({});
    readTextView_->setTextAlignment(gfx::TextAlignment::Justified);
    readTextView_->setTextColor(gfx::Color::fromRGB255(51, 51, 51));
    readTextView_->setAccessibilityIdentifier("passage");
    addSubview(readTextView_);
    const gfx::Rect f = readTextView_->frame();
    // Only the size given by createReadTextView() is kept; the position is set here. A passage 924
    // wide on a page 1024 wide starts at (1024 - 924) / 2 = 50.
    readTextView_->setFrame({(bounds().width() - f.width()) / 2, top, f.width(), f.height()});
}

void ExamComprehensiveTestTemplate::observeExitTimes() {
    std::weak_ptr<ExamComprehensiveTestTemplate> weak = sharedAs<ExamComprehensiveTestTemplate>();
    auto& center = base::NotificationCenter::defaultCenter();
    // The address of exitTimes_ serves as the observer's key. Removing it first means a second
    // call does not count each trip twice, and the destructor must use the same key.
    center.removeObserver(&exitTimes_);
    center.addObserver(&exitTimes_, notify::kAppDidEnterBackground,
                       [weak](const base::Notification&) {
                           if (auto self = weak.lock()) ++self->exitTimes_;
                       });
}

// "quiz_id" and "problem_checksum" are left out when the item has none; the other keys are present
// in every event. The clock difference is multiplied by 1000, so 12.5 becomes a duration of 12500.
base::Value ExamComprehensiveTestTemplate::behaviourEventData() const {
    Value data = Value::dictionary();
    const Value id = info_.get("id");
    if (!id.isNilOrNull()) data.set("quiz_id", id.copy());
    data.set("quiz_questions", quizQuestionsIdArray().copy());
    data.set("quiz_answers", quizAnswersArray().copy());
    data.set("quiz_correctness", quizCorrectnessArray().copy());
    data.set("score", Value(finalScore()));
    data.set("gold", Value(totalAcquiredGold()));
    data.set("duration", Value((base::RunLoop::main().now() - enterTime()) * 1000.0));
    const Value checksum = info_.get("checksum");
    if (!checksum.isNilOrNull()) data.set("problem_checksum", checksum.copy());
    data.set("exit_times", Value(exitTimes_));
    return data;
}

// With collection disallowed this returns before touching anything, the abandon flag included.
// Otherwise the flag suppresses one event at most, because it is cleared at the end whether or not
// the event was sent.
void ExamComprehensiveTestTemplate::recordBehaviourEvent(bool cloze) {
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    if (!collector.isAbandonTemplateDataCollection()) {
        const Value checksum = info_.get("checksum");
        const std::optional<std::string> key =
            checksum.isNilOrNull() ? std::nullopt : std::optional(checksum.stringValue());
        // The page's times have to be saved under the checksum before they are read back for
        // "page_times" below.
        collector.saveTemplateTimesByTemplateChecksum(key);
        Value data = behaviourEventData();
        data.set("page_times", collector.getTemplateTimesByTemplateIndicateKey(key.value_or("")));
        if (auto sink = PLEDataCollector::sharedInstance()) {
            if (cloze)
                sink->startStudentColzeTestCollectWithDataInfo(data);
            else
                sink->startStudentReadingQuizCollectionWithDataInfo(data);
        }
    }
    collector.setIsAbandonTemplateDataCollection(false);
}

// --- ReadingComprehensiveTestTemplate ---

ReadingComprehensiveTestTemplate::Sizes ReadingComprehensiveTestTemplate::sizes() {
    // Values are in the order text height, width inset, pager height. The last row serves every
    // device that none of the tests above matches.
    if (DeviceTools::isPad()) return {500, 100, 350};
    if (DeviceTools::is5p5InchPhone()) return {371, 37, 249};
    if (DeviceTools::is4p7InchPhone()) return {328.44, 46.92, 234.6};
    if (DeviceTools::is3p5InchPhone()) return {220, 40, 175};
    return {280, 40, 200};
}

std::shared_ptr<ReadingComprehensiveTestTemplate> ReadingComprehensiveTestTemplate::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<ReadingComprehensiveTestTemplate>(frame, info.copy());
}

// The event is recorded first, while the members it reads are still alive. The observer is keyed
// by the address of a member, so it has to be removed before that memory goes, and tasks queued
// for this page are cancelled last.
ReadingComprehensiveTestTemplate::~ReadingComprehensiveTestTemplate() {
    recordBehaviourEvent(false);
    base::NotificationCenter::defaultCenter().removeObserver(&exitTimes_);
    base::RunLoop::main().cancelAll(this);
}

void ReadingComprehensiveTestTemplate::initVariables() {
    ExamComprehensiveTestTemplate::initVariables();
    observeExitTimes();
    // Needs questionArray_ from the base call above. Without questions the pager height is left as
    // it was.
    if (questionArray_.count() > 0) scrollViewHeight_ = sizes().pagerHeight;
    exitTimes_ = 0;
}

void ReadingComprehensiveTestTemplate::createReadTextView() {
    const Sizes s = sizes();
    readTextView_ = ui::TextView::create({0, 0, bounds().width() - s.widthInset, s.textHeight});
}

// The base version runs first because the divider is placed from the passage's final frame.
void ReadingComprehensiveTestTemplate::createTextComprehensiveTest() {
    ExamComprehensiveTestTemplate::createTextComprehensiveTest();
    if (!readTextView_) return;
    double gap = 10;
    if (DeviceTools::isPad())
        gap = 20;
    else if (DeviceTools::is5p5InchPhone())
        gap = 12;
    else if (DeviceTools::is4p7InchPhone())
        gap = 11.73;
    const bool pad = DeviceTools::isPad();
    divider_ = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("redline"), pad);
    if (!divider_) {
        // Without the picture a thin red rule of the passage's width stands in.
        divider_ = ui::ImageView::create(gfx::Rect{0, 0, readTextView_->frame().width(), 2});
        divider_->setBackgroundColor(gfx::Color::fromRGB255(230, 70, 60));
    }
    // The divider keeps its own size, centred under the passage. With a tablet passage at y 40 and
    // 500 high, its top is 40 + 500 + 20 = 560.
    const gfx::Rect text = readTextView_->frame();
    const gfx::Size size = divider_->bounds().size;
    divider_->setFrame({text.midX() - size.width / 2, text.maxY() + gap, size.width, size.height});
    addSubview(divider_);
}
