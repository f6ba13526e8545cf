/*
 * Runs the page shown after a course part: it stores the run's statistics and score, sends them,
 * and turns the server's reply into the credit, goal and level kept for display. setUp picks the
 * route from the run's source and section: study and exercise send a lesson row themselves, while
 * listening and exam practice go through StudentExamManager. increaseScore_ joins sending and
 * display: it starts at -1 while the outcome is open and becomes the credit gained, or 0 on
 * failure. A lesson row is claimed with TestResultManager while its request runs, so that a
 * submission pass leaves it alone. Worker, observer and button closures hold the page weakly,
 * since they may run after it has gone.
 */
#include "src/exam/results/TestStatisticView.h"

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/tools/UIImage_BoxBlur.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/exam/results/LearningStatisticInfoMaker.h"
#include "src/exam/results/NextCoursePartProcessor.h"
#include "src/exam/results/ResultInfos.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/results/TestResultManager.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/RecommendCourseManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/SpeechEvaluationManager.h"
#include "src/net/NetworkTools.h"
#include "src/net/ServerAnswer.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using base::Value;

namespace {

// What is app-wide around the run: the open course, its modules and cover.
TestInfoManager& statisticRun() {
    return TestInfoManager::sharedInstance();
}

// Empty unless setWorkerForTesting has filled it, and empty means the background queue. It is
// returned by reference so that the setter can assign to it.
TestStatisticView::Worker& worker() {
    static TestStatisticView::Worker instance;
    return instance;
}

// Builds on a background queue, then continues on the main loop.
void runOnWorker(std::function<void()> work, std::function<void()> then) {
    // An installed worker receives both closures, so calling the second one after the first is its
    // job too.
    if (worker()) {
        worker()(std::move(work), std::move(then));
        return;
    }
    // The lambda is mutable so that `then` can really be moved on to the main loop. `work` has
    // finished before `then` is posted, which lets `then` read what `work` wrote through shared
    // pointers.
    base::DispatchQueue::global().async([work = std::move(work), then = std::move(then)]() mutable {
        work();
        base::RunLoop::main().post(std::move(then));
    });
}

// A tablet size, or the phone size of the device's class.
double bySize(double tablet, double phone55, double phone47, double phoneOther) {
    // The first match wins, so the phone sizes count only when the device is no tablet: bySize(28,
    // 25.417, 23.040, 19.642) gives 28 on a tablet and 25.417 on a 5.5 inch phone.
    if (DeviceTools::isPad()) return tablet;
    if (DeviceTools::is5p5InchPhone()) return phone55;
    if (DeviceTools::is4p7InchPhone()) return phone47;
    return phoneOther;
}

}  // namespace

CourseRun& TestStatisticView::courseRun() const {
    return StudentPageManager::runShowing(*this);
}

// Passing an empty function brings the background queue back.
void TestStatisticView::setWorkerForTesting(Worker w) {
    worker() = std::move(w);
}

// Built in two steps because setUp calls shared_from_this(), which works only once a shared
// pointer owns the view; a constructor could not do this work.
std::shared_ptr<TestStatisticView> TestStatisticView::initWithFrame_viewController(
    const gfx::Rect& frame, std::weak_ptr<ui::ViewController> viewController) {
    auto view = ui::View::make<TestStatisticView>(frame);
    view->setUp(std::move(viewController));
    return view;
}

