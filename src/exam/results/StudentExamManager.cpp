/*
 * Runs an exam from the request for its items to the sending of its answers. Items become a page
 * list for the run state, answers gather in the current run, and storing them yields a row id and
 * an archive path that the run keeps. Sending is a chain over one communicator: the statistics go
 * first, and their reply or failure starts the answers, while an unauthorised request ends the
 * chain. The two claim fields keep the passes of TestResultManager away from the same row and file
 * until they are given back. Storing comes before sending, since an unstored record has nothing to
 * claim or delete.
 */
#include "src/exam/results/StudentExamManager.h"

#include <cstdio>
#include <mutex>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/exam/results/LearningStatisticInfoMaker.h"
#include "src/exam/results/ResultInfos.h"
#include "src/exam/results/TestResultManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/NetworkTools.h"
#include "src/net/ServerAnswer.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/Application.h"
#include "ui/Window.h"

using base::Value;

namespace {
// Guards the pointer below, not the manager's own state, which belongs to the main thread.
std::mutex examManagerMutex;
std::shared_ptr<StudentExamManager> examManagerInstance;

TestInfoManager& run() {
    return TestInfoManager::sharedInstance();
}
// The run whose answers and archive the manager handles: the current one.
CourseRun& currentRun() {
    // The pointer is dereferenced as it comes, so the methods for answers, storing and sending
    // need a current run.
    return *run().currentRun();
}
}  // namespace

// A shared pointer is needed because the communicator is given weak_from_this(), which would be
// empty for an object that no shared_ptr owns.
std::shared_ptr<StudentExamManager> StudentExamManager::sharedInstance() {
    std::lock_guard lock(examManagerMutex);
    static const base::TestResetRegistration registration(
        "StudentExamManager", base::ResetLayer::App, [] { resetForTesting(); });
    // The constructor is private, so std::make_shared cannot be used here.
    if (!examManagerInstance)
        examManagerInstance = std::shared_ptr<StudentExamManager>(new StudentExamManager());
    return examManagerInstance;
}

void StudentExamManager::resetForTesting() {
    std::shared_ptr<StudentExamManager> old;
    {
        std::lock_guard lock(examManagerMutex);
        // Moved out under the lock and destroyed after it, so the destructor runs while the mutex
        // is free.
        old = std::move(examManagerInstance);
    }
}

