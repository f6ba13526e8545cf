/*
 * Fetches one class's report for a lesson, then the items taught in it, caches both and passes
 * them to a delegate. A single communicator carries the requests one after the other:
 * getStudentArray asks for the report, handleReport goes on to getLearningReport when the taught
 * items are needed, and handleLearning merges, saves and publishes. Replies are decoded on a
 * worker and come back to the main thread with their request number, which drops outdated ones.
 * Separately, two queues can fetch all classes: first their reports, then their speech records and
 * taught items. A refresh does nothing until beginToGetReportWithClassId_categoryId has run.
 */
#include "src/stats/ClassStatisticsGetter.h"

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "net/HttpRequest.h"
#include "net/RequestQueue.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/net/ServerAnswer.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/ServerManager.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/stats/ClassStatisticsGetterDelegate.h"
#include "src/stats/ClassStatisticsManager.h"
#include "src/stats/ClassStatisticsReport.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/storage/BackgroundArchives.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StorageIds.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"

using base::Value;

// The object must be owned by a shared_ptr, as it is here: the worker and queue callbacks reach it
// through weak_from_this, which yields nothing for an object without a shared owner. A class list
// that is not an array becomes an empty one.
std::shared_ptr<ClassStatisticsGetter>
ClassStatisticsGetter::initWithNeedGetAllClasses_classArray_needGetLearningReport(
    bool needGetAllClasses, const Value& classArray, bool needGetLearningReport) {
    return std::make_shared<ClassStatisticsGetter>(
        needGetAllClasses, classArray.isArray() ? classArray.copy() : Value::array(),
        needGetLearningReport);
}

ClassStatisticsGetter::ClassStatisticsGetter(bool getAllClasses, Value classArray, bool getLearning)
    : getAllClasses_(getAllClasses),
      getLearning_(getLearning),
      classArray_(std::move(classArray)) {}

