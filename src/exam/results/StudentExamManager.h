#pragma once
// StudentExamManager: the student side of an exam and of a listening test. It fetches the exam
// items of the current course (or takes the copy cached on the device), turns them into the page
// list of an exam run with a group cover before each run of one question type, and hands it to
// the course-run state. While the student answers, the answering pages report each item's first
// answer here; the answers and what is archived of them are kept in the current CourseRun. When the
// run ends, the result page has the manager store the exam statistics as a learning-statistic row
// and the answers as an answer archive, then send both: the statistics first, then the answers.
//
// What it sends it claims from TestResultManager, so that a submission pass running meanwhile
// does not send the same row or archive a second time; on success exactly the row and the
// archive file this run stored are deleted, and whatever fails stays for the next pass. A run's
// answers go to the service once: when a pass has already taken (or is sending) the archive, or
// the chain has sent them before, asking again sends nothing. One per process; main thread; one
// request slot, reused.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class StudentServerCommunicator;

// The answer a sub-question page of a comprehensive test hands to its host page.
struct ExamAnswerInfo {
    std::optional<std::string> itemId;
    base::Value answerArray;
    float score = 0;                // a tenth of the page's score, negative when wrong
    std::int64_t answerResult = 0;  // 0 right, 1 wrong
};

class StudentExamManager : public ServerCommunicatorDelegate,
                           public std::enable_shared_from_this<StudentExamManager> {
  public:
    enum Tag : std::int64_t {
        ExamItems = 0,
        ExamAnswers = 1,
        ListeningAnswers = 2,
        ExamStatistic = 3
    };
    static constexpr const char* kExamCourseEvent = "考题实战";
    static constexpr const char* kGetExamFailedMessage = "获取考试数据失败";
    static constexpr const char* kSubmitAnswersFailedMessage =
        "未能成功提交考试数据，请检查您的网络连接情况。";
    static constexpr const char* kNetNotConnectedMessage =
        "检测到网络没有连接，本地暂存的测验数据会在有网络的时候再次提尝试交。";
    static constexpr const char* kListeningAddedFormat = "总共增加了听力时长为 %f";
    static constexpr const char* kMsgDidGetAchievementDatas = "MsgDidGetAchievementDatas";

    static std::shared_ptr<StudentExamManager> sharedInstance();
    static void resetForTesting();
    ~StudentExamManager() override;

    // --- The run --------------------------------------------------------------------------------
    void beginExam();
    void beginExamWithLoadingView(const std::shared_ptr<ui::View>& view);
    void handleGetExamInfo(const base::Value& items);
    void prepareForExam_ContentSource(const base::Value& pages, std::int64_t contentSource);
    // {"title", "score", "type" "exam_group_cover"} of a question type; nil for other types.
    static base::Value getGroupCoverInfo(const std::string& type);

    // --- Answers --------------------------------------------------------------------------------
    void initExamResultArray();
    void saveExamResultByItemId_answer_score(const std::optional<std::string>& itemId,
                                             const base::Value& answer, float score);
    bool isExamItemAnswered(const std::string& itemId) const;
    // The answers of the current run.
    const base::Value& examResult() const;

    // --- Storing and sending --------------------------------------------------------------------
    void cacheAllExamInfo();
    void cacheExamStatisticInfo();
    void cacheExamResultInfo();
    void submitExamStatisticInfoLoadingInView(const std::shared_ptr<ui::View>& view);
    void submitExamStatisticInfo() { submitExamStatisticInfoLoadingInView(nullptr); }
    void submitExamResultLoadingInView(const std::shared_ptr<ui::View>& view);
    void submitExamResult() { submitExamResultLoadingInView(nullptr); }
    void notifyNetIsNotConnect();
    void notifiSubmitFailedByMessage_duration(const std::string& message, double seconds);

    // The learning-statistic row the current run stored, and the archive file its answers were
    // written to (deleted once the service has them): the run's archive.
    const std::optional<std::string>& statisticInfoId() const;
    const std::optional<std::string>& archivedAnswersPath() const;
    // Whether the service has this run's answers (from this chain or from a pass).
    bool answersTaken() const;
    // Run with the reply (a JSON object) and the row id when the exam statistics were taken
    // (the result page).
    using StatisticCallback = std::function<void(const base::Value& reply, const std::string& id)>;
    void setDidSubmitExamStatisticInfo(StatisticCallback callback) {
        didSubmitExamStatisticInfo_ = std::move(callback);
    }
    // Run when the exam statistics could not go (no network, no answer, refused, a reply that
    // cannot be read), so that the result page stops waiting for them and offers to send them
    // again.
    void setDidFailToSubmitExamStatisticInfo(std::function<void()> callback) {
        didFailToSubmitExamStatisticInfo_ = std::move(callback);
    }
    // Gives back to the submission passes what the running chain claimed (the result page calls
    // it when it goes away).
    void releaseClaims();
    const std::shared_ptr<StudentServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    // --- ServerCommunicatorDelegate -------------------------------------------------------------
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                const base::Value& info) override;
    void handleRequestFail_additionalInfo(net::HttpRequest& request,
                                          const base::Value& info) override;
    void handleRequestUnauthorized(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }
    bool respondsToRequestFail_additionalInfo() const override { return true; }

  private:
    StudentExamManager() = default;
    // Prepares the slot for a new request; what the replaced request had claimed is released.
    void prepareSlot(const std::shared_ptr<ui::View>& view);
    void releaseRow();
    void statisticFailed();
    void startFromCachedExamInfo();

    std::optional<std::string> claimedRow_;
    std::optional<std::string> claimedFile_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    StatisticCallback didSubmitExamStatisticInfo_;
    std::function<void()> didFailToSubmitExamStatisticInfo_;
};
