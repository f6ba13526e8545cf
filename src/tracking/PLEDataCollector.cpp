/*
 * Collects what students and teachers do and hands it to DataCollection as a user id, an event
 * key, a record type and a dictionary of properties. The properties are put together at the moment
 * of the call from the installed run, user and goal sources, the stored user data and
 * PLEDataCollectorGlobal, with the student or teacher version choosing which side is read. Course
 * and module durations come from pairs of dates that must be marked beforehand and are used up
 * when read. At logout the event is recorded first, then the notification is posted, and only then
 * is the current user id cleared.
 */
#include "src/tracking/PLEDataCollector.h"

#include <cmath>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/LookedUpWordRecorder.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/tracking/DataCollection.h"
#include "src/tracking/GoalTextSource.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "src/tracking/StudentRunSource.h"
#include "src/tracking/StudentUserSource.h"

namespace {
std::shared_ptr<PLEDataCollector>& collectorInstance() {
    static std::shared_ptr<PLEDataCollector> collector;
    return collector;
}
const base::TestResetRegistration collectorReset("PLEDataCollector", base::ResetLayer::App,
                                                 [] { PLEDataCollector::resetForTesting(); });

using Text = std::optional<std::string>;
// Short form for the many properties that must be present as text: a missing value goes out as ""
// and the key stays.
std::string nb(const Text& text) {
    return PLEDataCollector::nonBlankConstructor(text);
}
double collectorNow() {
    return base::RunLoop::main().now();
}
bool collectorIsStudent() {
    return PLECommonTools::isStudentVersion();
}
PLEDataCollectorGlobal& collectorState() {
    return PLEDataCollectorGlobal::sharedInstance();
}
// With no source installed the callers get a default-constructed run, so they need no null test of
// their own.
StudentRunSource::StudentRun collectorStudentRun() {
    auto* source = StudentRunSource::current();
    return source ? source->currentStudentRun() : StudentRunSource::StudentRun{};
}
std::optional<StudentUserSource::StudentPreference> collectorPreference() {
    auto* source = StudentUserSource::current();
    return source ? source->currentStudentPreference() : std::nullopt;
}
std::shared_ptr<Achievement> collectorAchievement() {
    auto* source = StudentUserSource::current();
    return source ? source->currentStudentAchievement() : nullptr;
}
// A goal has no text when no source is installed or when the source knows none; callers see the
// same empty optional in both cases.
Text collectorGoalText(const Text& goalId) {
    auto* source = GoalTextSource::current();
    return source ? source->goalText(goalId) : std::nullopt;
}
// Sets the key only when there is a value.
void collectorSetIf(base::Value& dict, std::string_view key, const Text& value) {
    if (value) dict.set(key, *value);
}
base::Value collectorTextArray(const std::vector<std::string>& texts) {
    base::Value array = base::Value::array();
    for (const auto& t : texts) array.append(t);
    return array;
}
// "PLEAppDidLogoutNotification" (the pipeline closes the session and opens a new one), then the
// user id is forgotten.
void collectorAnnounceLogout(const Text& method) {
    // The post comes before the id is cleared, so an observer running inside this call still finds
    // the user who is leaving. A missing or empty method is announced as "logout".
    base::NotificationCenter::defaultCenter().post(
        notify::kPLEAppDidLogoutNotification, {},
        base::Value::dictionary({{"type", method && !method->empty() ? *method : "logout"}}));
    PLEDataCollectorGlobal::sharedInstance().setCurrentUserId(std::nullopt);
}
// A copy of a caller's dictionary; anything else gives an empty one.
base::Value collectorDictionaryOf(const base::Value& info) {
    // The copy keeps later changes away from the caller's dictionary. A value of another type does
    // not stop the event; it goes out with no properties.
    return info.isDictionary() ? info.copy() : base::Value::dictionary();
}
}  // namespace

// ---- Instance and collectorSources
// ------------------------------------------------------------------

std::shared_ptr<PLEDataCollector> PLEDataCollector::sharedInstance() {
    // The permission is checked on every call, not just at creation, so callers must test for null
    // each time. Turning collection off hides an existing collector without destroying it: the
    // slot keeps it, with its date marks, for when collection is allowed again.
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return nullptr;
    auto& slot = collectorInstance();
    if (!slot) slot.reset(new PLEDataCollector());
    return slot;
}

void PLEDataCollector::resetForTesting() {
    collectorInstance().reset();
    // The sources are removed as well, so nothing installed by one test supplies data to the next;
    // the helpers above then fall back to their empty defaults.
    StudentRunSource::install(nullptr);
    StudentUserSource::install(nullptr);
    GoalTextSource::install(nullptr);
}

