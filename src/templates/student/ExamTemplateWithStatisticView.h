#pragma once
// ExamTemplateWithStatisticView: the base of the student quiz pages whose answers feed the
// lesson's exam statistic. Each page fills one record {"total", "right", "type", "article"} and
// hands it to the run when the page is complete. The article part holds the student's level and
// the words of the page's text read to the end, counted on the background queue.
//
// A reading-exam page holds its completion until the count has arrived, so that its record
// always carries the real word count. The count arrives on the counting thread and the answer on
// the main thread; both decide under the page's own lock, so exactly one of them completes a held
// page, and the completion itself always runs on the main thread. The counting thread never
// keeps the last reference to the page: the page's count state is what the notification carries.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/templates/student/StudentBaseTestTemplateView.h"

namespace base {
struct Notification;
}

class ExamTemplateWithStatisticView : public StudentBaseTestTemplateView {
  public:
    // What a count notification is matched against: one per page, shared with the counter.
    class WordCountState;

    ExamTemplateWithStatisticView(const gfx::Rect& frame, base::Value info);
    ~ExamTemplateWithStatisticView() override;
    std::string className() const override { return "ExamTemplateWithStatisticView"; }

    // --- For subclasses ---
    // Called at the start of a subclass's createCustomView: a new record with the student's
    // level, and the count of getText() asked for when there is a text.
    void initStatisticInfo();
    // The item's "question" (empty when absent), one blank, then its right answers.
    static std::string getQuestionText(const base::Value& item);
    // The strings of the array under `key`, each followed by one blank; "" for anything else.
    static std::string getCandidateItemTextString_itemKey(const base::Value& item,
                                                          const std::string& key);
    // Fills the record and hands it to the run.
    void finishStatistic();
    bool readCompleted() const { return readCompleted_; }
    void setReadCompleted(bool v) { readCompleted_ = v; }

    // --- Hooks ---
    virtual std::optional<std::string> getText() { return std::nullopt; }
    virtual void fillStatisticData() {}
    virtual bool canDoStatistic() { return true; }
    virtual bool isReadingExam() { return false; }
    // Runs on the counting thread each time this page's count arrives, before the completion
    // check; work on views belongs on the main thread.
    virtual void actionAfterGetReadingWordCount() {}
    virtual void getExamArticleWordCount();

    // --- Completion ---
    void declareGetAllRightAnswer() override;
    void declareGetAllRightAnswerWithStatistic();

    // --- State ---
    std::int64_t totalWordCount() const;
    bool didGetTextWordCount() const;
    bool didFinishedAnswer() const;
    const base::Value& singlePageExamStatisticInfo() const { return singlePageExamStatisticInfo_; }
    const base::Value& examArticleInfo() const { return examArticleInfo_; }
    // The object count notifications for this page carry.
    base::Value countSource() const;

  protected:
    base::Value singlePageExamStatisticInfo_ = base::Value::dictionary();
    base::Value examArticleInfo_ = base::Value::dictionary();

  private:
    static void handleGetTextWordCount(const std::shared_ptr<WordCountState>& state,
                                       const base::Notification& notification);

    std::shared_ptr<WordCountState> countState_;
    bool readCompleted_ = false;
};