void TestStatisticView::setUp(std::weak_ptr<ui::ViewController> viewController) {
    audioManager_ = PLEAudioManager::create();
    viewController_ = std::move(viewController);
    // These fields and score_ must be set before the submission below. Offline, submitScore
    // reaches notifyNoNetwork within the same call and sets increaseScore_ to 0; setting -1
    // afterwards would lose that outcome.
    increaseScore_ = -1;
    achievementAnimationFinished_ = false;
    // Switched off for as long as the page lives; the destructor switches it on again.
    StudentGlobal::sharedInstance().setCanShowSumbitTestResultButton(false);
    score_ = ScoreCoinManager::sharedInstance().getFinalScore();
    const std::int64_t source = courseRun().contentSource();
    const std::int64_t section = courseRun().courseSection();
    // Only course content is sent from here. The listening and exam practice sections follow
    // further down, once the observers are registered.
    if (source == TestInfoManager::Course && section == TestInfoManager::Study)
        submitLearningStatistic();
    else if (source == TestInfoManager::Course && section == TestInfoManager::Exercise)
        submitScore();

    const double screenHeight = ui::View::frame().height();
    // Created after the submission has started, although createSubmitFailedView adds its parts to
    // this view. That works because achievementAnimationFinished_ is still false, so an early
    // failure is only noted and no failure view is built yet.
    totalPointsBaseView_ = ui::View::create({0, 0, bounds().width(), screenHeight - 64});
    addSubview(totalPointsBaseView_);
    setBackground();
    if (const auto& student = CurrentStudent::currentUser()) achievement_ = student->achievement();

    nextCoursePartProcessor_ = NextCoursePartProcessor::create();
    nextCoursePartProcessor_->courseStatisticView =
        std::static_pointer_cast<ui::View>(shared_from_this());
    nextCoursePartProcessor_->initialize();

    auto& center = base::NotificationCenter::defaultCenter();
    center.post(notify::kRestoreNavigationBarButtonItems);
    // A strong capture would keep the page alive through its own registrations, and then the
    // destructor, which gives back the claims, would not run.
    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    observers_.push_back(center.addObserver(notify::kMsgSubmitTestInfoFailed, [weak](const auto&) {
        if (auto self = weak.lock()) self->addSeeMoreButton();
    }));
    observers_.push_back(center.addObserver(notify::kMsgHasCheckedLevelUp, [weak](const auto&) {
        if (auto self = weak.lock()) self->showFinishGoalView();
    }));
    observers_.push_back(
        center.addObserver(StudentExamManager::kMsgDidGetAchievementDatas, [weak](const auto&) {
            if (auto self = weak.lock()) self->actionsAfterGetAchievementDatas();
        }));
    observers_.push_back(
        center.addObserver(notify::kMsgShareAchievements, [weak](const base::Notification& note) {
            if (auto self = weak.lock()) self->shareAchievementsWithFriends(note);
        }));

    // Placed after the observers so that messages posted while the exam data is cached or sent can
    // reach this page.
    if (section == TestInfoManager::Listening || section == TestInfoManager::ExamPractice)
        submitExamInfo();
    // A wrong-note run takes neither of the course branches above, so its display starts from
    // local score information instead of a server reply.
    if (source == TestInfoManager::WrongNote)
        showWordsAchievementWithInfo_completion(getScoreAchievementInfo(), nullptr);
    createAchievementAndRanksView();
    if (auto collector = PLEDataCollector::sharedInstance()) collector->recordLeaveModuleDate();
}