void PLEDataCollector::recordCurrentUserLogout() {
    // Only a user the collector knows has a session to end.
    auto& state = PLEDataCollectorGlobal::sharedInstance();
    if (!state.currentUserId() || state.currentUserId()->empty()) return;
    if (auto collector = sharedInstance()) {
        // recordUserLogoutByMethod announces the logout itself, so the return below is needed to
        // keep the notification from being posted twice.
        collector->recordUserLogoutByMethod(state.logoutType());
        return;
    }
    // With collection off nothing is recorded, but the pipeline's session still ends with the
    // user, and the next user's events must not carry this user's id.
    collectorAnnounceLogout(state.logoutType());
}

namespace {
// Words the student looked up go out with the page's recording lists.
class LookedUpWordCollector final : public LookedUpWordRecorder {
  public:
    void recordLookedUpWord(const std::string& word) override {
        // Words go straight into the shared state, without a collector instance. There is no check
        // for repeats: a word looked up twice is in the list twice.
        PLEDataCollectorGlobal::sharedInstance().dictionaryArray.append(base::Value(word));
    }
};
}  // namespace

void PLEDataCollector::registerLookedUpWords() {
    LookedUpWordRecorder::install(std::make_shared<LookedUpWordCollector>());
}

// ---- Recording -------------------------------------------------------------------------------

void PLEDataCollector::record(const Text& userId, const std::string& key, const std::string& type,
                              const base::Value& properties) {
    // The track, profile and sign-up records all pass through here, which makes it the single
    // place where this class touches DataCollection. The user id may be absent and is passed on as
    // such.
    DataCollection::sharedInstance().recordEventWithUserId_eventKey_type_properties(
        userId, key, type, properties);
}

void PLEDataCollector::recordEvent_property(const std::string& key, const base::Value& properties) {
    record(getValidUserId(), key, "track", properties);
}

void PLEDataCollector::recordUserProfileSetWithProfileInfo(const base::Value& properties) {
    // A profile record describes the user and not an event, so its key is empty and the type
    // "profile_set" tells it apart.
    record(getValidUserId(), "", "profile_set", properties);
}

// ---- Shared rules ----------------------------------------------------------------------------

std::string PLEDataCollector::nonBlankConstructor(const Text& text) {
    return text && !text->empty() ? *text : std::string();
}

Text PLEDataCollector::getValidUserId() {
    // The id held by the collector state wins, and an empty one counts as missing. Next comes the
    // saved id, turned into text. With neither, the record goes out without a user id.
    if (const auto& id = collectorState().currentUserId(); id && !id->empty()) return id;
    const base::Value saved = CommonInfoPersistenceManager::getSavedUserId();
    if (saved.isNilOrNull()) return std::nullopt;
    return saved.stringValue();
}

bool PLEDataCollector::isFakeBook(const Text& bookId) {
    // A false result also guarantees that the id holds a value; the course dictionaries depend on
    // this when they dereference it. "recommend" and "history" stand in the place of a book id but
    // name no book.
    return !bookId || bookId->empty() || *bookId == "recommend" || *bookId == "history";
}

std::string PLEDataCollector::getLearningModuleType() const {
    // Sections 2 and 3 both count as "exam". A section outside 0 to 3 gives an empty type and the
    // event is still sent.
    switch (collectorStudentRun().courseSection) {
        case 0:
            return "learn";
        case 1:
            return "practice";
        case 2:
        case 3:
            return "exam";
        default:
            return "";
    }
}

std::string PLEDataCollector::getStudentStudyType() {
    switch (StudentGlobal::sharedInstance().studyType()) {
        case 0:
            return "bookshelf";
        case 1:
            return "teacher_recommended";
        case 2:
            return "system_recommended";
        case 3:
            return "history";
        default:
            return "";
    }
}

std::string PLEDataCollector::getTeacherCourseSource() {
    // Sources 0 and 2 are reported alike, so the two cannot be told apart in the records.
    switch (TeacherGlobal::sharedInstance().courseSource()) {
        case 0:
        case 2:
            return "bookshelf";
        case 1:
            return "history";
        default:
            return "";
    }
}

std::string PLEDataCollector::getLoginType() {
    // The teacher version never looks at the QQ and WeChat flags. For students QQ is tested first,
    // so it wins if both flags are set.
    if (!collectorIsStudent()) return "email";
    if (CommonInfoPersistenceManager::getIsQQLogin()) return "qq";
    if (CommonInfoPersistenceManager::getIsWeChatLogin()) return "wechat";
    return "email";
}

std::string PLEDataCollector::getLoginMethod() const {
    return collectorState().loginMethod();
}

