/*
 * Asks for a word count of the page's text, brings that count together with the student's answer,
 * and passes the finished record to the course run. initStatisticInfo has to run before the
 * answer, since it resets the record and both flags and starts the count. In a reading exam
 * declareGetAllRightAnswer and handleGetTextWordCount then meet in countState_, and the one that
 * comes second goes on to declareGetAllRightAnswerWithStatistic.
 */
#include "src/templates/student/ExamTemplateWithStatisticView.h"

#include <mutex>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "src/account/CurrentStudent.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/stats/WordStatisticManager.h"

class ExamTemplateWithStatisticView::WordCountState : public base::Object {
  public:
    // Recursive because handleGetTextWordCount calls a page hook while holding it, and a hook that
    // reads totalWordCount() locks it again on the same thread.
    std::recursive_mutex mutex;
    std::weak_ptr<ExamTemplateWithStatisticView> page;
    std::int64_t totalWordCount = 0;
    bool didGetTextWordCount = false;
    bool didFinishedAnswer = false;
};

ExamTemplateWithStatisticView::ExamTemplateWithStatisticView(const gfx::Rect& frame,
                                                             base::Value info)
    : StudentBaseTestTemplateView(frame, std::move(info)),
      countState_(std::make_shared<WordCountState>()) {}

ExamTemplateWithStatisticView::~ExamTemplateWithStatisticView() {
    // The state's address is the observer key, so this must be the pointer that initStatisticInfo
    // registered.
    base::NotificationCenter::defaultCenter().removeObserver(countState_.get());
}

base::Value ExamTemplateWithStatisticView::countSource() const {
    return base::Value(std::static_pointer_cast<base::Object>(countState_));
}

void ExamTemplateWithStatisticView::initStatisticInfo() {
    singlePageExamStatisticInfo_ = base::Value::dictionary();
    examArticleInfo_ = base::Value::dictionary();
    examArticleInfo_.set("level", CurrentStudent::getLevel());
    {
        std::lock_guard lock(countState_->mutex);
        // Page and flags are set before the count is requested, because the count can arrive on
        // another thread at once.
        countState_->page = sharedAs<ExamTemplateWithStatisticView>();
        countState_->didFinishedAnswer = false;
        countState_->didGetTextWordCount = false;
    }
    const std::optional<std::string> text = getText();
    if (!text) return;
    auto& center = base::NotificationCenter::defaultCenter();
    // Dropping an earlier registration first keeps a second call from handling each count twice.
    center.removeObserver(countState_.get(), WordStatisticManager::kMsgCountExamText);
    std::weak_ptr<WordCountState> weak = countState_;
    center.addObserver(countState_.get(), WordStatisticManager::kMsgCountExamText,
                       [weak](const base::Notification& n) {
                           if (auto state = weak.lock()) handleGetTextWordCount(state, n);
                       });
    WordStatisticManager::ayncCountExamText_source(*text, countSource());
}

void ExamTemplateWithStatisticView::handleGetTextWordCount(
    const std::shared_ptr<WordCountState>& state, const base::Notification& notification) {
    // Counts for other pages come under the same message name; the identity of the shared state
    // picks out this page's own.
    if (notification.object.object() != state) return;
    std::lock_guard lock(state->mutex);
    state->totalWordCount =
        notification.userInfo.get(WordStatisticManager::kExamTextWordCount).longLongValue();
    auto page = state->page.lock();
    if (!page) return;
    page->actionAfterGetReadingWordCount();
    const bool complete = state->didFinishedAnswer;
    if (complete) {
        state->didFinishedAnswer = false;  // completed once
    } else {
        state->didGetTextWordCount = true;
    }
    // The main queue takes the reference, so the page is always released on the main thread.
    base::RunLoop::main().post([page = std::move(page), complete] {
        if (complete) page->declareGetAllRightAnswerWithStatistic();
    });
}

void ExamTemplateWithStatisticView::declareGetAllRightAnswer() {
    {
        // The test and the flag change share one lock, or the count could arrive between them and
        // leave the page held. The completion runs after the lock is released.
        std::lock_guard lock(countState_->mutex);
        if (isReadingExam() && !countState_->didGetTextWordCount) {
            countState_->didFinishedAnswer = true;  // the count completes the page
            return;
        }
    }
    declareGetAllRightAnswerWithStatistic();
}

void ExamTemplateWithStatisticView::declareGetAllRightAnswerWithStatistic() {
    if (canDoStatistic()) finishStatistic();
    // The base version is called by name: on the held path the override would find
    // didGetTextWordCount still false and hold the page again.
    StudentBaseTestTemplateView::declareGetAllRightAnswer();
}

void ExamTemplateWithStatisticView::getExamArticleWordCount() {
    // With 120 words counted, a text that was not read to its end is recorded as 0.
    examArticleInfo_.set("wordCount", readCompleted_ ? totalWordCount() : 0);
}

void ExamTemplateWithStatisticView::finishStatistic() {
    // The hook runs first, so a read-completed flag it sets still decides the word count below.
    fillStatisticData();
    getExamArticleWordCount();
    singlePageExamStatisticInfo_.set("article", examArticleInfo_);
    courseRun().addExamStatisticInfo(singlePageExamStatisticInfo_.copy());
}

std::string ExamTemplateWithStatisticView::getQuestionText(const base::Value& item) {
    const base::Value question = item.get("question");
    // A question "He ___ home." with right ["went"] gives "He ___ home. went ", trailing blank
    // included.
    return (question.isString() ? question.stringValue() : std::string()) + " " +
           getCandidateItemTextString_itemKey(item, "right");
}

std::string ExamTemplateWithStatisticView::getCandidateItemTextString_itemKey(
    const base::Value& item, const std::string& key) {
    const base::Value value = item.get(key);
    if (!value.isArray()) return {};
    std::string out;
    for (const base::Value& element : value.items()) {
        if (element.isString()) out += element.stringValue() + " ";
    }
    return out;
}

std::int64_t ExamTemplateWithStatisticView::totalWordCount() const {
    std::lock_guard lock(countState_->mutex);
    return countState_->totalWordCount;
}

bool ExamTemplateWithStatisticView::didGetTextWordCount() const {
    std::lock_guard lock(countState_->mutex);
    return countState_->didGetTextWordCount;
}

bool ExamTemplateWithStatisticView::didFinishedAnswer() const {
    std::lock_guard lock(countState_->mutex);
    return countState_->didFinishedAnswer;
}
