/*
 * Loads a student's account data as a chain of requests over one communicator, where handling one
 * answer starts the next: profile, bought courses, finished courses, achievement figures,
 * teachers. The tag given to a request in send brings its answer back to the right handler. The
 * profile has to come first, because the list versions it announces decide whether either course
 * request can be skipped. The delegate hears of completion once the course steps are done; the
 * last two requests only feed the data collector. A failed request ends the chain through
 * failSequence, which also takes the loading overlay down.
 */
#include "src/account/StudentAccountInfoGetter.h"

#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/account/CurrentStudent.h"
#include "src/account/GiftChecker.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {
const base::TestResetRegistration studentAccountInfoGetterReset(
    "StudentAccountInfoGetter", base::ResetLayer::App,
    [] { StudentAccountInfoGetter::resetForTesting(); });

// A key counts only when the answer holds a value for it other than JSON null.
bool studentKeyPresent(const base::Value& dictionary, std::string_view key) {
    // A missing key and an explicit null are treated alike, so {"score": null} leaves the saved
    // score as it was, while a score of 0 counts and overwrites it.
    return !dictionary.get(key).isNilOrNull();
}
// Keeps "no value" apart from a text: setters given nullopt are told that nothing is set, not
// handed an empty string.
std::optional<std::string> textOf(const base::Value& value) {
    if (value.isNilOrNull()) return std::nullopt;
    return value.stringValue();
}
// A list version is a text; a number stands for the same version written in decimal.
std::optional<std::string> versionText(const base::Value& value) {
    // The number 12 and the text "12" both become "12", so they compare equal to a stored version.
    // Any other type gives nullopt, and setRequestVersion then leaves its entry alone.
    if (value.isString() || value.asNumber()) return value.stringValue();
    return std::nullopt;
}

std::shared_ptr<ui::View> keyWindow() {
    return ui::Application::sharedApplication().keyWindow();
}
void hideOverlay() {
    // The exists() test comes first so that hiding does nothing when no wrapper was ever made.
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
}
std::shared_ptr<StudentUser> currentStudent() {
    // Creates whatever is still missing, so handleProfileInfo can use the achievement and
    // preference objects without null checks. The returned pointer also keeps the student alive if
    // the current user is replaced meanwhile.
    if (!CurrentStudent::currentUser()) CurrentStudent::setCurrentUser(StudentUser::create());
    const auto& student = CurrentStudent::currentUser();
    if (!student->achievement()) student->initAchievement();
    if (!student->preference()) student->initPreference();
    return student;
}
}  // namespace

void StudentAccountInfoGetter::resetForTesting() {
    GiftChecker::install(nullptr);
}

std::shared_ptr<StudentAccountInfoGetter> StudentAccountInfoGetter::initWithHudContainer(
    std::shared_ptr<ui::View> hudContainerView) {
    // The object must be owned by a shared_ptr from the start, because send and failSequence call
    // shared_from_this.
    return std::shared_ptr<StudentAccountInfoGetter>(
        new StudentAccountInfoGetter(std::move(hudContainerView)));
}

StudentAccountInfoGetter::StudentAccountInfoGetter(std::shared_ptr<ui::View> hudContainerView)
    : AccountInfoGetter(std::move(hudContainerView)) {}

StudentAccountInfoGetter::~StudentAccountInfoGetter() {
    // The communicator is made in getAccountInfo, so it is still null in a getter that was never
    // started.
    if (communicator_) communicator_->clearEnvironment();
}

void StudentAccountInfoGetter::send(
    std::int64_t tag, const std::function<void(StudentServerCommunicator&)>& request) {
    // Needs a communicator, which getAccountInfo creates before the first call; the later steps
    // reuse it.
    communicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(shared_from_this()), nullptr);
    // Set before the request is issued, since handleRequestCompletion picks the handler by this
    // tag alone.
    communicator_->setTag(tag);
    request(*communicator_);
    // Without a saved token the token-in-URL requests send nothing (the road runs its
    // unauthorised handling) and no answer will come: end the sequence instead of waiting.
    if (!communicator_->isRunning()) failSequence(false);
}