base::Value PLEDataCollector::getStudentCurrentCourseInfo() const {
    const StudentRunSource::StudentRun run = collectorStudentRun();
    const bool fake = isFakeBook(run.bookId);
    double lastModified = 0;
    // The modification time is looked up only when there is a category id and a student store;
    // otherwise last_modified goes out as 0.
    if (run.categoryId) {
        if (auto store = StudentStorageWrapper::sharedInstance())
            lastModified = store->getLastModified(*run.categoryId);
    }
    // Every key is present even without data, so later steps can remove or copy keys without
    // testing for them. The book id is dereferenced only when the book is not fake, which means it
    // has a value. The difficulty passes through float, so 0.1 goes out as about 0.1000000015,
    // while 0.5 stays exact.
    return base::Value::dictionary({
        {"book_name", fake ? std::string() : nb(run.bookName)},
        {"book_id", fake ? std::string() : *run.bookId},
        {"entry_method", getStudentStudyType()},
        {"course_id", nb(run.categoryId)},
        {"course_name", nb(run.courseName)},
        {"course_type", nb(run.courseType)},
        {"last_modified", static_cast<std::int64_t>(lastModified)},
        {"difficulty", static_cast<double>(static_cast<float>(run.difficulty))},
    });
}

base::Value PLEDataCollector::getTeacherCurrentCourseInfo() const {
    const auto& teacher = TeacherGlobal::sharedInstance();
    const Text bookId = teacher.currentBookId();
    const bool fake = isFakeBook(bookId);
    double lastModified = 0;
    if (teacher.currentCategoryId()) {
        if (auto store = TeacherStorageWrapper::sharedInstance())
            lastModified = store->getLastModified(*teacher.currentCategoryId());
    }
    // Uses the same keys as the student dictionary, which lets createCommonCourseInfo return
    // either one. Two values differ in origin: entry_method comes from the teacher's course
    // source, and the difficulty is sent without the pass through float.
    return base::Value::dictionary({
        {"book_name", fake ? std::string() : nb(teacher.currentBookName())},
        {"book_id", fake ? std::string() : *bookId},
        {"entry_method", nb(getTeacherCourseSource())},
        {"course_id", nb(teacher.currentCategoryId())},
        {"course_name", nb(teacher.currentCategoryName())},
        {"course_type", nb(teacher.currentCategoryType())},
        {"last_modified", static_cast<std::int64_t>(lastModified)},
        {"difficulty", teacher.currentCategoryDifficulty()},
    });
}

base::Value PLEDataCollector::createCommonCourseInfo() const {
    return collectorIsStudent() ? getStudentCurrentCourseInfo() : getTeacherCurrentCourseInfo();
}

base::Value PLEDataCollector::createTemplateCourseInfo() const {
    base::Value info = createCommonCourseInfo();
    // The module type is taken from the student run source in both versions, also when the course
    // fields come from the teacher state.
    info.set("module_type", getLearningModuleType());
    return info;
}

base::Value PLEDataCollector::createAdditionCommonCourseInfo() const {
    base::Value info = createCommonCourseInfo();
    info.set("just_downloaded", collectorState().isJustDownloaded());
    // The key is left out for teachers instead of being sent as false.
    if (collectorIsStudent()) info.set("just_bought", collectorState().isJustBought());
    return info;
}

base::Value PLEDataCollector::readJsonFileByName(const std::string& subpath) {
    const auto path = PathTools::getUpdatableResourcePathBySubpath(subpath);
    // A subpath that resolves to no path gives a nil value without trying to read a file.
    if (!path) return {};
    return base::Json::readFile(*path).value;
}

Text PLEDataCollector::getValueInfoByText_filePath(const Text& text, const std::string& subpath) {
    if (!text) return std::nullopt;
    const base::Value list = readJsonFileByName(subpath);
    for (const base::Value& entry : list.items()) {
        // The first entry with the same text decides, and entries whose text is not a string are
        // passed over. If the matching entry has a null value the search ends with no result;
        // later entries are not tried.
        if (entry.get("text").isString() && entry.get("text").string() == *text) {
            const base::Value value = entry.get("value");
            if (value.isNilOrNull()) return std::nullopt;
            return value.stringValue();
        }
    }
    return std::nullopt;
}

DCPreference PLEDataCollector::getStudentPreferenceInfo() const {
    DCPreference preference;
    const auto source = collectorPreference();
    // Without a source or a stored preference the default DCPreference is returned, and its
    // missing fields later go out as empty text.
    if (!source) return preference;
    preference.goal = source->target;
    preference.publication = source->publication;
    preference.publicationValue = source->publicationValue;
    preference.grade = source->grade;
    preference.difficult = source->difficulty;
    // A preference read back from its file has lost the edition's value; the edition list
    // gives it again.
    if (!preference.publicationValue && preference.publication) {
        // Runs only when there is an edition name to search for and no value yet, so the list is
        // not read otherwise. The found value goes into this local copy alone; the source is not
        // updated and the lookup is repeated on the next call.
        preference.publicationValue =
            getValueInfoByText_filePath(preference.publication, "preference/book_edition.json");
    }
    return preference;
}