TestStatisticView::~TestStatisticView() {
    base::RunLoop::main().cancelAll(this);
    // The exam manager is shared and can outlive the page, so its callbacks are taken back and its
    // claims released here.
    if (auto exams = StudentExamManager::sharedInstance()) {
        exams->setDidSubmitExamStatisticInfo(nullptr);
        exams->setDidFailToSubmitExamStatisticInfo(nullptr);
        exams->releaseClaims();
    }
    // Claims live in the process-wide TestResultManager. One left behind would make later passes
    // skip this row for as long as the process runs.
    releaseRow();
    StudentGlobal::sharedInstance().setCanShowSumbitTestResultButton(true);
    StudentAchievementManager::sharedInstance().setHasShownCurrentCourseAchievement();
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// --- Submission -----------------------------------------------------------------------------

void TestStatisticView::submitScore() {
    auto result = std::make_shared<TestResultInfo>();
    result->categoryId = statisticRun().currentCategoryId();
    result->type = statisticRun().getCurrentExerciseId();
    result->score = score_;
    // The time is cut to a whole number and becomes part of the file name: 1700000000.9 gives
    // "<course id>-1700000000.testResult".
    result->timeStamp = static_cast<std::int64_t>(base::RunLoop::main().now());
    auto& results = TestResultManager::sharedInstance();
    // Saved before the network is checked, so that an offline result waits in its file for a later
    // pass. The answer is not needed here, because submit sends the result even when its file
    // could not be written.
    results.saveTestResult(*result);
    if (NetworkTools::isNetConnected()) {
        // This normally just starts the background work, so the score result may go out before the
        // statistics do; neither waits for the other.
        submitLearningStatistic();
        results.submit(result);
    } else {
        // Offline the row is built and stored at once on this thread, and the payload is held so
        // that the resubmit button can send it later.
        cacheLearningStatisticInfo();
        notifyNoNetwork();
    }
}

namespace {
// The lesson statistics stored as a row: [row id, payload], or nil when there are none. A payload
// the store could not keep (a full disk) still comes back, under an id of its own, with
// `archived` false: the page sends it from memory. Reads only the snapshot, the stores and the
// speech packages, so it can run on a worker.
Value storeLessonStatistics(const LearningStatisticInfoMaker::RunSnapshot& snapshot, bool didListen,
                            const Value& examStatistics, bool* archived = nullptr) {
    std::optional<std::string> usedPackage;
    Value payload = LearningStatisticInfoMaker::makeArticleStatisticInfo(snapshot, &usedPackage);
    // Exam entries are set after the lesson's own, so under an equal key the exam value is the one
    // that stays.
    if (didListen && examStatistics.isDictionary())
        for (const auto& [key, value] : examStatistics.entries()) payload.set(key, value);
    const auto store = StudentStorageWrapper::sharedInstance();
    const auto infoId = store ? store->cacheLearningStatisticInfo_type(payload, 0) : std::nullopt;
    // Only the package that went into the payload is emptied; later ones wait for the next
    // lesson instead of being lost.
    if (usedPackage)
        if (const auto speech = SpeechEvaluationManager::sharedInstance())
            speech->deleteUploadedRecoderByUuid(*usedPackage);
    if (!store) return Value();
    store->clearLocalSavedArticleStatisticInfo();
    if (archived) *archived = infoId.has_value();
    // Without a stored row only a dictionary is worth sending from memory; anything else counts as
    // no statistics.
    if (!infoId && !payload.isDictionary()) return Value();
    // When nothing was stored, a fresh uuid takes the place of the row id, so claiming, sending
    // and resubmitting work just as for a stored row.
    return Value::array({Value(infoId.value_or(StringTools::uuid())), payload});
}
}  // namespace

void TestStatisticView::tellNotArchived() {
    // Remembered beyond the short message, because createSubmitFailedView picks its text by this
    // flag.
    notArchived_ = true;
    AutoRemoveMessageView::show_withContainerView_duration_completion(kNotArchivedMessage, nullptr,
                                                                      kNotArchivedSeconds, nullptr);
}

// Does on the calling thread what submitLearningStatistic leaves to the worker, but sends nothing.
// The id and payload it keeps are what resubmitStatistics needs.
Value TestStatisticView::cacheLearningStatisticInfo() {
    bool archived = false;
    const Value stored = storeLessonStatistics(
        LearningStatisticInfoMaker::RunSnapshot::of(courseRun()), courseRun().didListen(),
        courseRun().examStatisticInfo().copy(), &archived);
    // `archived` is also false when there were no statistics at all, so the shape is checked too;
    // otherwise the student would be told of a loss that did not happen.
    if (!archived && isValidCacheLearningStatisticInfo(stored)) tellNotArchived();
    if (isValidCacheLearningStatisticInfo(stored)) {
        articleStatisticInfoId_ = stored.at(0).stringValue();
        articleStatisticInfo_ = stored.at(1).copy();
        queueAchievementDisplay(stored.at(1));
    }
    return stored;
}

// Tells the [row id, payload] pair from the nil that storeLessonStatistics returns when there is
// nothing to send. Callers must check this before they use at(0) and at(1).
bool TestStatisticView::isValidCacheLearningStatisticInfo(const Value& info) {
    return info.isArray() && info.count() == 2;
}

// Works in three steps: copy the run here, build and store the row on the worker, then claim and
// send it back on the main loop.
void TestStatisticView::submitLearningStatistic() {
    // The run is read here, on the main thread; the worker sees only the snapshot.
    auto snapshot = std::make_shared<LearningStatisticInfoMaker::RunSnapshot>(
        LearningStatisticInfoMaker::RunSnapshot::of(courseRun()));
    // Taken now for the same reason as the snapshot: the worker must not read the run, which
    // belongs to the main thread.
    const bool didListen = courseRun().didListen();
    const Value examStatistics = courseRun().examStatisticInfo().copy();
    // Shared boxes between the two closures: the worker fills them, and the main-loop closure
    // reads them after the worker is done.
    auto stored = std::make_shared<Value>();
    auto archived = std::make_shared<bool>(false);
    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    runOnWorker(
        [snapshot, didListen, examStatistics, stored, archived] {
            *stored = storeLessonStatistics(*snapshot, didListen, examStatistics, archived.get());
        },
        [weak, stored, archived] {
            // If the page has gone, a row that was stored stays in the store unclaimed, and a
            // later submission pass can send it.
            auto self = weak.lock();
            if (!self) return;
            if (!isValidCacheLearningStatisticInfo(*stored)) {
                // No statistics at all, so nothing goes out: the display still runs, with no
                // credit to wait for.
                self->increaseScore_ = 0;
                self->actionsAfterGetAchievementDatas();
                return;
            }
            // Not kept on the device (no room): they go from memory all the same, and the
            // student hears that they were not kept.
            if (!*archived) self->tellNotArchived();
            // Kept before sending, so that a failed request can be repeated with the same id.
            self->articleStatisticInfoId_ = stored->at(0).stringValue();
            self->articleStatisticInfo_ = stored->at(1).copy();
            self->queueAchievementDisplay(stored->at(1));
            // A separate copy, so that adding newWord changes neither the stored pair nor the held
            // payload.
            Value payload = stored->at(1).copy();
            const auto figures =
                StudentAchievementManager::sharedInstance().getCurrentCourseAchievementInfo();
            // The count travels as a string: "12" is sent as "12", while missing figures and a
            // missing count both become "0".
            payload.set("newWord",
                        figures ? figures->wordCountString.value_or("0") : std::string("0"));
            self->sendArticleStatistic(payload, stored->at(0).stringValue());
        });
}

// Used for the first attempt and for resubmission. The previous communicator and claim are dropped
// first, so the page holds at most one of each.
void TestStatisticView::sendArticleStatistic(const Value& payload, const std::string& infoId) {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    releaseRow();
    serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<TestStatisticView>(shared_from_this()), nullptr);
    // The id comes back as the info argument of the completion handler, which uses it to choose
    // the row to delete.
    serverCommunicator_->setAdditionalInfo(Value(infoId));
    // This page sends the row: passes leave it alone until the reply.
    claimedRow_ = infoId;
    // The claim is made before the request starts, and claimedRow_ remembers the id because
    // releaseRow has no other way to know it.
    TestResultManager::sharedInstance().claimStatisticRow(infoId);
    serverCommunicator_->submitArticleStatistic_infoId(payload, Value(infoId));
}