void StudentAccountInfoGetter::getAccountInfo() {
    if (!communicator_) communicator_ = std::make_shared<StudentServerCommunicator>();
    // The overlay goes up before send, because send can fail on the spot. In the other order
    // failSequence would hide the overlay first and it would then be shown with nothing left to
    // remove it.
    ProgressWrapper::sharedProgressWrapper()->addloadingAnimation_andTitle(keyWindow(),
                                                                           kLoadingTitle);
    send(kProfileTag, [](StudentServerCommunicator& c) { c.getAccountInfo(); });
}

// --- Answers
// -----------------------------------------------------------------------------------------

void StudentAccountInfoGetter::handleRequestCompletion(net::HttpRequest& request) {
    // The owner may drop its getter from a delegate call.
    const auto self = shared_from_this();
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    switch (request.tag()) {
        case kProfileTag:
            // The owner is told that an answer came before it is examined, so this call says
            // nothing about whether the profile was usable.
            if (auto d = delegate()) d->didAccountInfoRequestGetReturn();
            handleProfileInfo(answer);
            break;
        case kBoughtCourseTag:
            handleBoughtCourses(answer);
            break;
        case kFinishedCourseTag:
            handleFinishedCourses(answer);
            break;
        case kAchievementTag:
            handleAchievement(answer);
            break;
        case kTeacherTag:
            handleTeachers(answer);
            break;
        default:
            break;
    }
}

void StudentAccountInfoGetter::handleRequestFail(net::HttpRequest&) {
    failSequence(false);
}

// The road has shown its own message and logs the user out; the owner still hears that the
// sequence ended, and the overlay does not stay over the login screen.
void StudentAccountInfoGetter::handleRequestUnauthorized(net::HttpRequest&) {
    failSequence(false);
}

// Hides the overlay before calling the delegate, and does so even when there is no delegate. The
// self reference keeps the getter alive if the owner drops it during the first of the two calls.
void StudentAccountInfoGetter::failSequence(bool profileAlreadyReported) {
    const auto self = shared_from_this();
    hideOverlay();
    auto d = delegate();
    if (!d) return;
    if (!profileAlreadyReported) d->didAccountInfoRequestGetReturn();
    d->didAccountInfoRequestFailed();
}

void StudentAccountInfoGetter::handleProfileInfo(const base::Value& answer) {
    if (!answer.isDictionary()) {
        // Nothing follows a profile that is no object: the owner has heard of the answer and
        // hears nothing more; the overlay does not stay up.
        hideOverlay();
        return;
    }
    auto& global = StudentGlobal::sharedInstance();
    // The rewards folder reads the gift notice (true: the lesson scores were converted).
    auto* gifts = GiftChecker::current();
    // The flag is only ever raised here: with no checker installed, or a false result, it keeps
    // its earlier value.
    if (gifts && gifts->checkGiftInfo(answer)) global.setProfileCheckedAndNeedToConvertScore(true);
    if (studentKeyPresent(answer, "score"))
        StudentCourseInfoPersistenceManager::setLastTotalScore(answer.get("score").longLongValue());
    if (studentKeyPresent(answer, "today_score"))
        StudentCourseInfoPersistenceManager::setLastTodayScore(
            answer.get("today_score").longLongValue());
    const auto student = currentStudent();
    const auto& achievement = student->achievement();
    achievement->setValueByDictionary(answer);
    if (studentKeyPresent(answer, "nickname"))
        CommonInfoPersistenceManager::saveNickname(textOf(answer.get("nickname")));
    if (studentKeyPresent(answer, "realname")) student->setRealName(textOf(answer.get("realname")));
    saveProfileInfo(answer);
    saveCollectionProfileInfo(answer);
    // Comes after setValueByDictionary has read the whole answer, so a level_title that is present
    // is applied on top of that result.
    if (studentKeyPresent(answer, "level_title"))
        achievement->setLevelDescription(textOf(answer.get("level_title")));
    setEaseMobInfo_toUser(answer, *student);

    const auto& preference = student->preference();
    // Difficulty and grade keep their old values when the answer lacks them, unlike the
    // publication below, which is cleared.
    if (studentKeyPresent(answer, "difficulty"))
        preference->setDifficulty(textOf(answer.get("difficulty")));
    if (studentKeyPresent(answer, "grade")) preference->setGrade(textOf(answer.get("grade")));
    // The service always sends the publication it holds; none means none is chosen.
    preference->setPublication(textOf(answer.get("publication")));
    const base::Value goal = answer.get("goal");
    // Without a goal object all three goal fields stay as they were. With one they are replaced
    // together: {"id": "7"} alone sets the target to "7" and clears both steps.
    if (goal.isDictionary()) {
        preference->setTarget(textOf(goal.get("id")));
        preference->setCurrentStep(textOf(goal.get("current_step")));
        preference->setTargetStep(textOf(goal.get("goal_step")));
    }
    // One save after all the setters; a preference changed below this line would not be part of
    // it.
    preference->savePreference();
    // Must run before getBoughtCategoryInfo, which compares the stored version with the one
    // recorded here.
    setRequestVersion(answer);

    // On a first login the chain pauses with the overlay down until the owner runs the callback.
    // The callback holds the getter weakly, so an owner that keeps it does not keep the getter
    // alive, and running it after the getter is gone does nothing.
    if (answer.get("first_login").intValue() == 1) {
        hideOverlay();
        if (auto d = delegate()) {
            std::weak_ptr<StudentAccountInfoGetter> weakSelf =
                std::static_pointer_cast<StudentAccountInfoGetter>(shared_from_this());
            d->didFirstLoginWithCallBack([weakSelf] {
                auto self = weakSelf.lock();
                if (!self) return;
                ProgressWrapper::sharedProgressWrapper()->addloadingAnimation(keyWindow());
                self->getBoughtCategoryInfo();
            });
        }
    } else {
        getBoughtCategoryInfo();
    }
    // Runs after the next step was started. When both course versions are current that step
    // finishes at once, so the delegate may already have been told of completion by now.
    checkClientTasksWithReturnInfo(answer);
}