DCPreference PLEDataCollector::getTeacherPreferenceInfo() const {
    DCPreference preference;
    base::Value cached;
    if (auto cache = TeacherCourseInfoCacheManager::sharedInstance())
        cached = cache->getPreferenceInfo();
    // Turns a nil or null entry into an empty optional, so it is not mistaken for text.
    const auto text = [&](const char* key) -> Text {
        const base::Value v = cached.get(key);
        return v.isNilOrNull() ? std::nullopt : Text(v.stringValue());
    };
    preference.grade = text("selectedGradeStr");
    preference.publicationValue = text("selectedMaterialStr");
    for (const base::Value& level : cached.get("selectedLevels").items())
        preference.difficults.push_back(level.stringValue());
    // The teacher's edition has two origins: its value comes from the cached preference above, its
    // name from the collector state.
    preference.publication = collectorState().teacherPublicationStr();
    return preference;
}

base::Value PLEDataCollector::createCommonPreferenceInfo() const {
    base::Value info = base::Value::dictionary();
    if (collectorIsStudent()) {
        const DCPreference p = getStudentPreferenceInfo();
        // The goal id is kept as text but sent as a number, so an id of "12" goes out as 12. A
        // missing goal passes through the same conversion as empty text.
        info.set("goal", base::Value(nb(p.goal)).longLongValue());
        const Text goalText = collectorGoalText(p.goal);
        info.set("goal_desc", nb(goalText));
        info.set("english_level", nb(p.difficult));
        info.set("grade", nb(p.grade));
        info.set("publication", nb(p.publication));
        info.set("publication_value", nb(p.publicationValue));
    } else {
        const DCPreference p = getTeacherPreferenceInfo();
        // A teacher can have several levels, so they go out as an array under english_levels,
        // while a student has one text under english_level. The teacher's dictionary also has no
        // goal keys.
        info.set("english_levels", collectorTextArray(p.difficults));
        info.set("grade", nb(p.grade));
        info.set("publication", nb(p.publication));
        info.set("publication_value", nb(p.publicationValue));
    }
    return info;
}

// ---- Durations -------------------------------------------------------------------------------

void PLEDataCollector::recordBeginCourseDate() {
    // Marking again replaces the earlier date, so the duration counts from the latest begin to the
    // latest leave.
    beginCourseDate_ = collectorNow();
}
void PLEDataCollector::recordLeaveCourseDate() {
    leaveCourseDate_ = collectorNow();
}
void PLEDataCollector::recordEnterModuleDate() {
    entryModuleDate_ = collectorNow();
}
void PLEDataCollector::recordLeaveModuleDate() {
    leaveModuleDate_ = collectorNow();
}

std::int64_t PLEDataCollector::getTotalDurationInCourse() {
    // Both marks are needed. With just one the answer is 0 and that mark stays, so the other can
    // still complete the pair later.
    if (!beginCourseDate_ || !leaveCourseDate_) return 0;
    // The fraction is cut before the scaling: marks 12.9 seconds apart give 12, then 12000. The
    // marks are then cleared, so a second read returns 0 until both are set again.
    const auto seconds = static_cast<std::int64_t>(*leaveCourseDate_ - *beginCourseDate_);
    beginCourseDate_.reset();
    leaveCourseDate_.reset();
    return seconds * 1000;
}

std::int64_t PLEDataCollector::getTotalModuleDuration() {
    if (!entryModuleDate_ || !leaveModuleDate_) return 0;
    // Works like the course duration, with the cut before the scaling: 12.9 seconds become 12 and
    // go out as 12000000. Reading also uses up both marks.
    const auto seconds = static_cast<std::int64_t>(*leaveModuleDate_ - *entryModuleDate_);
    entryModuleDate_.reset();
    leaveModuleDate_.reset();
    // Module durations have always gone out a thousand times larger than course durations; the
    // statistics service reads them that way.
    return seconds * 1'000'000;
}

void PLEDataCollector::recordMovieBeginPlayDate() {
    if (!collectorIsStudent()) return;
    // A second begin without a pause between them moves the start forward, and the time since the
    // first begin is not counted.
    moviePlayTimestamp_ = collectorNow();
}

