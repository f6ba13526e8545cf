/*
 * Sends what is waiting on the device: learning-statistic rows first, then the files of practice,
 * exam and listening results. A pass reads both afresh, walks the rows from last to first, and
 * turns to the file queue when no row is left, with one request at a time in each part.
 * currentInfoId_ and resultInFlight_ mark what is under way, and the reply handlers start the next
 * send. Records claimed by another sender are passed over. A taken record is deleted, a refused
 * one stays while the pass goes on, and a missing answer stops the pass unless a reread of the
 * rows was asked for.
 */
#include "src/exam/results/TestResultManager.h"

#include <mutex>

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/exam/results/ResultInfos.h"
#include "src/net/NetworkTools.h"
#include "src/net/ServerAnswer.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"

// One delegate per request: the reply reaches exactly the handler of the record it was sent for.
class TestResultManager::Reply : public ServerCommunicatorDelegate {
  public:
    using Handler = std::function<void(net::HttpRequest*, Outcome)>;
    explicit Reply(Handler handler) : handler_(std::move(handler)) {}
    // Once answered, the reply forgets its handler: nothing arrives twice.
    void cancel() { handler_ = nullptr; }

    void handleRequestCompletion(net::HttpRequest& r) override { finish(&r, Outcome::Taken); }
    void handleRequestCompletion_additionalInfo(net::HttpRequest& r, const base::Value&) override {
        finish(&r, Outcome::Taken);
    }
    void handleRequestFail(net::HttpRequest& r) override { finish(&r, failure(r)); }
    void handleRequestFail_additionalInfo(net::HttpRequest& r, const base::Value&) override {
        finish(&r, failure(r));
    }
    // A 401: the communicator has run the unauthorised handling; the pass ends here.
    void handleRequestUnauthorized(net::HttpRequest& r) override { finish(&r, Outcome::NoAnswer); }
    bool respondsToRequestFail() const override { return true; }
    bool respondsToRequestFail_additionalInfo() const override { return true; }

  private:
    static Outcome failure(const net::HttpRequest& r) {
        // A status above 0 means the service did answer: a 500 is Refused and lets the pass go on,
        // a dropped connection with status 0 is NoAnswer and stops it.
        return r.responseStatus() > 0 ? Outcome::Refused : Outcome::NoAnswer;
    }
    void finish(net::HttpRequest* r, Outcome outcome) {
        // Runs from a local because the handler may start the next row, which cancels and replaces
        // this reply; called in place, the function would be destroyed while running. A moved-from
        // std::function has no specified state, hence the explicit null.
        Handler handler = std::move(handler_);
        handler_ = nullptr;
        if (handler) handler(r, outcome);
    }
    Handler handler_;
};

namespace {
// Covers creating and dropping the instance; the queue and the passes run without it.
std::mutex resultManagerMutex;
std::unique_ptr<TestResultManager> resultManagerInstance;

base::NotificationCenter& center() {
    return base::NotificationCenter::defaultCenter();
}

bool isResultFile(const std::string& name) {
    const std::string extension = base::pathExtension(name);
    return extension == TestResultManager::kTestResultExtension ||
           extension == TestResultManager::kExamResultExtension ||
           extension == TestResultManager::kListenResultExtension;
}

// Result files below the folder, depth first in the listing's order.
void collectResultFiles(const std::string& folder, std::vector<std::string>& files) {
    const auto names = base::FileManager::contentsOfDirectory(folder);
    // A folder that cannot be listed adds nothing and does not stop the walk.
    if (!names) return;
    for (const std::string& name : *names) {
        const std::string path = base::joinPath(folder, name);
        // Folders are entered whatever their name. The temporary files of an atomic write are left
        // out, since they may be incomplete.
        if (base::FileManager::isDirectory(path))
            collectResultFiles(path, files);
        else if (isResultFile(name) && !base::FileManager::isAtomicWriteTemporaryName(name))
            files.push_back(path);
    }
}

// The record of a result file, or nothing for a file that cannot be read back or that can never
// be sent (a practice result with a negative score).
std::shared_ptr<base::Archivable> sendableRecord(const std::string& path) {
    // Both classes are registered before the file is opened, so the archive can turn a stored
    // class name into an object.
    TestResultInfo::registerForArchiving();
    ExamResultInfo::registerForArchiving();
    const base::Value root = base::KeyedArchive::unarchiveObjectWithFile(path);
    // The file of a negative score stays on disk but does not enter the queue.
    if (auto practice = root.objectAs<TestResultInfo>())
        return practice->score < 0 ? nullptr : practice;
    if (auto answers = root.objectAs<ExamResultInfo>()) return answers;
    return nullptr;
}

// Folder "/cache", course "c7" and suffix "-2" give "/cache/c7-2." and the extension of the kind.
std::string answersFilePath(const std::string& folder, const std::string& categoryId, bool isExam,
                            const std::string& suffix = {}) {
    return folder + "/" + categoryId + suffix + "." +
           (isExam ? TestResultManager::kExamResultExtension
                   : TestResultManager::kListenResultExtension);
}

// Only an id that is one path component names a file in the folder.
bool isSafeFileComponent(const std::string& text) {
    // "c7" passes; an empty text, ".", ".." and "a/c7" do not. A zero byte is turned away because
    // it would end the path early in a C string.
    return !text.empty() && text != "." && text != ".." &&
           text.find_first_of("/\\") == std::string::npos && text.find('\0') == std::string::npos;
}

void showMessage(const std::string& text, double seconds) {
    AutoRemoveMessageView::show_withContainerView_duration_completion(text, nullptr, seconds,
                                                                      nullptr);
}
}  // namespace

