#pragma once
// ClassStatisticsGetter: fetches and keeps one lesson's report of a class while the teacher
// teaches it. Two answers make the report: the class report of the lesson (per statistic name
// the students' rows, with an entity tag) and the lesson's learning statistics (the items taught
// and the speech rows under a name the service chooses). Both are merged into one report
// dictionary per class, cached for the lesson in "<lesson>.coverresult", and handed to the
// delegate on the main thread. An answer is decoded on a worker and the cache files are written
// on one (see background_archives): what the main thread does when an answer comes is the merge
// and the delegate's own work.
//
// A start shows the cached report of the class at once, then asks the service. A report whose
// entity tag has not changed is neither merged nor shown again, so a periodic refresh costs one
// request and no redraw while nothing changes. The taught items shown first come from the newest
// closed taught-words record of the class and lesson, else from "<lesson>.learningResult" (class
// id text -> the service's taught items), which every learning answer updates.
//
// With needGetAllClasses, a start also fetches every listed class's report in one batch (at most
// four requests at a time; a class that fails does not cancel the others) and merges each into
// the lesson's cache; once the batch's answers are counted in, the refresh gate opens and stays
// open. Then each class's learning statistics follow in a second batch. refreshStudentStatistics()
// may be called from any thread: the work is handed to the main loop. Going away cancels the
// running request; no answer reaches a fetcher that is gone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace net {
class HttpRequest;
class RequestQueue;
}  // namespace net

class ClassStatisticsGetterDelegate;
class TeacherServerCommunicator;

class ClassStatisticsGetter : public ServerCommunicatorDelegate,
                              public std::enable_shared_from_this<ClassStatisticsGetter> {
  public:
    static constexpr std::int64_t kReportTag = 100;
    static constexpr std::int64_t kLearningTag = 101;

    // `needGetAllClasses`: the owner refreshes the report periodically for the classes of
    // `classArray`; `needGetLearningReport`: the taught items of the learning answer are kept.
    static std::shared_ptr<ClassStatisticsGetter>
    initWithNeedGetAllClasses_classArray_needGetLearningReport(bool needGetAllClasses,
                                                               const base::Value& classArray,
                                                               bool needGetLearningReport);
    static std::shared_ptr<ClassStatisticsGetter> create() {
        return initWithNeedGetAllClasses_classArray_needGetLearningReport(false, {}, false);
    }
    ClassStatisticsGetter(bool getAllClasses, base::Value classArray, bool getLearning);
    ~ClassStatisticsGetter() override;

    std::shared_ptr<ClassStatisticsGetterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ClassStatisticsGetterDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Starts (or restarts) the report of a class for a lesson.
    void beginToGetReportWithClassId_categoryId(const std::string& classId,
                                                const std::string& categoryId);
    // Asks for the current class's report again, when refreshing is allowed.
    void refreshStudentStatistics();

    const std::string& currentClass() const { return currentClass_; }
    const std::string& currentCategoryId() const { return currentCategoryId_; }
    const base::Value& studentDictionary() const { return studentDictionary_; }
    const base::Value& learningArray() const { return learningArray_; }
    // The lesson's cached reports, class id text -> report dictionary.
    const base::Value& allClassReportDictionary() const { return allClassReportDictionary_; }
    // First-step answers counted since the last batch was queued.
    std::int64_t netQueueRequestCount() const { return netQueueRequestCount_; }
    // Batch requests still waiting or running (both steps).
    int pendingBatchRequests() const;

    // The batches (normally started by a start with needGetAllClasses): every class's report,
    // then every class's learning statistics.
    void getAllReportByClasses_lessonId(const base::Value& classes, const std::string& lessonId);
    void getAllSpeechReportByClasses_lessonId(const base::Value& classes,
                                              const std::string& lessonId);

    // "<lesson>.learningResult": nil for a lesson id that is no single safe file name.
    static std::optional<std::string> learningResultPath(const std::string& lessonId);
    static base::Value readLearningResult(const std::string& lessonId);
    bool canRefreshStudentStatistics() const { return canRefreshStudentStatistics_; }

    // ServerCommunicatorDelegate
    void handleReceivedResponseHeaders(net::HttpRequest& request) override;
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void getStudentArray();
    void getLearningReport();
    // A fresh communicator for the next request; the running one is cancelled.
    void initServerCommunicator(std::int64_t tag);
    // The answer of the request numbered `requestNumber`, decoded on a worker.
    void handleReply(std::uint64_t requestNumber, const base::Value& reply);
    void handleReport(const base::Value& reply);
    void handleLearning(const base::Value& reply);
    void saveNewResult_toDictionary(const base::Value& reply, base::Value& target) const;
    void createRecordData_baseDictionary_class(const base::Value& reply, base::Value& target,
                                               const std::string& classId);
    void saveCacheDatas_class(const base::Value& report, const std::string& classId);
    void initAllClassReportDictionary();
    void updateDatas(const base::Value& report);
    void getLearningArrayFromLocal();
    void saveLearningData_class(const base::Value& reply, const std::string& classId);
    void createNetQueueRequestsByClasses_lessonId_tag(const base::Value& classes,
                                                      const std::string& lessonId, bool firstStep);
    void requestFinished(net::HttpRequest& request);
    void requestFailed(net::HttpRequest& request);
    void checkCanRefreshStudentStatistics();
    void saveClassReportToLocal_datas(const std::string& classId, const base::Value& report);
    base::Value getClassDictionary(const std::string& classId);

    bool getAllClasses_ = false;
    bool getLearning_ = false;
    base::Value classArray_;
    bool canRefreshStudentStatistics_ = false;
    std::string currentClass_;
    std::string currentCategoryId_;
    std::optional<std::string> currentEtag_;
    std::optional<std::string> replyEtag_;
    base::Value studentDictionary_ = base::Value::dictionary();
    base::Value allClassReportDictionary_;
    base::Value learningArray_ = base::Value::array();
    std::optional<std::string> wordRecordType_;
    std::optional<std::string> speechRecordType_;
    bool ifFirstUpdate_ = false;
    bool getLearningDataSuccess_ = false;
    bool started_ = false;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::uint64_t requestNumber_ = 0;  // of serverCommunicator_'s request
    std::shared_ptr<net::RequestQueue> netQueue_;
    std::shared_ptr<net::RequestQueue> secondQueue_;
    std::vector<std::shared_ptr<net::HttpRequest>> requestArray_;
    std::int64_t netQueueRequestCount_ = 0;
    base::Value batchClasses_ = base::Value::array();
    std::string batchLesson_;
    std::weak_ptr<ClassStatisticsGetterDelegate> delegate_;
};