void PLEDataCollector::recordMoviePauseDate() {
    if (!collectorIsStudent()) return;
    moviePauseTimestamp_ = collectorNow();
    if (moviePlayTimestamp_) {
        // Adds the stretch since the last begin to the running total. A play at 10 and a pause at
        // 25 add 15. The play mark is then cleared, so another pause at 30 adds nothing. The lower
        // bound of 0 keeps a clock that was set back from reducing the total.
        viewedDuration_ += std::max(0.0, *moviePauseTimestamp_ - *moviePlayTimestamp_);
        moviePlayTimestamp_.reset();
    }
}

void PLEDataCollector::resetMovieTimes() {
    moviePlayTimestamp_.reset();
    moviePauseTimestamp_.reset();
    // The total runs on across pauses, so it has to be set to zero here; otherwise the next movie
    // would start with the time of the last one.
    viewedDuration_ = 0;
}

// ---- Profile ---------------------------------------------------------------------------------

void PLEDataCollector::recordUserChangeAvatarNewAvatar(const Text& address) {
    // The old address is read from storage during this call, so it must run before the new avatar
    // is saved; afterwards both fields would hold the new address. The nickname and real name
    // methods below have the same condition.
    recordEvent_property("change_avatar",
                         base::Value::dictionary(
                             {{"avatar", nb(address)},
                              {"old_avatar", nb(CommonInfoPersistenceManager::getFigureUrl())}}));
    recordUserProfileSetWithProfileInfo(base::Value::dictionary({{"avatar", nb(address)}}));
}

void PLEDataCollector::recordUserChangeNicknameNewNickname(const Text& nickname) {
    recordEvent_property(
        "change_nickname",
        base::Value::dictionary({{"old_nickname", nb(CommonInfoPersistenceManager::getNickname())},
                                 {"nickname", nb(nickname)}}));
    // Each of these changes is sent twice: as an event with the old and new value, and as a
    // profile record with only the new one.
    recordUserProfileSetWithProfileInfo(base::Value::dictionary({{"nickname", nb(nickname)}}));
}

void PLEDataCollector::recordUserChangeRealnameNewRealname(const Text& realName) {
    recordEvent_property(
        "change_realname",
        base::Value::dictionary(
            {{"old_realname", nb(CommonInfoPersistenceManager::getSavedRealName())},
             {"real_name", nb(realName)}}));
    recordUserProfileSetWithProfileInfo(base::Value::dictionary({{"real_name", nb(realName)}}));
}

void PLEDataCollector::recordUserChangePasswordEvent() {
    recordEvent_property("change_password", {});
}

void PLEDataCollector::recordUserProfileSet() {
    base::Value info = base::Value::dictionary();
    // These four keys are left out when nothing is saved, unlike the preference fields merged in
    // further down, which go out as empty text.
    collectorSetIf(info, "user_name", CommonInfoPersistenceManager::getSavedUsername());
    collectorSetIf(info, "user_realname", CommonInfoPersistenceManager::getSavedRealName());
    collectorSetIf(info, "user_avatar", CommonInfoPersistenceManager::getFigureUrl());
    collectorSetIf(info, "user_nickname", CommonInfoPersistenceManager::getNickname());
    info.set("signup_time", collectorState().signupTime());
    if (!collectorState().userRole().isNilOrNull())
        info.set("user_role", collectorState().userRole());
    // The login time is held in seconds and sent in whole milliseconds, rounded and not cut:
    // 1.2346 seconds become 1235.
    info.set("last_login_time",
             static_cast<std::int64_t>(std::llround(collectorState().loginTime() * 1000)));
    const base::Value preference = createCommonPreferenceInfo();
    // Merged on top of what is already set, so a preference key with the same name would replace
    // an earlier one.
    for (const auto& [key, value] : preference.entries()) info.set(key, value);
    if (collectorIsStudent()) {
        // This inner name hides the dictionary above, whose entries are already merged. It is the
        // student's stored preference, read here for the current step, which is sent as a number.
        const auto preference = collectorPreference();
        info.set(
            "steps",
            base::Value(nb(preference ? preference->currentStep : std::nullopt)).longLongValue());
        info.set("credit", StudentCourseInfoPersistenceManager::getLastTotalScore());
        // Without an achievement the counts go out as 0 and the ranking is left out. The credit
        // above does not depend on it, since it comes from the course storage.
        const auto achievement = collectorAchievement();
        info.set("gold", achievement ? achievement->getTotalCoin() : 0);
        info.set("stars", achievement ? achievement->totalStar() : 0);
        info.set("finished_course_count", achievement ? achievement->finishedCourseCount() : 0);
        if (achievement) collectorSetIf(info, "ranking", achievement->levelDescription());
    } else {
        info.set("is_star_teacher", collectorState().isStarTeacher());
        info.set("is_certified_teacher", collectorState().isCertifiedTeacher());
    }
    recordUserProfileSetWithProfileInfo(info);
}