TestResultManager& TestResultManager::sharedInstance() {
    std::lock_guard lock(resultManagerMutex);
    static const base::TestResetRegistration registration(
        "TestResultManager", base::ResetLayer::App, [] { resetForTesting(); });
    // Callers get a plain reference, which is valid until resetForTesting() destroys the instance.
    if (!resultManagerInstance) resultManagerInstance.reset(new TestResultManager());
    return *resultManagerInstance;
}

void TestResultManager::resetForTesting() {
    std::unique_ptr<TestResultManager> old;
    {
        std::lock_guard lock(resultManagerMutex);
        // The old instance is destroyed after the lock is released, so its destructor does not run
        // under the mutex.
        old = std::move(resultManagerInstance);
    }
}

TestResultManager::~TestResultManager() {
    // The reply handlers hold a bare this pointer. Cancelling drops them, so a late reply cannot
    // reach the destroyed manager.
    if (resultInFlight_) {
        resultInFlight_->reply->cancel();
        resultInFlight_->communicator->clearEnvironment();
    }
    if (statisticReply_) statisticReply_->cancel();
    if (serverCommunicatorForStastistic_) serverCommunicatorForStastistic_->clearEnvironment();
}

// --- Archives -------------------------------------------------------------------------------

std::optional<std::string> TestResultManager::getTestResultInfoFilePath(
    const TestResultInfo& info) const {
    const auto folder = PathTools::getCachedInfoFolderPath();
    const std::string course = info.categoryId.value_or(std::string());
    if (!folder || !isSafeFileComponent(course)) return std::nullopt;
    // Course "c7" with time stamp 1000 becomes "c7-1000." and the extension. The path also serves
    // as the result's identity in the queue: same course and same second mean the same result.
    return *folder + "/" + course + "-" + std::to_string(info.timeStamp) + "." +
           kTestResultExtension;
}

bool TestResultManager::saveTestResult(const TestResultInfo& info) {
    TestResultInfo::registerForArchiving();
    const auto path = getTestResultInfoFilePath(info);
    if (!path) return false;
    // The archive takes a shared object, so the caller's record is copied into one.
    return base::KeyedArchive::archiveRootObject_toFile(std::make_shared<TestResultInfo>(info),
                                                        *path);
}

std::optional<std::string> TestResultManager::saveExamResult(const ExamResultInfo& info) {
    ExamResultInfo::registerForArchiving();
    const auto folder = PathTools::getCachedInfoFolderPath();
    const std::string course = info.categoryId.value_or(std::string());
    if (!folder || !isSafeFileComponent(course)) return std::nullopt;
    // For course "c7" the names tried are c7, c7-2, c7-3 and so on, with the extension of the
    // kind, until one is free.
    std::string path = answersFilePath(*folder, course, info.isExam);
    // Earlier answers of the course still wait: these get a file of their own.
    for (int n = 2; base::FileManager::exists(path); ++n)
        path = answersFilePath(*folder, course, info.isExam, "-" + std::to_string(n));
    // On a failed write the caller gets no path, and so has no file to claim or to look for later.
    if (!base::KeyedArchive::archiveRootObject_toFile(std::make_shared<ExamResultInfo>(info), path))
        return std::nullopt;
    return path;
}

void TestResultManager::removeCachedExamFileByCategoryId_isExam(const std::string& categoryId,
                                                                bool isExam) {
    const auto folder = PathTools::getCachedInfoFolderPath();
    if (!folder || !isSafeFileComponent(categoryId)) return;
    // Removes the file with the plain name; numbered ones such as c7-2 stay.
    base::FileManager::remove(answersFilePath(*folder, categoryId, isExam));
}