// Safe to call repeatedly: after the first call claimedRow_ is empty and nothing more happens. The
// reply handlers, a new send and the destructor all rely on that.
void TestStatisticView::releaseRow() {
    if (claimedRow_) TestResultManager::sharedInstance().releaseStatisticRow(*claimedRow_);
    claimedRow_.reset();
}

void TestStatisticView::submitExamInfo() {
    auto exams = StudentExamManager::sharedInstance();
    // Cached before the network check, so that being offline does not cost the student the exam
    // data.
    exams->cacheAllExamInfo();
    // The page hears how the exam statistics fare whenever they go: now, or on "重新提交" after
    // the network was missing.
    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    exams->setDidSubmitExamStatisticInfo([weak](const Value& reply, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        self->statisticsTaken();
        self->actionAfterSubmitStatistic(reply);
    });
    exams->setDidFailToSubmitExamStatisticInfo([weak] {
        if (auto self = weak.lock()) self->statisticsFailed();
    });
    // By now the data is cached and both callbacks are set, so the resubmit button can send later
    // without repeating this setup.
    if (!NetworkTools::isNetConnected()) {
        notifyNoNetwork();
        return;
    }
    exams->submitExamStatisticInfoLoadingInView(nullptr);
}

// Being offline counts as an outcome with 0 credit. The failure view appears at once only if the
// achievement animation has ended; before that just the flag and the 0 are kept.
void TestStatisticView::notifyNoNetwork() {
    increaseScore_ = 0;
    noNetwork_ = true;
    if (achievementAnimationFinished_) createSubmitFailedView();
}