void PLEDataCollector::recordteacherRequestCertificationWithSchool(const Text& school) {
    recordEvent_property("request_certification",
                         base::Value::dictionary({{"school", nb(school)}}));
    recordUserProfileSetWithProfileInfo(base::Value::dictionary({{"school", nb(school)}}));
}

void PLEDataCollector::recordSavePreferencesIsFirstSet(bool isFirst) {
    // The dictionary is built a second time for the event, so is_first is added there and does not
    // reach the profile.
    recordUserProfileSetWithProfileInfo(createCommonPreferenceInfo());
    base::Value info = createCommonPreferenceInfo();
    info.set("is_first", isFirst);
    recordEvent_property("save_preferences", info);
}

void PLEDataCollector::updateStudentAchievementProfileByAchievementInfo(const base::Value& info) {
    // The caller's keys go into the profile unchanged, so their names must already be the ones the
    // profile uses. The same holds for the teacher info below.
    recordUserProfileSetWithProfileInfo(info);
}

void PLEDataCollector::updateStudentTeacherProfileByTeacherInfo(const base::Value& info) {
    recordUserProfileSetWithProfileInfo(info);
}

void PLEDataCollector::updateStudentIntelligentCourseIdByCourseArray(const base::Value& courses) {
    base::Value ids = base::Value::array();
    const auto& items = courses.items();
    // Looks at the first three positions, not at the first three ids. With entries of id 1, no id,
    // id 3 and id 4 the result is 1 and 3. With no usable entry an empty array is still sent.
    for (std::size_t i = 0; i < items.size() && i < 3; ++i) {
        if (items[i].isDictionary() && items[i].has("id")) ids.append(items[i].get("id"));
    }
    recordUserProfileSetWithProfileInfo(base::Value::dictionary({{"recommended_courses", ids}}));
}

// ---- Social ----------------------------------------------------------------------------------

void PLEDataCollector::recordUserReatUsEventWithRateType(const Text& rateType) {
    recordEvent_property("rate_app", base::Value::dictionary({{"rate_type", nb(rateType)}}));
}

void PLEDataCollector::startStudentAddFriendCollectionWithInfo(const base::Value& info) {
    // The keys are the caller's own; nothing is added or checked here beyond the value being a
    // dictionary.
    recordEvent_property("friend_request", collectorDictionaryOf(info));
}

void PLEDataCollector::startStudentDeleteFriendWithFriendId_friendName(const Text& friendId,
                                                                       const Text& name) {
    recordEvent_property("delete_friend", base::Value::dictionary({{"friend_id", nb(friendId)},
                                                                   {"friend_name", nb(name)}}));
}

void PLEDataCollector::startStudentAcceptNewFriendRequestWithFriendId_friendName_requestText(
    std::int64_t friendId, const Text& name, const Text& requestText) {
    // The number is turned into text so that friend_id has the same type here as in the
    // delete_friend and read_message events.
    recordEvent_property("accept_friend",
                         base::Value::dictionary({{"friend_id", std::to_string(friendId)},
                                                  {"friend_name", nb(name)},
                                                  {"request_text", nb(requestText)}}));
}

void PLEDataCollector::startStudentAddTeacherCollectionWithInfo(const base::Value& info) {
    recordEvent_property("teacher_request", collectorDictionaryOf(info));
}

void PLEDataCollector::startReadMessageWithFriendId_friendName_newMessageCount(
    const base::Value& friendId, const Text& name, std::int64_t count) {
    // The id may come as text or as a number and is sent as text; a nil or null one becomes an
    // empty string and the event still goes out.
    const Text id = friendId.isNilOrNull() ? std::nullopt : Text(friendId.stringValue());
    recordEvent_property("read_message", base::Value::dictionary({{"friend_id", nb(id)},
                                                                  {"friend_name", nb(name)},
                                                                  {"new_message", count}}));
}

void PLEDataCollector::startStudentSendMessageWithDictionary(const base::Value& info) {
    recordEvent_property("send_message", collectorDictionaryOf(info));
}

void PLEDataCollector::startStudentSendQuestionWithMessageInfo(const base::Value& info) {
    const std::string type =
        info.get("messageType").isString() ? info.get("messageType").string() : std::string();
    // Only "audio" and "text" pass; a missing type, one that is not a string or an unknown one
    // becomes empty. The result also names the length key: "audio" gives "audio_length".
    const std::string messageType = type == "audio" || type == "text" ? type : std::string();
    // Another kind of message keeps its length under the empty key, as the service has always
    // received it.
    const std::string lengthKey = messageType.empty() ? std::string() : messageType + "_length";
    base::Value properties = base::Value::dictionary();
    const base::Value id = info.get("id");
    // The id is converted to text, while the name is passed on as it is. Both keys are left out
    // when the value is missing, unlike in the other friend events, which send empty text.
    if (!id.isNilOrNull()) properties.set("friend_id", id.stringValue());
    if (!info.get("name").isNilOrNull()) properties.set("friend_name", info.get("name"));
    properties.set("message_type", messageType);
    properties.set("entry_method", "qa");
    properties.set(lengthKey, info.get("length").longLongValue());
    recordEvent_property("send_message", properties);
}