std::deque<TestResultManager::QueuedResult> TestResultManager::readWaitingResults() const {
    std::deque<QueuedResult> results;
    const auto folder = PathTools::getCachedInfoFolderPath();
    if (!folder) return results;
    std::vector<std::string> files;
    collectResultFiles(*folder, files);
    for (const std::string& path : files) {
        // A file without a sendable record is passed over and left on disk.
        if (auto record = sendableRecord(path)) results.push_back({path, std::move(record)});
    }
    return results;
}

std::int32_t TestResultManager::getPreparedTestResultCount() const {
    // Reads the files again on each call, so a claimed file and the one in flight are counted as
    // well. Statistic rows are not.
    return static_cast<std::int32_t>(readWaitingResults().size());
}

// The exam chain compares this path with its own archive and sends nothing when they match.
std::optional<std::string> TestResultManager::resultInFlight() const {
    if (!resultInFlight_) return std::nullopt;
    return resultInFlight_->entry.path;
}

// --- The pass -------------------------------------------------------------------------------

void TestResultManager::submitCachedInfo() {
    // Without a saved user id nothing is sent, neither rows and files nor the achievement's own
    // data.
    if (CommonInfoPersistenceManager::getSavedUserId().isNilOrNull()) return;
    sharedInstance().submit();
    const auto& student = CurrentStudent::currentUser();
    if (student && student->achievement()) student->achievement()->submitCachedInfo();
}

void TestResultManager::submit() {
    // The queue is read again; what is in flight or claimed by another sender stays out of it.
    testResultQueue_.clear();
    for (QueuedResult& entry : readWaitingResults()) {
        if (claimedFiles_.count(entry.path)) continue;
        if (resultInFlight_ && resultInFlight_->entry.path == entry.path) continue;
        testResultQueue_.push_back(std::move(entry));
    }
    // Refusals are counted per pass; endResultPass reads the count.
    refusedResults_ = 0;
    const auto store = StudentStorageWrapper::sharedInstance();
    const std::size_t rows = store ? store->makeLearningStatisticsArray().count() : 0;

    if (!NetworkTools::isNetConnected()) {
        // Offline the user is told only if something is waiting.
        if (rows > 0 || !testResultQueue_.empty())
            showMessage(kNoNetworkMessage, kNoNetworkSeconds);
        return;
    }
    if (currentInfoId_) {
        // A row is in flight: the rows are read again after its reply.
        rereadRows_ = true;
    } else if (rows > 0) {
        submitCachedLearningStatistic();
    } else {
        submitTestResult();
    }
}

void TestResultManager::submitCachedLearningStatistic() {
    // Cleared before the read, which is the very one that was asked for; a request made later sets
    // it again.
    rereadRows_ = false;
    cachedLearningStatisticArray_ = base::Value::array();
    if (const auto store = StudentStorageWrapper::sharedInstance()) {
        const base::Value rows = store->makeLearningStatisticsArray();
        for (std::size_t i = 0; i < rows.count(); ++i) {
            const base::Value& row = rows.at(i);
            const base::Value id = row.get("infoId");
            if (id.isString() && claimedRows_.count(id.stringValue())) continue;
            cachedLearningStatisticArray_.append(row);
        }
    }
    // Three rows give index 2, then 1, 0 and -1. With no store, no rows or only claimed ones it
    // starts at -1, and the pass goes straight to the result files.
    currentInfoIndex_ = static_cast<std::int64_t>(cachedLearningStatisticArray_.count()) - 1;
    submitLearningStatistic();
}