// --- Replies --------------------------------------------------------------------------------

void TestStatisticView::statisticsTaken() {
    // Clears what an earlier failed attempt left behind, so that a successful resubmission is not
    // still treated as a failure. Both the lesson and the exam route come through here.
    noNetwork_ = false;
    getScoreFailed_ = false;
    hideProgress();
}

// Shared by both routes. As when offline, the failure view has to wait until the achievement
// animation has ended.
void TestStatisticView::statisticsFailed() {
    hideProgress();
    getScoreFailed_ = true;
    increaseScore_ = 0;
    if (achievementAnimationFinished_) createSubmitFailedView();
}

// Handles the answer to the lesson row. The reply is applied to the page first, then the exam
// answers of a listening lesson go out, and the profile is updated last.
void TestStatisticView::handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                               const Value& info) {
    statisticsTaken();
    releaseRow();
    learningStatisticId_ =
        info.isString() ? std::optional<std::string>(info.string()) : std::nullopt;
    const Value reply = ServerAnswer::parseObject(request.responseString());
    actionAfterSubmitStatistic_infoId(reply, learningStatisticId_);
    // The answers of a listening lesson are cached and sent only at this point, after its
    // statistics have been taken.
    if (courseRun().didListen()) {
        auto exams = StudentExamManager::sharedInstance();
        exams->cacheExamResultInfo();
        exams->submitExamResultLoadingInView(nullptr);
    }
    recordUpdateProfileByReturnInfo(reply);
}

void TestStatisticView::handleRequestFail_additionalInfo(net::HttpRequest&, const Value&) {
    // The row is still stored if it was archived, so giving up the claim lets a later pass send
    // it.
    releaseRow();
    statisticsFailed();
    // statisticsFailed has just set increaseScore_ to 0, so the module is recorded as finished
    // with no credit gained.
    recordStudentFinishModuleCollection();
}

// Sets the same state as statisticsFailed, but opens no failure view and records no finished
// module.
void TestStatisticView::handleRequestUnauthorized(net::HttpRequest&) {
    releaseRow();
    hideProgress();
    getScoreFailed_ = true;
    increaseScore_ = 0;
}

// For the exam route, which passes no row id. learningStatisticId_ is filled by the lesson reply
// handler; while it is empty, no row is deleted.
void TestStatisticView::actionAfterSubmitStatistic(const Value& reply) {
    actionAfterSubmitStatistic_infoId(reply, learningStatisticId_);
}