void PLEDataCollector::startStudentShareAchievementWithShareChannel_shareType_videoId(
    const Text& channel, const Text& shareType, const Text& videoId) {
    base::Value properties = base::Value::dictionary();
    collectorSetIf(properties, "platform", channel);
    collectorSetIf(properties, "share_type", shareType);
    // An absent share type compares unequal to "video", so the course fields are added for video
    // shares only. The full course dictionary is built, but just its id and name are taken.
    if (shareType == "video") {
        const base::Value course = createCommonCourseInfo();
        properties.set("course_id", course.get("course_id"));
        properties.set("course_name", course.get("course_name"));
        collectorSetIf(properties, "video_id", videoId);
    }
    recordEvent_property("share", properties);
}

// ---- Basic -----------------------------------------------------------------------------------

void PLEDataCollector::recordStudentRecieveFunds(std::int64_t gold) {
    recordEvent_property("recieve_funds", base::Value::dictionary({{"gold", gold}}));
}

void PLEDataCollector::recordUserLogoutByMethod(const Text& method) {
    // Must come before the announcement, which clears the current user id that this record needs.
    // For a missing method the event carries an empty type, while the notification says "logout".
    recordEvent_property("logout", base::Value::dictionary({{"type", nb(method)}}));
    collectorAnnounceLogout(method);
}

void PLEDataCollector::startLoginCollection() {
    // Set before the event and kept in the collector state, where recordUserProfileSet later reads
    // it as last_login_time.
    collectorState().setLoginTime(collectorNow());
    recordEvent_property(
        "login", base::Value::dictionary(
                     {{"login_type", nb(getLoginType())},
                      {"login_method", getLoginMethod()},
                      {"is_first", FirstTimeGuideManager::isFirstTimeByKey("success_login")}}));
}

void PLEDataCollector::recordUserRegisterWithUserId(const Text& userId) {
    const RegisterUserInfo& info = collectorState().registerUserInfo();
    // The user id is the caller's and is not looked up through getValidUserId, so the record
    // belongs to the new account whatever id the state holds. Nickname and avatar flag come from
    // the registration data, which must be filled in before this call.
    record(userId, "signup", "track_signup",
           base::Value::dictionary({{"nickname", nb(info.nickname)},
                                    {"register_type", getLoginType()},
                                    {"has_avatar", info.hasAvatar}}));
}

void PLEDataCollector::recordTeacherTeachingGuidance() {
    recordEvent_property("teaching_manual", {});
}

// ---- Courses ---------------------------------------------------------------------------------

void PLEDataCollector::startDownloadCourseCollection() {
    base::Value info = createCommonCourseInfo();
    // A download or its abort is reported without the modification time; the begin, abort and
    // finish events of a course keep it.
    info.remove("last_modified");
    recordEvent_property("download_course", info);
}

void PLEDataCollector::startAbortDownloadCourseCollection() {
    base::Value info = createCommonCourseInfo();
    info.remove("last_modified");
    recordEvent_property("abort_download", info);
}

void PLEDataCollector::startBeginCourseCollection() {
    recordEvent_property("begin_course", createAdditionCommonCourseInfo());
}

void PLEDataCollector::startAbortCourseCollection() {
    base::Value info = createAdditionCommonCourseInfo();
    // The leave date must be marked before this call, or the duration is 0. Reading clears both
    // marks, so a finish reported right after an abort would also send 0.
    if (!collectorIsStudent()) info.set("total_duration", getTotalDurationInCourse());
    recordEvent_property("abort_course", info);
}

void PLEDataCollector::startFinishCourseCollection() {
    base::Value info = createAdditionCommonCourseInfo();
    if (!collectorIsStudent()) {
        info.set("total_duration", getTotalDurationInCourse());
        // The stars are already JSON text and are sent as one string, whereas the saved words
        // below become a real array.
        info.set("student_stars", nb(collectorState().jsonStudentStars()));
        info.set("saved_words", collectorTextArray(collectorState().savedWordsArray()));
        info.set("saved_course", collectorState().isSavedCourse());
    }
    recordEvent_property("finish_course", info);
}