void StudentAccountInfoGetter::setRequestVersion(const base::Value& answer) {
    if (!answer.isDictionary()) return;
    const base::Value versions = answer.get("interface_version");
    if (!versions.isDictionary()) return;
    // Only a usable version overwrites its entry; otherwise one announced by an earlier profile on
    // this getter stays in force.
    if (auto buy = versionText(versions.get("buy")))
        requestVersionDictionary_.set(kMyBoughtCourse, *buy);
    if (auto finished = versionText(versions.get("finished")))
        requestVersionDictionary_.set(kMyFinishedCourse, *finished);
    // This version takes no part in the skipping of course requests; it is handed straight to the
    // shared state.
    if (studentKeyPresent(versions, "synchronize_word"))
        StudentGlobal::sharedInstance().checkIsNeedSynchronizeWord(
            versions.get("synchronize_word").longLongValue());
}

bool StudentAccountInfoGetter::isStoredVersionCurrent(
    const char* requestType, const std::optional<std::string>& stored) const {
    const base::Value announced = requestVersionDictionary_.get(requestType);
    // An unannounced version never counts as current.
    return announced.isString() && stored && announced.string() == *stored;
}

void StudentAccountInfoGetter::storeAnnouncedVersion(const char* requestType) {
    const base::Value announced = requestVersionDictionary_.get(requestType);
    // Without an announced version the stored one stays: the next run asks again from there.
    if (!announced.isString()) return;
    StudentStorageWrapper::sharedInstance()->saveRequest_version(requestType, announced.string());
}

void StudentAccountInfoGetter::getBoughtCategoryInfo() {
    const auto stored =
        StudentStorageWrapper::sharedInstance()->getRequestVersionByType(kMyBoughtCourse);
    if (isStoredVersionCurrent(kMyBoughtCourse, stored)) {
        getFinishedCourseInfo();
        return;
    }
    // Capturing the local by reference is sound because send runs the function before it returns.
    send(kBoughtCourseTag,
         [&stored](StudentServerCommunicator& c) { c.getBoughtCategoryInfo(stored); });
}