// The queues report cancelled requests as failed, so their handlers are removed before cancelAll;
// otherwise the teardown itself would set off failure callbacks. Either queue may be null, since
// each is created only when its batch step first runs.
ClassStatisticsGetter::~ClassStatisticsGetter() {
    for (const auto& request : requestArray_) request->clearDelegatesAndCancel();
    for (const auto& queue : {netQueue_, secondQueue_}) {
        if (!queue) continue;
        queue->setOnRequestFinished(nullptr);
        queue->setOnRequestFailed(nullptr);
        queue->cancelAll();
    }
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// Starts or restarts the fetch. A new class or lesson drops the state held for the old pair and
// shows cached data at once, while the same pair keeps its merged report and Etag. In both cases
// the two flags are reset, so the taught items are requested again even if the report proves
// unchanged.
void ClassStatisticsGetter::beginToGetReportWithClassId_categoryId(const std::string& classId,
                                                                   const std::string& categoryId) {
    ifFirstUpdate_ = true;
    getLearningDataSuccess_ = false;
    if (!started_ || classId != currentClass_ || categoryId != currentCategoryId_) {
        started_ = true;
        // The old pair's Etag says nothing about the new pair's report, so it is dropped before
        // the first reply is compared with it.
        currentEtag_ = std::string();
        currentClass_ = classId;
        currentCategoryId_ = categoryId;
        studentDictionary_ = Value::dictionary();
        learningArray_ = Value::array();
        auto& statistics = ClassStatisticsManager::sharedInstance();
        wordRecordType_ = statistics.getWordsRecordName();
        speechRecordType_ = statistics.getSpeechName();
        initAllClassReportDictionary();
        getLearningArrayFromLocal();
        if (getAllClasses_) getAllReportByClasses_lessonId(classArray_, currentCategoryId_);
        // Gives the delegate the cached report and local taught items before any reply arrives.
        // studentDictionary_ stays empty here and is filled by the first report merged into it.
        updateDatas(allClassReportDictionary_.get(currentClass_));
    }
    getStudentArray();
}

void ClassStatisticsGetter::refreshStudentStatistics() {
    // The fetcher's state belongs to the main thread; a caller elsewhere hands the work over.
    if (!base::isMainThread()) {
        std::weak_ptr<ClassStatisticsGetter> weak = weak_from_this();
        base::RunLoop::main().post([weak] {
            if (auto self = weak.lock()) self->refreshStudentStatistics();
        });
        return;
    }
    // A batch of all classes closes this gate when it starts, and checkCanRefreshStudentStatistics
    // opens it again once enough of its reports are in.
    if (!canRefreshStudentStatistics_ || !started_) return;
    getStudentArray();
}

void ClassStatisticsGetter::initServerCommunicator(std::int64_t tag) {
    if (serverCommunicator_) {
        serverCommunicator_->clearEnvironment();
        // The old communicator may be the one whose answer is being handled right now; it goes
        // at the next turn rather than under its own feet.
        base::RunLoop::main().post([old = std::move(serverCommunicator_)] {});
    }
    // Replies already being decoded carry the earlier number, so handleReply discards them from
    // here on.
    ++requestNumber_;
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
    serverCommunicator_->setTag(tag);
    // The Etag belongs to one reply. Without this reset, a reply lacking the header would be
    // compared using the previous request's value.
    replyEtag_.reset();
}

void ClassStatisticsGetter::getStudentArray() {
    initAllClassReportDictionary();
    initServerCommunicator(kReportTag);
    serverCommunicator_->getReportByClassId_lessonId(currentClass_, currentCategoryId_);
}

void ClassStatisticsGetter::getLearningReport() {
    initServerCommunicator(kLearningTag);
    serverCommunicator_->getLessonLearningByClassId_lessonId(currentClass_, currentCategoryId_);
    if (auto d = delegate()) d->beginToGetNewLearningData();
}

void ClassStatisticsGetter::handleReceivedResponseHeaders(net::HttpRequest& request) {
    replyEtag_ = request.responseHeaders().get("Etag");
}

void ClassStatisticsGetter::handleRequestCompletion(net::HttpRequest& request) {
    if (!serverCommunicator_) return;
    // A large class's answer takes longer to decode than a frame lasts: it is decoded on a
    // worker, then handled on the main thread, by the request that is still the current one (a
    // new request or a restart meanwhile drops it, as it cancels a running request).
    const auto& data = request.responseData();
    // The worker gets its own copy of the bytes, because the request is only borrowed for this
    // call and may be gone before decoding starts.
    std::string body(reinterpret_cast<const char*>(data.data()), data.size());
    std::weak_ptr<ClassStatisticsGetter> weak = weak_from_this();
    base::DispatchQueue::global().async(
        [weak, number = requestNumber_, body = std::move(body)]() mutable {
            Value reply = ServerAnswer::parseObject(body);
            body = std::string();
            base::DispatchQueue::main().async([weak, number, reply = std::move(reply)] {
                const auto self = weak.lock();
                if (self) self->handleReply(number, reply);
            });
        });
}

void ClassStatisticsGetter::handleReply(std::uint64_t requestNumber, const Value& reply) {
    // The number is checked on the main thread, after decoding, since a new request may have been
    // started while the worker was busy. For example, a reply sent off as number 4 is dropped if a
    // refresh has raised requestNumber_ to 5.
    if (!serverCommunicator_ || requestNumber != requestNumber_) return;
    if (serverCommunicator_->tag() == kReportTag)
        handleReport(reply);
    else
        handleLearning(reply);
}

void ClassStatisticsGetter::handleRequestFail(net::HttpRequest&) {
    if (!serverCommunicator_ || serverCommunicator_->tag() != kLearningTag) return;
    // A failed taught-items request: show what there is; the next report asks again.
    getLearningDataSuccess_ = false;
    if (auto d = delegate()) d->didGetNewStatisticData();
    if (auto d = delegate()) d->didGetNewLearningData();
    saveCacheDatas_class(studentDictionary_, currentClass_);
    updateDatas(studentDictionary_);
    if (auto d = delegate()) d->didFinishAllRequest();
}

void ClassStatisticsGetter::handleReport(const Value& reply) {
    if (auto d = delegate()) d->didGetNewStatisticData();
    if (!reply.isDictionary()) return;
    // Copied first because getLearningReport below resets replyEtag_ through
    // initServerCommunicator; the last line still needs this report's value for the next
    // comparison.
    const std::optional<std::string> etag = replyEtag_;
    if (etag && currentEtag_ && *etag == *currentEtag_) {
        // The same Etag means the report is already merged, so only taught items that have not yet
        // arrived are requested.
        if (!getLearningDataSuccess_) getLearningReport();
    } else {
        saveNewResult_toDictionary(reply, studentDictionary_);
        if (auto d = delegate()) d->didGetNewReportData();
        if (ifFirstUpdate_ || !getLearningDataSuccess_) {
            // Saving and publishing wait for the second request: handleLearning does both when it
            // answers, and handleRequestFail does both when it fails. The merged report is
            // therefore not lost if the taught items cannot be fetched.
            getLearningReport();
            ifFirstUpdate_ = false;
        } else {
            saveCacheDatas_class(studentDictionary_, currentClass_);
            updateDatas(studentDictionary_);
        }
    }
    currentEtag_ = etag;
}

void ClassStatisticsGetter::handleLearning(const Value& reply) {
    if (auto d = delegate()) d->didGetNewStatisticData();
    getLearningDataSuccess_ = true;
    if (auto d = delegate()) d->didGetNewLearningData();
    if (getLearning_ && reply.get("learning").isArray()) {
        learningArray_ = reply.get("learning");
        saveLearningData_class(reply, currentClass_);
    }
    // With a record, the speech rows are merged into the report before it is saved; without one,
    // the report is saved as handleReport left it.
    if (reply.has("record"))
        createRecordData_baseDictionary_class(reply, studentDictionary_, currentClass_);
    else
        saveCacheDatas_class(studentDictionary_, currentClass_);
    updateDatas(studentDictionary_);
    if (auto d = delegate()) d->didFinishAllRequest();
}

void ClassStatisticsGetter::saveNewResult_toDictionary(const Value& reply, Value& target) const {
    class_statistics_report::mergeReport(reply, target, speechRecordType_, wordRecordType_);
}

void ClassStatisticsGetter::createRecordData_baseDictionary_class(const Value& reply, Value& target,
                                                                  const std::string& classId) {
    // The statistic name found in the record is kept in the member, so that later calls to
    // mergeReport receive it, and is shared through the manager. If no name comes back, the
    // manager and the cache are left untouched.
    speechRecordType_ = class_statistics_report::addSpeechRecord(reply, target);
    if (!speechRecordType_) return;
    ClassStatisticsManager::sharedInstance().setSpeechRecordType(speechRecordType_);
    saveCacheDatas_class(target, classId);
}

void ClassStatisticsGetter::saveCacheDatas_class(const Value& report, const std::string& classId) {
    if (!report.isDictionary() || classId.empty()) return;
    initAllClassReportDictionary();
    // Only this class's entry is replaced, but the dictionary of all classes is written out whole.
    allClassReportDictionary_.set(classId, report);
    // Written on a worker: the file gets reports of its own, which the merges here do not change.
    TeacherCourseInfoPersistenceManager::setCoverResult_byCategory(
        class_statistics_report::shareReports(allClassReportDictionary_), currentCategoryId_);
}

// Brings the cached reports into memory unless the current class already has an entry. As long as
// it has none, each call reads the cache again, and cached entries replace those held in memory
// under the same class id.
void ClassStatisticsGetter::initAllClassReportDictionary() {
    if (!allClassReportDictionary_.isDictionary()) allClassReportDictionary_ = Value::dictionary();
    if (currentClass_.empty() || allClassReportDictionary_.has(currentClass_)) return;
    const Value cached =
        TeacherCourseInfoPersistenceManager::getCoverResultByCategoryId(currentCategoryId_);
    for (const auto& [key, entry] : cached.entries()) allClassReportDictionary_.set(key, entry);
}

void ClassStatisticsGetter::updateDatas(const Value& report) {
    if (auto d = delegate()) d->updateReportDataWithDictionary_learningData(report, learningArray_);
}

// --- Taught items kept per lesson --------------------------------------------------------------

std::optional<std::string> ClassStatisticsGetter::learningResultPath(const std::string& lessonId) {
    const std::string name = lessonId + ".learningResult";
    const std::string folder = StorageEnvironment::userFolder();
    // The lesson id itself is one safe name (not "..", no separator or control character).
    if (folder.empty() || !StorageIds::isSafeSegment(lessonId) || !StorageIds::isSafeSegment(name))
        return std::nullopt;
    // For example, lesson id "12" gives the file "12.learningResult" in the user's folder. One
    // file holds the taught items of all classes for that lesson, keyed by class id.
    return folder + "/" + name;
}

Value ClassStatisticsGetter::readLearningResult(const std::string& lessonId) {
    const auto path = learningResultPath(lessonId);
    if (!path) return {};
    return background_archives::read(*path);
}

// The recorder's latest list wins if it has any items; next comes the class's entry in the lesson
// file, and last an empty array.
void ClassStatisticsGetter::getLearningArrayFromLocal() {
    if (currentClass_.empty() || currentCategoryId_.empty()) return;
    const Value recorded =
        WordsLearningRecorder::getLatestRecorderByClass_lesson(currentClass_, currentCategoryId_);
    if (recorded.isArray() && recorded.count() > 0) {
        learningArray_ = recorded;
        return;
    }
    const Value saved = readLearningResult(currentCategoryId_).get(currentClass_);
    learningArray_ = saved.isArray() ? saved : Value::array();
}

void ClassStatisticsGetter::saveLearningData_class(const Value& reply, const std::string& classId) {
    const auto path = learningResultPath(currentCategoryId_);
    const Value learning = reply.get("learning");
    if (!path || classId.empty() || !learning.isArray()) return;
    // The file's value (or the newest one still to be written) is the caller's own; the taught
    // items themselves are never changed once answered.
    Value all = background_archives::read(*path);
    // A file that is absent or holds something else starts as an empty dictionary. Otherwise the
    // other classes' entries are kept and only this class's is replaced.
    if (!all.isDictionary()) all = Value::dictionary();
    all.set(classId, learning);
    background_archives::writeLater(*path, std::move(all));
}

// --- All-class batches -------------------------------------------------------------------------

void ClassStatisticsGetter::getAllReportByClasses_lessonId(const Value& classes,
                                                           const std::string& lessonId) {
    createNetQueueRequestsByClasses_lessonId_tag(classes, lessonId, true);
}

void ClassStatisticsGetter::getAllSpeechReportByClasses_lessonId(const Value& classes,
                                                                 const std::string& lessonId) {
    createNetQueueRequestsByClasses_lessonId_tag(classes, lessonId, false);
}

int ClassStatisticsGetter::pendingBatchRequests() const {
    return (netQueue_ ? netQueue_->requestsCount() : 0) +
           (secondQueue_ ? secondQueue_->requestsCount() : 0);
}

// Queues one request per class for either step. The reference makes a newly created queue land in
// the right member, and later batches reuse it. The first step also resets the count and keeps its
// own copy of the class list, from which the second step is started.
void ClassStatisticsGetter::createNetQueueRequestsByClasses_lessonId_tag(
    const Value& classes, const std::string& lessonId, bool firstStep) {
    auto& queue = firstStep ? netQueue_ : secondQueue_;
    if (firstStep) {
        netQueueRequestCount_ = 0;
        canRefreshStudentStatistics_ = false;
        batchClasses_ = classes.isArray() ? classes.copy() : Value::array();
        batchLesson_ = lessonId;
    }
    if (!queue) {
        queue = net::RequestQueue::create();
        queue->setMaxConcurrent(4);
        // One class that fails keeps its old report; the other classes' reports still come.
        queue->setShouldCancelAllRequestsOnFailure(false);
        // A cancelled first-step request must still be counted: the second step starts only when
        // finished and failed requests together equal the number of classes.
        queue->setReportsCancelledRequestsAsFailed(true);
        std::weak_ptr<ClassStatisticsGetter> weak = weak_from_this();
        queue->setOnRequestFinished([weak](net::HttpRequest& r) {
            if (auto self = weak.lock()) self->requestFinished(r);
        });
        queue->setOnRequestFailed([weak](net::HttpRequest& r, const std::string&) {
            if (auto self = weak.lock()) self->requestFailed(r);
        });
    }
    const auto token = CommonInfoPersistenceManager::getTokenId();
    const std::string base = ServerManager::sharedInstance().getBaseServerAddress();
    const std::string tokenQuery =
        "access_token=" + ServerCommunicator::urlEncode(token.value_or(std::string()));
    const std::string lesson = ServerCommunicator::urlEncode(lessonId);
    for (const Value& entry : classes.items()) {
        const std::string classId = entry.get("id").stringValue();
        const std::string group = ServerCommunicator::urlEncode(classId);
        const std::string url =
            firstStep ? base + "/report/group/" + group + "/lesson/" + lesson + "?" + tokenQuery
                      : base + "/event/statistic/lesson?" + tokenQuery + "&groupId=" + group +
                            "&lesson=" + lesson;
        auto request = net::HttpRequest::create(url);
        // Both steps share the same handlers, so each request carries its class id and its step
        // for them to tell replies apart.
        request->setUserInfo(Value::dictionary(
            {{"classId", classId}, {"tag", firstStep ? "FirstStep" : "SecondStep"}}));
        requestArray_.push_back(request);
        queue->add(request);
    }
    queue->start();
}

void ClassStatisticsGetter::checkCanRefreshStudentStatistics() {
    ++netQueueRequestCount_;
    // The answering request has already left the queue's count; it still counts as unfinished.
    const int unfinished = (netQueue_ ? netQueue_->requestsCount() : 0) + 1;
    // With five classes, the first answer gives 1 against 4 + 1, so refreshing stays closed; the
    // third gives 3 against 2 + 1 and opens it. Refreshing thus becomes possible before the whole
    // batch is done.
    canRefreshStudentStatistics_ = netQueueRequestCount_ >= unfinished;
}

void ClassStatisticsGetter::requestFinished(net::HttpRequest& request) {
    const Value info = request.userInfo();
    const std::string classId = info.get("classId").stringValue();
    const bool firstStep = info.get("tag").stringValue() == "FirstStep";
    // An error status is a failure: its body is no report.
    const bool ok = request.responseStatus() == 200;
    const Value reply = ok ? ServerCommunicator::parseObjectFromRequest(request) : Value();
    if (firstStep) {
        checkCanRefreshStudentStatistics();
        if (reply.isDictionary() && reply.count() > 0) saveClassReportToLocal_datas(classId, reply);
        // The equality holds for one answer only, the last, so the second step starts once. With
        // three classes, two answers and one failure make 3, and whichever comes last starts it.
        // This class's report is saved first, because the speech record is later merged into that
        // saved entry.
        if (netQueueRequestCount_ == static_cast<std::int64_t>(batchClasses_.count()))
            getAllSpeechReportByClasses_lessonId(batchClasses_, batchLesson_);
        return;
    }
    if (!reply.isDictionary()) return;
    if (reply.has("learning")) saveLearningData_class(reply, classId);
    if (reply.has("record")) {
        Value entry = getClassDictionary(classId);
        createRecordData_baseDictionary_class(reply, entry, classId);
    }
}

void ClassStatisticsGetter::requestFailed(net::HttpRequest& request) {
    const Value info = request.userInfo();
    // A failed second-step request needs no handling: nothing counts those, and the class keeps
    // what the first step saved.
    if (info.get("tag").stringValue() != "FirstStep") return;
    checkCanRefreshStudentStatistics();
    if (netQueueRequestCount_ == static_cast<std::int64_t>(batchClasses_.count()))
        getAllSpeechReportByClasses_lessonId(batchClasses_, batchLesson_);
}

Value ClassStatisticsGetter::getClassDictionary(const std::string& classId) {
    initAllClassReportDictionary();
    const Value entry = allClassReportDictionary_.get(classId);
    return entry.isDictionary() ? class_statistics_report::shareRows(entry) : Value::dictionary();
}

// Merges the new report into the class's cached entry instead of replacing it; a class with no
// entry starts from an empty dictionary.
void ClassStatisticsGetter::saveClassReportToLocal_datas(const std::string& classId,
                                                         const Value& report) {
    Value entry = getClassDictionary(classId);
    saveNewResult_toDictionary(report, entry);
    saveCacheDatas_class(entry, classId);
}