void TestResultManager::submitLearningStatistic() {
    if (currentInfoId_) return;  // one row at a time
    const auto count = static_cast<std::int64_t>(cachedLearningStatisticArray_.count());
    if (currentInfoIndex_ >= count) return;
    // The rows are done, so the result files follow.
    if (currentInfoIndex_ < 0) {
        submitTestResult();
        return;
    }
    const base::Value row =
        cachedLearningStatisticArray_.at(static_cast<std::size_t>(currentInfoIndex_));
    // Moved on before the send, so the reply handler and the skip below both continue with the
    // next row. This also ends the recursion, as the index falls with every call.
    --currentInfoIndex_;
    const base::Value id = row.get("infoId");
    // Claims are checked again because one may have come in while an earlier row was in flight. A
    // row without a text id could not be deleted after sending, so it is skipped.
    if (!id.isString() || claimedRows_.count(id.stringValue())) {
        submitLearningStatistic();
        return;
    }
    if (!serverCommunicatorForStastistic_) {
        serverCommunicatorForStastistic_ = std::make_shared<StudentServerCommunicator>();
        serverCommunicatorForStastistic_->setTag(LearningStatistic);
    }
    // The communicator is reused, so the old reply is silenced first; otherwise a late delivery
    // could be taken for the answer to this row.
    if (statisticReply_) statisticReply_->cancel();
    statisticReply_ = std::make_shared<Reply>([this](net::HttpRequest* request, Outcome outcome) {
        handleStatisticReply(request, outcome);
    });
    serverCommunicatorForStastistic_->prepare_loadingInView(statisticReply_, nullptr);
    serverCommunicatorForStastistic_->setTag(LearningStatistic);
    // Set before the request starts: it marks the row as in flight and tells the reply which row
    // to delete.
    currentInfoId_ = id.stringValue();
    // Type 0 is an article's statistics, other types an exam's; StudentExamManager stores its rows
    // with type 1.
    if (row.get("type").intValue() != 0)
        serverCommunicatorForStastistic_->submitExamStatistic_infoId(row.get("statisticInfo"), id);
    else
        serverCommunicatorForStastistic_->submitArticleStatistic_infoId(row.get("statisticInfo"),
                                                                        id);
    // Nothing went out (no saved token): the pass ends here.
    if (!serverCommunicatorForStastistic_->isRunning()) {
        statisticReply_->cancel();
        // If the id stayed, later calls of submit() would take a row to be in flight, set
        // rereadRows_ and wait for a reply that is not coming.
        currentInfoId_.reset();
    }
}

void TestResultManager::handleStatisticReply(net::HttpRequest* request, Outcome outcome) {
    const std::optional<std::string> infoId = std::move(currentInfoId_);
    // Moving from an optional leaves it engaged, so it has to be reset. Otherwise
    // submitLearningStatistic() would return at its first line and the rows behind would not go.
    currentInfoId_.reset();
    if (outcome == Outcome::Taken) {
        // With this header the level and score of the reply are not applied, but the row still
        // counts as taken and is deleted below.
        if (request && !request->responseHeaders().has("duplicate-error")) {
            const base::Value reply = ServerAnswer::parseObject(request->responseString());
            if (reply.isDictionary()) {
                const auto& student = CurrentStudent::currentUser();
                if (reply.has("level") && student && student->achievement()) {
                    student->achievement()->setLevelDescription(reply.get("level").stringValue());
                    student->achievement()->save();
                }
                if (reply.has("score"))
                    StudentCourseInfoPersistenceManager::setLastTotalScore(
                        reply.get("score").longLongValue());
            }
        }
        if (const auto store = StudentStorageWrapper::sharedInstance())
            store->deleteCachedStatisticInfoById(infoId);
    } else if (outcome == Outcome::NoAnswer) {
        // No answer at all: the rows behind would fare no better. They wait for the next pass,
        // unless one was asked for meanwhile.
        if (rereadRows_ && NetworkTools::isNetConnected()) submitCachedLearningStatistic();
        // The result files are not tried either. If a reread was started above, that call carries
        // the pass on.
        return;
    }
    // Taken, or refused by the service (the row stays for the next pass and does not hold up
    // the rows behind it).
    if (rereadRows_)
        submitCachedLearningStatistic();
    else
        submitLearningStatistic();
}

// --- The result queue -----------------------------------------------------------------------

void TestResultManager::submit(const std::shared_ptr<TestResultInfo>& info) {
    if (!info) return;
    const auto path = getTestResultInfoFilePath(*info);
    if (!path) return;
    // This result is being sent already, and a second request would hand it in twice.
    if (resultInFlight_ && resultInFlight_->entry.path == *path) return;
    // A queued entry for the same file gives way to the record passed in.
    std::erase_if(testResultQueue_, [&](const QueuedResult& e) { return e.path == *path; });
    if (info->score < 0) return;  // never sent
    // The last field notes whether a file exists now. A result that was not saved has none, and
    // dropTakenFromQueue() must not read that as already sent.
    QueuedResult entry{*path, info, base::FileManager::exists(*path)};
    if (resultInFlight_) {
        // Goes to the front, so it is next after the reply under way.
        testResultQueue_.push_front(std::move(entry));
        return;
    }
    send(std::move(entry));
}

void TestResultManager::dropTakenFromQueue() {
    while (!testResultQueue_.empty()) {
        const QueuedResult& next = testResultQueue_.front();
        const bool taken = claimedFiles_.count(next.path) > 0 ||
                           (next.archived && !base::FileManager::exists(next.path));
        // Stops at the first entry still to be sent. With A claimed, B open and C claimed, A is
        // dropped, and C is looked at when it reaches the front.
        if (!taken) return;
        testResultQueue_.pop_front();
    }
}