void StudentAccountInfoGetter::handleBoughtCourses(const base::Value& answer) {
    const auto store = StudentStorageWrapper::sharedInstance();
    for (const base::Value& course : answer.items()) {
        if (course.isString()) store->saveMyCourseRecord(course.string());
    }
    // Saved after the records, so a run cut short before this point keeps the old version and asks
    // for the list again next time.
    storeAnnouncedVersion(kMyBoughtCourse);
    getFinishedCourseInfo();
}

void StudentAccountInfoGetter::getFinishedCourseInfo() {
    const auto stored =
        StudentStorageWrapper::sharedInstance()->getRequestVersionByType(kMyFinishedCourse);
    if (isStoredVersionCurrent(kMyFinishedCourse, stored)) {
        didAllAccountInfoRequestFinished();
        return;
    }
    send(kFinishedCourseTag,
         [&stored](StudentServerCommunicator& c) { c.getAllpartFinishedCategories(stored); });
}

void StudentAccountInfoGetter::handleFinishedCourses(const base::Value& answer) {
    const auto store = StudentStorageWrapper::sharedInstance();
    for (const base::Value& course : answer.items()) {
        // A finished value of false is still present, so such a lesson is saved with 0; only
        // entries lacking one of the two keys are passed over.
        if (!course.isDictionary() || !studentKeyPresent(course, "lesson") ||
            !studentKeyPresent(course, "finished"))
            continue;
        store->saveMyCourseRecord_isFinished(course.get("lesson").stringValue(),
                                             course.get("finished").boolValue() ? 1 : 0);
    }
    storeAnnouncedVersion(kMyFinishedCourse);
    didAllAccountInfoRequestFinished();
}

void StudentAccountInfoGetter::didAllAccountInfoRequestFinished() {
    const auto self = shared_from_this();
    // Only starts the request. The overlay goes and the owner is told without waiting for the
    // answer.
    getAchievement();
    hideOverlay();
    if (auto d = delegate()) d->didAllAccountInfoRequestFinished();
}

void StudentAccountInfoGetter::getAchievement() {
    // Without permission to collect data the teacher request is not sent either, as it is started
    // from handleAchievement.
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    send(kAchievementTag, [](StudentServerCommunicator& c) { c.getAchievementInfo(); });
}

void StudentAccountInfoGetter::handleAchievement(const base::Value& answer) {
    base::Value profile = base::Value::dictionary();
    if (answer.isDictionary()) {
        const base::Value analytics = answer.get("analytics");
        // The analytics entries are copied first so that the named figures below win: analytics
        // with stars 3 and a gem of 5 give stars 5, and without gem the 3 remains.
        for (const auto& [key, value] : analytics.entries()) profile.set(key, value);
        if (studentKeyPresent(answer, "gem"))
            profile.set("stars", answer.get("gem").longLongValue());
        if (studentKeyPresent(answer, "level_name"))
            profile.set("ranking", answer.get("level_name"));
        if (studentKeyPresent(answer, "word_count"))
            profile.set("vocab", answer.get("word_count").longLongValue());
        if (studentKeyPresent(answer, "phrase_count"))
            profile.set("sentences", answer.get("phrase_count").longLongValue());
        const base::Value goal = answer.get("goal");
        if (goal.isDictionary() && studentKeyPresent(goal, "current_step"))
            profile.set("steps", goal.get("current_step").longLongValue());
    }
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->updateStudentAchievementProfileByAchievementInfo(profile);
    // Sent whether or not there is a collector, and also when the achievement answer was no
    // object.
    send(kTeacherTag, [](StudentServerCommunicator& c) { c.getAgreedRelationships(); });
}

void StudentAccountInfoGetter::handleTeachers(const base::Value& answer) {
    // An empty list returns before the collector is touched. A list whose entries all lack an id
    // does reach it, with an empty array; [{"id": 7}, {}] gives [7].
    if (!answer.isArray() || answer.empty()) return;
    base::Value ids = base::Value::array();
    for (const base::Value& teacher : answer.items()) {
        if (teacher.isDictionary() && studentKeyPresent(teacher, "id"))
            ids.append(teacher.get("id").longLongValue());
    }
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->updateStudentTeacherProfileByTeacherInfo(
            base::Value::dictionary({{"teacher_array", ids}}));
}