namespace {
// The book of the run and the course of the collector state, as the buy and skip events send
// them; missing values are left out.
void collectorAddCurrentCourse(base::Value& info) {
    const DCCurrentCourseInfo& course =
        PLEDataCollectorGlobal::sharedInstance().currentCourseInfo();
    const StudentRunSource::StudentRun run = collectorStudentRun();
    const bool fake = PLEDataCollector::isFakeBook(run.bookId);
    // The book fields are always set, with empty text for a fake book, while a missing course
    // name, id or type leaves its key out.
    info.set("book_name", fake ? std::string() : nb(run.bookName));
    info.set("book_id", fake ? std::string() : *run.bookId);
    collectorSetIf(info, "course_name", course.courseName);
    collectorSetIf(info, "course_id", course.courseId);
    collectorSetIf(info, "course_type", course.courseType);
    info.set("difficulty", course.difficulty);
}
}  // namespace

void PLEDataCollector::startStudentBuyCourseCollection() {
    base::Value info = base::Value::dictionary();
    collectorAddCurrentCourse(info);
    info.set("price", PLEDataCollectorGlobal::sharedInstance().currentCourseInfo().price);
    const auto achievement = collectorAchievement();
    // The coin total at the moment of the call, or 0 without an achievement. The price is not
    // subtracted here.
    info.set("remaining", achievement ? achievement->getTotalCoin() : 0);
    info.set("entry_method", getStudentStudyType());
    recordEvent_property("buy_course", info);
}

void PLEDataCollector::startStudentSkipCourseCollectionBySkipType(const Text& skipType) {
    base::Value info;
    // A course skipped at buying is described from the collector state and not from the run, with
    // both flags fixed to false. Other skips use the run's full dictionary, and only "downloading"
    // drops last_modified from it. A missing skip type takes the second path and is sent as empty
    // text.
    if (skipType == "buying") {
        info = base::Value::dictionary({{"just_bought", false}, {"just_downloaded", false}});
        collectorAddCurrentCourse(info);
        info.set("entry_method", getStudentStudyType());
    } else {
        info = createAdditionCommonCourseInfo();
        if (skipType == "downloading") info.remove("last_modified");
    }
    info.set("skip_type", nb(skipType));
    recordEvent_property("skip_course", info);
}

void PLEDataCollector::startTeacherRecommendBookWithStudents(const base::Value& students) {
    // Reads the teacher state directly, without the version check of createCommonCourseInfo. The
    // students are copied, and a value that is not an array becomes an empty one, so the event is
    // recorded in either case.
    const base::Value course = getTeacherCurrentCourseInfo();
    recordEvent_property(
        "recommend_book",
        base::Value::dictionary({{"book_id", course.get("book_id")},
                                 {"book_name", course.get("book_name")},
                                 {"recommended_students",
                                  students.isArray() ? students.copy() : base::Value::array()}}));
}

void PLEDataCollector::startTeacherRecommendCourseWithStudents(const base::Value& students) {
    const base::Value course = getTeacherCurrentCourseInfo();
    recordEvent_property(
        "recommend_course",
        base::Value::dictionary({{"course_id", course.get("course_id")},
                                 {"course_name", course.get("course_name")},
                                 {"book_id", course.get("book_id")},
                                 {"book_name", course.get("book_name")},
                                 {"recommended_students",
                                  students.isArray() ? students.copy() : base::Value::array()}}));
}

// ---- Modules ---------------------------------------------------------------------------------

void PLEDataCollector::startBeginModuleCollectionByEntryMethod(const Text& entryMethod) {
    // Clears the template times left from the previous module before the new one is reported, so
    // they are not carried over into it.
    collectorState().resetTemplateTimesInfo();
    base::Value info = createTemplateCourseInfo();
    info.set("module_entry_method", nb(entryMethod));
    recordEvent_property("begin_module", info);
}

void PLEDataCollector::startAbortModuleCollection() {
    recordEvent_property("abort_module", createTemplateCourseInfo());
}

void PLEDataCollector::startFinishModuleCollectionWithIncreaseInfo(const base::Value& increase) {
    // Takes the module time and clears its two marks, so recordLeaveModuleDate has to run before
    // this call; if a mark is missing the duration is 0.
    const std::int64_t duration = getTotalModuleDuration();
    base::Value info = createCommonCourseInfo();
    info.remove("entry_method");
    // The caller's entries may replace course fields of the same name. The module type and
    // duration are set after this loop, so they win: a total_duration of 5 in the increase would
    // be overwritten by the measured one.
    for (const auto& [key, value] : increase.entries()) info.set(key, value);
    info.set("module_type", getLearningModuleType());
    info.set("total_duration", duration);
    recordEvent_property("finish_module", info);
}