void TestResultManager::submitTestResult() {
    dropTakenFromQueue();
    // An empty queue ends quietly here, without callback or notification; endResultPass() is
    // reached from a reply.
    if (resultInFlight_ || testResultQueue_.empty()) return;
    QueuedResult entry = std::move(testResultQueue_.front());
    testResultQueue_.pop_front();
    send(std::move(entry));
}

void TestResultManager::send(QueuedResult entry) {
    // Each result gets a communicator of its own, while the rows share one.
    auto communicator = std::make_shared<StudentServerCommunicator>();
    auto reply = std::make_shared<Reply>(
        [this](net::HttpRequest*, Outcome outcome) { handleResultReply(outcome); });
    communicator->prepare_loadingInView(reply, nullptr);
    if (auto practice = std::dynamic_pointer_cast<TestResultInfo>(entry.record)) {
        communicator->setTag(PracticeResult);
        // Recorded before the request starts, so the reply handler and resultInFlight() find it.
        // The entry is moved away here, and the local pointer keeps access to the record for the
        // call below.
        resultInFlight_ = InFlight{std::move(entry), communicator, reply};
        communicator->submitTestResult(practice->categoryId, practice->score, practice->timeStamp,
                                       practice->type);
    } else if (auto answers = std::dynamic_pointer_cast<ExamResultInfo>(entry.record)) {
        const std::string course = answers->categoryId.value_or(std::string());
        communicator->setTag(answers->isExam ? ExamAnswers : ListeningAnswers);
        communicator->setAdditionalInfo(base::Value(course));
        resultInFlight_ = InFlight{std::move(entry), communicator, reply};
        const auto body = PLECommonTools::toJSONData(answers->answerResult);
        if (answers->isExam)
            communicator->submitExamResult_categoryId(body, course);
        else
            communicator->submitListeningResult_categoryId(body, course);
    } else {
        return;  // a record of no known kind is not sent; the pass stops here
    }
    if (!communicator->isRunning()) {
        // Nothing went out (no saved token): the pass ends, the file stays.
        reply->cancel();
        // Left set, it would block later sends and keep this file out of the next queue.
        resultInFlight_.reset();
        testResultQueue_.clear();
    }
}

void TestResultManager::handleResultReply(Outcome outcome) {
    if (!resultInFlight_) return;
    InFlight done = std::move(*resultInFlight_);
    // Cleared before the outcome is handled, because submitTestResult() returns at once while a
    // result is in flight.
    resultInFlight_.reset();
    // The communicator is delivering this reply: it goes once the delivery has returned.
    base::RunLoop::main().post([communicator = done.communicator, reply = done.reply] {});
    if (outcome == Outcome::Taken) {
        // The record's own file, never one the reply names.
        base::FileManager::remove(done.entry.path);
        handleOneResultIsSubmitted();
        return;
    }
    if (outcome == Outcome::Refused) {
        // The entry has left the queue already, so it is not tried again in this pass; its file
        // waits for the next one.
        ++refusedResults_;
        // Done before the empty test: if just taken entries were left, submitTestResult() would
        // drop them and return, and the pass would end without a word.
        dropTakenFromQueue();
        if (!testResultQueue_.empty()) {
            submitTestResult();
            return;
        }
        endResultPass();
        return;
    }
    // Empties the queue but not the folder; the next pass reads the files again.
    testResultQueue_.clear();
    notifyWhenSubmitFailed();
}

void TestResultManager::handleOneResultIsSubmitted() {
    // Posted for every result taken, whereas the success notification in endResultPass() comes
    // once, at the end.
    center().post(notify::kTestResultSubmitted);
    dropTakenFromQueue();
    if (!testResultQueue_.empty()) {
        submitTestResult();
        return;
    }
    endResultPass();
}

void TestResultManager::endResultPass() {
    // One refusal makes the whole pass report failure: of three files with the second refused, two
    // are taken and deleted, yet the user sees the failure message.
    if (refusedResults_ > 0) {
        // Reset so that a result sent later on its own does not inherit the failure.
        refusedResults_ = 0;
        notifyWhenSubmitFailed();
        return;
    }
    if (didResultSubmitted_) didResultSubmitted_();
    center().post(notify::kSubmitTestResultSuccessful);
}

void TestResultManager::notifyWhenSubmitFailed() {
    showMessage(kSubmitFailedMessage, kSubmitFailedSeconds);
    center().post(notify::kMsgScoreSubmitFailed);
}