// Applies each part of the reply only if it is present, so a reply with just some of the keys
// leaves the other saved values as they were.
void TestStatisticView::actionAfterSubmitStatistic_infoId(
    const Value& reply, const std::optional<std::string>& infoId) {
    // This path returns before the deletion at the end, so a row whose reply cannot be read stays
    // in the store.
    if (!reply.isDictionary()) {
        // Nothing readable came back: no credit to show, and nothing to wait for.
        if (increaseScore_ < 0) increaseScore_ = 0;
        showScoreAnimationWithScore(std::to_string(increaseScore_));
        return;
    }
    returnInfo_ = reply;
    const auto& student = CurrentStudent::currentUser();
    if (reply.has("level") && student && student->achievement()) {
        student->achievement()->setLevelDescription(reply.get("level").stringValue());
        student->achievement()->save();
    }
    if (reply.has("goal")) {
        // Kept even without a signed-in student, because recordStudentFinishModuleCollection reads
        // thisStep from it.
        goalInfo_ = reply.get("goal");
        if (student && student->preference()) {
            student->preference()->setCurrentStep(goalInfo_.get("finishStep").stringValue());
            student->preference()->setTargetStep(goalInfo_.get("goalStep").stringValue());
            student->preference()->savePreference();
        }
    }
    if (reply.has("learning")) {
        learningInfo_ = reply.get("learning");
        StudentCourseInfoPersistenceManager::setLastTodayScore(
            learningInfo_.get("todayScore").longLongValue());
        // The study line's title shows today's score.
        if (auto* line = dynamic_cast<StudyLineScreen*>(
                StudentGlobal::sharedInstance().studyLineViewController().get()))
            line->updateTitleView();
    }
    // theScore is the gain itself and wins if both keys are present. score is the new total, so
    // the gain is the difference: a total of 1250 after a saved 1200 gives 50.
    if (reply.has("theScore")) {
        increaseScore_ = reply.get("theScore").longLongValue();
    } else if (reply.has("score")) {
        increaseScore_ = reply.get("score").longLongValue() -
                         StudentCourseInfoPersistenceManager::getLastTotalScore();
    } else if (increaseScore_ < 0) {
        // A reply without any credit figure: no credit gained, rather than waiting for ever.
        increaseScore_ = 0;
    }
    // Saved only after the difference above has been taken; saving it earlier would make every
    // such gain 0.
    if (reply.has("score"))
        StudentCourseInfoPersistenceManager::setLastTotalScore(reply.get("score").longLongValue());
    showScoreAnimationWithScore(std::to_string(increaseScore_));
    // The row is removed only once a readable reply has been applied.
    if (infoId)
        if (const auto store = StudentStorageWrapper::sharedInstance())
            store->deleteCachedStatisticInfoById(infoId);
    // Must come after the reply has been applied, since it reports increaseScore_ and goalInfo_.
    recordStudentFinishModuleCollection();
}

void TestStatisticView::recordUpdateProfileByReturnInfo(const Value& reply) {
    if (!reply.isDictionary() || !CommonGlobal::sharedInstance().allowShowUnauthorizedMessage())
        return;
    // Carries the reply over under other key names: finishStep becomes steps, level becomes
    // ranking and score becomes credit. Credit is the total here, unlike acquired_credit below,
    // which is the gain of this run. Absent values are left out.
    Value profile = Value::dictionary();
    const Value steps = reply.get("goal").get("finishStep");
    if (!steps.isNilOrNull()) profile.set("steps", steps);
    if (reply.has("level")) profile.set("ranking", reply.get("level"));
    if (reply.has("score")) profile.set("credit", reply.get("score"));
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->updateStudentAchievementProfileByAchievementInfo(profile);
}

void TestStatisticView::recordStudentFinishModuleCollection() {
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->startFinishModuleCollectionWithIncreaseInfo(
            Value::dictionary({{"acquired_credit", increaseScore_},
                               {"acquired_gold", ScoreCoinManager::sharedInstance().totalCoin()},
                               {"acquired_steps", goalInfo_.get("thisStep").longLongValue()}}));
}