StudentExamManager::~StudentExamManager() {
    // Someone else may hold the communicator through serverCommunicator(), so it is cleared here
    // and not left to its own destruction.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// --- The run --------------------------------------------------------------------------------

void StudentExamManager::beginExam() {
    beginExamWithLoadingView(nullptr);
}

void StudentExamManager::beginExamWithLoadingView(const std::shared_ptr<ui::View>& view) {
    std::shared_ptr<ui::View> overlay = view;
    if (!overlay) overlay = ui::Application::sharedApplication().keyWindow();
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    // A submission of an earlier run may still hold claims. Its communicator is replaced below, so
    // they are given back now.
    releaseClaims();
    serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(weak_from_this(), overlay);
    serverCommunicator_->setTag(ExamItems);
    serverCommunicator_->getExamInfoByCategoryId(run().currentCategoryId().value_or(std::string()));
}

Value StudentExamManager::getGroupCoverInfo(const std::string& type) {
    auto cover = [&](const char* title, std::int64_t score) {
        return Value::dictionary(
            {{"title", title}, {"score", score}, {"type", "exam_group_cover"}});
    };
    if (type == "multiple_choice") return cover("选择题", 1);
    if (type == "reading_comprehension") return cover("阅读理解", 3);
    if (type == "jumbled_sentence") return cover("完形填空", 3);
    // The nil value tests false, which is how handleGetExamInfo recognises a type without a cover.
    return Value();
}

// Builds the page list in one walk. Two multiple_choice items followed by one
// reading_comprehension item give five pages: a cover with itemCount 2, items 0 and 1, a cover
// with itemCount 1, item 2. itemIndex counts items and leaves the covers out.
void StudentExamManager::handleGetExamInfo(const Value& items) {
    run().startRecordCoursePartEvent(std::string(kExamCourseEvent));
    Value pages = Value::array();
    std::string currentType;
    Value currentCover;
    std::int64_t counter = 0;
    std::int64_t index = 0;
    for (const Value& item : items.items()) {
        // A copy, so that itemIndex is not written into the list that was passed in.
        Value page = item.copy();
        page.set("itemIndex", index++);
        const std::string type = item.get("type").stringValue();
        if (type != currentType) {
            if (currentCover) currentCover.set("itemCount", counter);
            if (Value cover = getGroupCoverInfo(type)) {
                currentCover = cover;
                currentType = type;
                // The cover goes into the list before its count is known. The later set through
                // currentCover reaches the page because a Value shares its dictionary unless
                // copy() is called.
                pages.append(currentCover);
            }
            counter = 0;
        }
        pages.append(page);
        ++counter;
    }
    // The last group has no following type change to write its count, so it is done after the
    // loop.
    if (currentCover) currentCover.set("itemCount", counter);
    // The answer list is set up before the pages are announced, so a page that reports an answer
    // finds the list of this exam.
    initExamResultArray();
    prepareForExam_ContentSource(pages, TestInfoManager::Exam);
    run().setCourseSection(TestInfoManager::ExamPractice);
}

void StudentExamManager::prepareForExam_ContentSource(const Value& pages,
                                                      std::int64_t contentSource) {
    // Source, pages and status are in place before the notification goes out, so an observer finds
    // the run complete. ShowCoverKey is true for the Course source and therefore false for an
    // exam.
    run().setContentSource(contentSource);
    run().setTestItemArray(pages);
    run().initTestStatus();
    base::NotificationCenter::defaultCenter().post(
        notify::kShowUpgradeExam, {},
        Value::dictionary({{"ShowCoverKey", Value(contentSource == TestInfoManager::Course)}}));
}

// --- Answers --------------------------------------------------------------------------------

void StudentExamManager::initExamResultArray() {
    currentRun().initExamResultArray();
}

void StudentExamManager::saveExamResultByItemId_answer_score(
    const std::optional<std::string>& itemId, const Value& answer, float score) {
    currentRun().answers.add(itemId, answer, score);
}

bool StudentExamManager::isExamItemAnswered(const std::string& itemId) const {
    return currentRun().answers.isAnswered(itemId);
}

const Value& StudentExamManager::examResult() const {
    return currentRun().answers.list();
}

const std::optional<std::string>& StudentExamManager::statisticInfoId() const {
    return currentRun().archive.statisticInfoId;
}

const std::optional<std::string>& StudentExamManager::archivedAnswersPath() const {
    return currentRun().archive.archivedAnswersPath;
}

// --- Storing --------------------------------------------------------------------------------

void StudentExamManager::cacheAllExamInfo() {
    // Both steps leave their result in the run's archive, the row id and the file path, where the
    // sending methods look for them.
    cacheExamStatisticInfo();
    cacheExamResultInfo();
}

void StudentExamManager::cacheExamStatisticInfo() {
    Value info = run().examStatisticInfo();  // shared: the run's dictionary changes in place
    if (!info.isDictionary()) info = Value::dictionary();
    const auto store = StudentStorageWrapper::sharedInstance();
    // These entries go into the run's own dictionary when it has one, and
    // submitExamStatisticInfoLoadingInView reads them from there again.
    info.set("phrase", LearningStatisticInfoMaker::makeLearnedPhraseInfo());
    info.set("goal", LearningStatisticInfoMaker::makeGoalInfo());
    info.set("words", store ? store->getWordLearnedInfo() : Value::dictionary());
    info.set("wordCount", store ? store->getTotalLearnedWordCount() : std::int64_t{0});
    // The course's figures take what the exam's articles added before the page shows them.
    StudentAchievementManager::sharedInstance().updateAchievementsWithInfo(info);
    base::NotificationCenter::defaultCenter().post(kMsgDidGetAchievementDatas);
    // The 1 is the row's type: a later pass sends rows with a type other than 0 as exam
    // statistics. Without a store the id stays unset and the statistics are sent without one.
    currentRun().archive.statisticInfoId =
        store ? store->cacheLearningStatisticInfo_type(info, 1) : std::nullopt;
}

void StudentExamManager::cacheExamResultInfo() {
    if (currentRun().answers.list().empty()) return;
    // This run's answers are archived once, whatever asks again: a second archive would be sent
    // a second time.
    if (currentRun().archive.archivedAnswersPath || currentRun().archive.answersSent) return;
    ExamResultInfo info;
    info.categoryId = run().currentCategoryId();
    // The copy keeps the record apart from the run's live list.
    info.answerResult = currentRun().answers.list().copy();
    // The flag picks the file's extension and, in a pass, the service call that hands the answers
    // in.
    info.isExam = !run().didListen();
    // A failed save leaves the path unset, so a later call tries again.
    currentRun().archive.archivedAnswersPath =
        TestResultManager::sharedInstance().saveExamResult(info);
}

// --- Sending --------------------------------------------------------------------------------

bool StudentExamManager::answersTaken() const {
    // The flag is set by this chain's own successful reply, and the file test below covers a pass.
    // With neither flag nor archive path the answers count as not taken.
    if (currentRun().archive.answersSent) return true;
    // Archived, and the archive is gone: a pass has handed them in.
    return currentRun().archive.archivedAnswersPath &&
           !base::FileManager::exists(*currentRun().archive.archivedAnswersPath);
}

void StudentExamManager::prepareSlot(const std::shared_ptr<ui::View>& view) {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    // A request still running is replaced and its answer never arrives: what it claimed goes
    // back to the passes.
    if (serverCommunicator_->isRunning()) {
        serverCommunicator_->cancelRequest();
        releaseClaims();
    }
    serverCommunicator_->prepare_loadingInView(weak_from_this(), view);
    // Clears what the last request left, so that its row id or course does not come back with the
    // next reply.
    serverCommunicator_->setAdditionalInfo(Value());
}

// Gives back the row alone. The claim on the answer archive stays, because the answers are the
// next link of the chain.
void StudentExamManager::releaseRow() {
    if (claimedRow_) TestResultManager::sharedInstance().releaseStatisticRow(*claimedRow_);
    claimedRow_.reset();
}

void StudentExamManager::releaseClaims() {
    auto& results = TestResultManager::sharedInstance();
    if (claimedRow_) results.releaseStatisticRow(*claimedRow_);
    if (claimedFile_) results.releaseResultFile(*claimedFile_);
    // Emptied after the release, so a second call finds nothing to give back.
    claimedRow_.reset();
    claimedFile_.reset();
}

void StudentExamManager::submitExamStatisticInfoLoadingInView(
    const std::shared_ptr<ui::View>& view) {
    if (!NetworkTools::isNetConnected()) {
        notifyNetIsNotConnect();
        // Offline the chain stops before it claims anything: the answers are not tried, and the
        // stored row and archive wait for a pass.
        statisticFailed();
        return;
    }
    // Has to come before the claims below, because it may release those of a request it replaces.
    prepareSlot(view);
    serverCommunicator_->setTag(ExamStatistic);
    const Value infoId = currentRun().archive.statisticInfoId
                             ? Value(*currentRun().archive.statisticInfoId)
                             : Value();
    // The row id travels with the request and comes back to the completion handler, which deletes
    // exactly that row.
    serverCommunicator_->setAdditionalInfo(infoId);
    Value info = run().examStatisticInfo();
    if (!info.isDictionary()) info = Value::dictionary();
    auto& achievements = StudentAchievementManager::sharedInstance();
    const auto figures = achievements.getCurrentCourseAchievementInfo();
    // Without figures for the course, or without a word count in them, the text "0" is sent.
    info.set("newWord", figures ? figures->wordCountString.value_or("0") : std::string("0"));
    // The chain sends this run's row and then its answers: passes leave both alone meanwhile.
    auto& results = TestResultManager::sharedInstance();
    if (currentRun().archive.statisticInfoId) {
        claimedRow_ = currentRun().archive.statisticInfoId;
        results.claimStatisticRow(*currentRun().archive.statisticInfoId);
    }
    if (currentRun().archive.archivedAnswersPath) {
        claimedFile_ = currentRun().archive.archivedAnswersPath;
        results.claimResultFile(*currentRun().archive.archivedAnswersPath);
    }
    // The claims are in place by now, so a pass that begins while this request runs leaves the row
    // and the archive out.
    serverCommunicator_->submitExamStatistic_infoId(info, infoId);
    achievements.updateKey_value(0, std::nullopt);
    if (CommonGlobal::sharedInstance().canShowStatisticData()) {
        // Adds the phrase listening time to the article durations: 30 for phrases and articles of
        // 45.5 and 60 give 135.5, which %f prints as 135.500000.
        double seconds = info.get("phrase").get("phraseListeningDuration").doubleValue();
        for (const Value& question : info.get("questions").items())
            seconds += question.get("article").get("duration").doubleValue();
        char text[128];
        std::snprintf(text, sizeof text, kListeningAddedFormat, seconds);
        PLECommonTools::showMsgBox(text);
    }
}

void StudentExamManager::submitExamResultLoadingInView(const std::shared_ptr<ui::View>& view) {
    if (!NetworkTools::isNetConnected()) {
        // The statistics step may have claimed the archive already. If that claim stayed, the
        // passes would go on skipping the file.
        releaseClaims();
        notifyNetIsNotConnect();
        return;
    }
    prepareSlot(view);
    // Nothing to send, or the service has them already, or a pass is sending the archive now (if
    // that fails, the archive waits for the next pass).
    const bool passSendsThem = currentRun().archive.archivedAnswersPath &&
                               TestResultManager::sharedInstance().resultInFlight() ==
                                   currentRun().archive.archivedAnswersPath;
    // The path is tested for a value before the comparison above because two unset optionals
    // compare equal, and a run without an archive would look like one being sent.
    if (currentRun().answers.list().empty() || answersTaken() || passSendsThem) {
        releaseClaims();
        return;
    }
    const std::string course = run().currentCategoryId().value_or(std::string());
    serverCommunicator_->setAdditionalInfo(Value(course));
    // Coming from the statistics the archive is claimed already; when the answers are sent on
    // their own this is the first claim.
    if (currentRun().archive.archivedAnswersPath) {
        claimedFile_ = currentRun().archive.archivedAnswersPath;
        TestResultManager::sharedInstance().claimResultFile(
            *currentRun().archive.archivedAnswersPath);
    }
    // The body comes from the run's list and not from the file, so answers that could not be
    // archived are sent too.
    const auto body = PLECommonTools::toJSONData(currentRun().answers.list());
    if (run().didListen() || run().courseSection() == TestInfoManager::Listening) {
        serverCommunicator_->setTag(ListeningAnswers);
        serverCommunicator_->submitListeningResult_categoryId(body, course);
    } else {
        serverCommunicator_->setTag(ExamAnswers);
        serverCommunicator_->submitExamResult_categoryId(body, course);
    }
}

void StudentExamManager::notifyNetIsNotConnect() {
    notifiSubmitFailedByMessage_duration(kNetNotConnectedMessage, 2);
}

void StudentExamManager::notifiSubmitFailedByMessage_duration(const std::string& message,
                                                              double seconds) {
    // The failure is posted from the message's completion, so listeners hear of it after the
    // message and not at the moment of the call.
    AutoRemoveMessageView::show_withContainerView_duration_completion(
        message, nullptr, seconds,
        [] { base::NotificationCenter::defaultCenter().post(notify::kMsgSubmitTestInfoFailed); });
}

// --- Replies --------------------------------------------------------------------------------

void StudentExamManager::startFromCachedExamInfo() {
    if (StudentCourseInfoPersistenceManager::hasLocalExamInfoFile()) {
        const Value cached = StudentCourseInfoPersistenceManager::getExamInfo();
        // A cached file that does not hold a list falls through to the failure message.
        if (cached.isArray()) {
            handleGetExamInfo(cached);
            return;
        }
    }
    // Told as a failed submission: the result page that asked for the exam offers its buttons.
    notifiSubmitFailedByMessage_duration(kGetExamFailedMessage, 1);
}

void StudentExamManager::handleRequestCompletion(net::HttpRequest& request) {
    if (request.tag() == ExamItems) {
        const Value items = ServerAnswer::parseObject(request.responseString());
        // An answer that does not read as a list opens the copy on the device, or says so.
        if (items.isArray())
            handleGetExamInfo(items);
        else
            startFromCachedExamInfo();
        return;
    }
    // Statistics sent without a row id (the device had no room to keep them): nothing to
    // delete, and the chain goes on as for a stored row.
    handleRequestCompletion_additionalInfo(request, Value());
}

void StudentExamManager::handleRequestFail(net::HttpRequest& request) {
    if (request.tag() == ExamItems) {
        startFromCachedExamInfo();
        return;
    }
    handleRequestFail_additionalInfo(request, Value());
}

void StudentExamManager::handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                                const Value& info) {
    serverCommunicator_->setAdditionalInfo(Value());
    const std::int64_t tag = request.tag();
    if (tag == ExamStatistic) {
        const Value reply = ServerAnswer::parseObject(request.responseString());
        // The row is released whether or not the reply can be read; deleting it is left to the
        // readable case below.
        releaseRow();
        if (!reply.isDictionary()) {
            // A reply that cannot be read says nothing of what the service kept: the row stays
            // for the next pass (its Request-ID lets the service drop a copy it already has),
            // the result page hears of a failure, and the answers go all the same.
            statisticFailed();
            submitExamResult();
            return;
        }
        if (const auto store = StudentStorageWrapper::sharedInstance())
            store->deleteCachedStatisticInfoById(
                info.isString() ? std::optional<std::string>(info.string()) : std::nullopt);
        // A local copy is called, so the callback may set another one while it runs.
        if (const StatisticCallback callback = didSubmitExamStatisticInfo_)
            callback(reply, info.stringValue());
        submitExamResult();
    } else if (tag == ExamAnswers || tag == ListeningAnswers) {
        // The archive this run wrote, never another one of the course.
        if (claimedFile_) base::FileManager::remove(*claimedFile_);
        // Makes answersTaken() true even for a run that had no archive, so asking again sends
        // nothing.
        currentRun().archive.answersSent = true;
        // Released after the file is gone; in the other order a pass could find the archive
        // unclaimed and send it again.
        releaseClaims();
    }
}

void StudentExamManager::handleRequestFail_additionalInfo(net::HttpRequest& request, const Value&) {
    const std::int64_t tag = request.tag();
    if (tag == ExamStatistic) {
        // The row stays for the next pass; the answers go all the same.
        releaseRow();
        statisticFailed();
        submitExamResult();
    } else if (tag == ExamAnswers || tag == ListeningAnswers) {
        // The archive stays on disk and, once unclaimed, is open to the next pass.
        releaseClaims();
        notifiSubmitFailedByMessage_duration(kSubmitAnswersFailedMessage, 2);
    }
}

void StudentExamManager::handleRequestUnauthorized(net::HttpRequest& request) {
    // Unlike after other failures the answers are not tried next. Row and archive stay stored, and
    // their claims go back to the passes.
    releaseClaims();
    if (request.tag() == ExamStatistic) statisticFailed();
}

void StudentExamManager::statisticFailed() {
    if (const std::function<void()> callback = didFailToSubmitExamStatisticInfo_) callback();
}
