#pragma once
// ClassStatisticsGetter: fetches and keeps one lesson's report of a class while the teacher
// teaches it. Two answers make the report: the class report of the lesson (per statistic name
// the students' rows, with an entity tag) and the lesson's learning statistics (the items taught
// and the speech rows under a name the service chooses). Both are merged into one report
// dictionary per class, cached for the lesson in "<lesson>.coverresult", and handed to the
// delegate on the main thread.
//
// A start shows the cached report of the class at once, then asks the service. A report whose
// entity tag has not changed is neither merged nor shown again, so a periodic refresh costs one
// request and no redraw while nothing changes. refreshStudentStatistics() may be called from any
// thread: the work is handed to the main loop. Going away cancels the running request; no answer
// reaches a fetcher that is gone.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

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
    void handleReport(const base::Value& reply);
    void handleLearning(const base::Value& reply);
    void saveNewResult_toDictionary(const base::Value& reply, base::Value& target) const;
    void createRecordData_baseDictionary_class(const base::Value& reply, base::Value& target,
                                               const std::string& classId);
    void saveCacheDatas_class(const base::Value& report, const std::string& classId);
    void initAllClassReportDictionary();
    void updateDatas(const base::Value& report);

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
    std::weak_ptr<ClassStatisticsGetterDelegate> delegate_;
};