// --- Failure view, resubmission ---------------------------------------------------------------

void TestStatisticView::createSubmitFailedView() {
    // The title label doubles as the sign that the failure view is up, so a second failure does
    // not stack another one on top.
    if (failTitleLabel_) return;
    const double width = bounds().width();
    const bool pad = DeviceTools::isPad();
    const std::string font = PLECommonTools::getPingFangFontNameByName("PingFangSC-Regular");
    const double titleSize = bySize(28, 25.417, 23.040, 19.642);
    const double messageSize = bySize(18, 17.681, 16.028, 13.664);
    const double titleTop = pad ? 345 : 157;
    // On a tablet 1024 wide the title runs from 345 to 381 (28 + 8 high). The message starts at
    // 389, is 598 wide and 55 high, and the button follows at 486, with its left edge at 452.
    failTitleLabel_ = ui::Label::create({0, titleTop, width, titleSize + 8});
    failTitleLabel_->setText(kFailTitle);
    failTitleLabel_->setTextColor(gfx::Color::white());
    failTitleLabel_->setFont(gfx::Font::fontWithName(font, titleSize));
    failTitleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    const double messageWidth = pad ? width - 426 : width - 60;
    const double messageTop = failTitleLabel_->frame().maxY() + (pad ? 8 : 12);
    failMsgLabel_ = ui::Label::create({(width - messageWidth) / 2, messageTop, messageWidth, 55});
    failMsgLabel_->setText(notArchived_ ? kFailNotArchivedMessage : kFailMessage);
    failMsgLabel_->setTextColor(gfx::Color::white());
    failMsgLabel_->setFont(gfx::Font::fontWithName(font, messageSize));
    failMsgLabel_->setTextAlignment(gfx::TextAlignment::Center);
    failMsgLabel_->setNumberOfLines(0);
    // On phones the tablet size is multiplied by the interface scale and 1.5: a scale of 1 gives a
    // button of 180 by 58.5.
    const double buttonWidth = pad ? 120 : 120 * DeviceTools::getUIScale() * 1.5;
    const double buttonHeight = pad ? 39 : 39 * DeviceTools::getUIScale() * 1.5;
    resubmitButton_ = ui::Button::create(
        {(width - buttonWidth) / 2, failMsgLabel_->frame().maxY() + (pad ? 42 : 22.204),
         buttonWidth, buttonHeight},
        ui::ButtonType::Custom);
    resubmitButton_->setTitle_forState(kResubmitTitle, ui::ControlState::Normal);
    resubmitButton_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    resubmitButton_->titleLabel()->setFont(gfx::Font::systemFont(pad ? 18 : 14));
    resubmitButton_->setBackgroundColor(gfx::Color(0.941, 0.722, 0));
    resubmitButton_->layer()->setCornerRadius(pad ? 9 : 6);
    // The page owns the button and the button owns this action, so a strong capture would form a
    // cycle.
    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    resubmitButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->resubmitStatistics();
        },
        ui::ControlEvent::TouchUpInside);
    totalPointsBaseView_->addSubview(failTitleLabel_);
    totalPointsBaseView_->addSubview(failMsgLabel_);
    totalPointsBaseView_->addSubview(resubmitButton_);
    addSeeMoreButton();
}

void TestStatisticView::resubmitStatistics() {
    // The loop goes over pointers to the members because they must be emptied themselves:
    // createSubmitFailedView builds nothing while failTitleLabel_ is set.
    for (auto* part : {&failTitleLabel_, &failMsgLabel_}) {
        if (*part) (*part)->removeFromSuperview();
        part->reset();
    }
    if (resubmitButton_) resubmitButton_->removeFromSuperview();
    resubmitButton_.reset();
    // Stays up until a reply handler calls hideProgress, whether the attempt succeeds or fails.
    showProgress();
    const std::int64_t section = courseRun().courseSection();
    // The exam manager still has the callbacks set by submitExamInfo, so its outcome reaches the
    // page the same way as before.
    if (section == TestInfoManager::Listening || section == TestInfoManager::ExamPractice) {
        StudentExamManager::sharedInstance()->submitExamStatisticInfoLoadingInView(nullptr);
    } else if (articleStatisticInfo_.isDictionary() && articleStatisticInfoId_) {
        // The held payload again, under the same row id (its "Request-ID").
        sendArticleStatistic(articleStatisticInfo_, *articleStatisticInfoId_);
    } else {
        // With no payload held, no request starts and no reply would come to take the animation
        // away.
        hideProgress();
    }
}

void TestStatisticView::showProgress() {
    ProgressWrapper::sharedProgressWrapper()->addloadingAnimation_andTitle(totalPointsBaseView_,
                                                                           std::nullopt);
}

void TestStatisticView::hideProgress() {
    // May be called when nothing is showing, as happens on the reply to a first send.
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
}

// --- Background, coins ----------------------------------------------------------------------

void TestStatisticView::setBackground() {
    bkView_ = ui::ImageView::create(bounds());
    bkView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    bkView_->setClipsToBounds(true);
    bkView_->setBackgroundColor(gfx::Color::fromRGB255(38, 52, 71));
    // The course picture goes in first and then serves as the placeholder, so the page has a
    // background while the cover loads.
    if (const auto& picture = StudentGlobal::sharedInstance().currentCourseImage())
        bkView_->setImage(picture);
    // The course's cover picture, blurred, takes the place of the course picture.
    if (const auto& cover = statisticRun().currentCourseCoverUrl(); cover && !cover->empty()) {
        const double radius = DeviceTools::is5p5InchPhone() ? 33 : 50;
        // The picture may arrive after the page has closed, so the download must not keep the view
        // alive.
        std::weak_ptr<ui::ImageView> weakBack = bkView_;
        UIImageView_WebCache::setImageWithURL_placeholderImage_completed(
            bkView_, *cover, bkView_->image(),
            [weakBack, radius](const std::shared_ptr<const gfx::Image>& picture) {
                auto back = weakBack.lock();
                if (!back) return;
                // If no blurred picture can be made, this callback leaves the view's image as it
                // is.
                if (auto blurred = UIImage_BoxBlur::blurredImageWithRadius(picture, radius))
                    back->setImage(blurred);
            });
    }
    // Added inside bkView_, so it darkens the background only and not the light picture or the
    // content above.
    auto shade = ui::View::create(bounds());
    shade->setBackgroundColor(gfx::Color(0, 0, 0, 0.2));
    bkView_->addSubview(shade);
    // totalPointsBaseView_ is already a subview at this point, so index 0 is needed to put the
    // background behind it.
    insertSubview_atIndex(bkView_, 0);
    if (auto light = gfx::Image::imageNamed(
            PLECommonTools::getImageNameByDeviceBasedOnPad("test_statistic_light"))) {
        auto lightView = ui::ImageView::create(light);
        const gfx::Size size = lightView->frame().size;
        // Centred by its own width: a picture 600 wide on a page 1024 wide starts at 212.
        lightView->setFrame({(bounds().width() - size.width) / 2,
                             DeviceTools::isPad() ? 108 : 14.518, size.width, size.height});
        insertSubview_aboveSubview(lightView, bkView_);
    }
}

// Books the run's coins for the signed-in student. updateByCoin comes before submitCoinInfo so
// that the coins of this run are already in the achievement when it reports.
void TestStatisticView::whenPageTransitionFinished() {
    const auto& student = CurrentStudent::currentUser();
    if (!student || !student->achievement()) return;
    student->achievement()->updateByCoin(ScoreCoinManager::sharedInstance().totalCoin());
    student->achievement()->submitCoinInfo();
}
