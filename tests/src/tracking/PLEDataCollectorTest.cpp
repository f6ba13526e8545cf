/*
 * Calls the collector's builders in a prepared teacher or student world and compares the events
 * they record with the exact key, type and properties expected. A table case goes through
 * setEdition, which rebuilds the world and clears the recorded events, then its own call, and then
 * checkCases, which reads the events back and compares them in order. The state sits in
 * process-wide singletons, so whatever a case changes lasts until the next setEdition or the reset
 * in TearDown. Tests outside the tables cover what a single event can't show: the order of a
 * logout, the collection switch, values outside the known vocabularies and the timing of played
 * video.
 */
#include "src/tracking/PLEDataCollector.h"

#include <gtest/gtest.h>

#include "AppEventsTestSupport.h"
#include "StorageTestSupport.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/settings/PreferenceManager.h"
#include "src/storage/Achievement.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

namespace {

using base::Value;
using trackingtest::behaviourEvents;
using C = PLEDataCollector;

// The edition decides which singletons setEdition fills and what it stores under AppType: 1 for
// the teacher, 0 for the student.
enum class Edition { Teacher, Student };

// Both editions' current course, preference and profile, as a user in the middle of a lesson
// would have them.
class PLEDataCollectorTest : public ::testing::Test {
  protected:
    void SetUp() override { setEdition(Edition::Student); }
    // Clears the shared state, so a switch turned off or a logout made in one test does not reach
    // the next.
    void TearDown() override { base::resetAllForTesting(); }

    // Builds the whole world from nothing, so it can be called repeatedly within one test. The
    // reset has to come first, as it would wipe what the later lines store. The numbers and texts
    // here are the source of the expected constants further down, so a change here needs the same
    // change there.
    void setEdition(Edition edition) {
        storagetest::resetWorld("alice");
        base::UserDefaults::standard().setInteger_forKey(edition == Edition::Teacher ? 1 : 0,
                                                         "AppType");
        // Saved as a number, while the events are expected to carry the text "2001".
        CommonInfoPersistenceManager::saveUserId(Value(2001));
        CommonInfoPersistenceManager::saveUsername(std::string("alice"));
        CommonInfoPersistenceManager::saveNickname(std::string("Ali"));
        TestInfoManager::registerCollectorSources();
        StudentUser::registerCollectorSources();
        PreferenceManager::registerCollectorSources();
        auto& state = PLEDataCollectorGlobal::sharedInstance();
        state.setSignupTime(1451606400);
        // The role is reported just as it is stored, not worked out from the edition. That is why
        // the teacher's full profile also expects "student".
        state.setUserRole(Value("student"));
        // The fraction is there to test rounding. In milliseconds this is 1'700'000'000'456.7, and
        // the full profile expects 1'700'000'000'457, so the time is rounded to the nearest
        // millisecond and not cut.
        state.setLoginTime(1'700'000'000.4567);
        if (edition == Edition::Student) {
            // The user's edition is deliberately the second entry. A lookup that simply took the
            // first would report "f" instead of "pep".
            writeUpdatable(
                "preference/book_edition.json",
                Value::array({Value::dictionary({{"text", "外研版"}, {"value", "f"}}),
                              Value::dictionary({{"text", "人教版"}, {"value", "pep"}})}));
            // The goal is a number here, while the user's target is set below as the text "3". The
            // two must still match for goal_desc to be filled.
            writeUpdatable(
                "preference/goal_v2.json",
                Value::array({Value::dictionary({{"text", "考上重点高中"}, {"value", 3}})}));
            auto& run = TestInfoManager::sharedInstance();
            run.setCurrentBookId(std::string("b1"));
            run.setCurrentBookName(std::string("Book One"));
            run.setCurrentCategoryId(std::string("c1"));
            run.setCurrentCourseName(std::string("Lesson 1"));
            run.setCurrentCourseType(std::string("normal"));
            // Stored as text, yet the course events expect the number 2.5, so the builder has to
            // convert it.
            run.setCurrentCourseDifficulty(Value("2.5"));
            // Section 1 is what the events report as module_type "practice".
            run.setCourseSection(1);
            // Study type 2 comes out as entry_method "system_recommended" in the student's course
            // events.
            StudentGlobal::sharedInstance().setStudyType(2);
            auto user = std::make_shared<StudentUser>();
            auto& p = *user->preference();
            p.setGrade(std::string("初二"));
            p.setTarget(std::string("3"));
            p.setPublication(std::string("人教版"));
            p.setDifficulty(std::string("B1"));
            // Another text that leaves as a number: the full profile expects steps to be 7.
            p.setCurrentStep(std::string("7"));
            auto& a = *user->achievement();
            // The gold is used twice, as gold in the full profile and as remaining when a course
            // is bought. No credit is set, so the profile expects 0 for it.
            a.setGold(100);
            a.setTotalStar(5);
            a.setFinishedCourseCount(3);
            a.setLevelDescription(std::string("青铜"));
            CurrentStudent::setCurrentUser(user);
        } else {
            auto& teacher = TeacherGlobal::sharedInstance();
            teacher.setCurrentBookId(std::string("tb1"));
            teacher.setCurrentBookName(std::string("Teacher Book"));
            teacher.setCourseSource(1);
            teacher.setCurrentCategoryId(std::string("tc1"));
            teacher.setCurrentCategoryName(std::string("Unit 1"));
            teacher.setCurrentCategoryType(std::string("lesson"));
            teacher.setCurrentCategoryDifficulty(3.5);
            // The teacher's preference is put together from two places: the publication's name
            // comes from this state, while its value, the grade and the levels come from the
            // cached selection below.
            state.setTeacherPublicationStr(std::string("外研版"));
            state.setIsCertifiedTeacher(true);
            ASSERT_TRUE(TeacherCourseInfoCacheManager::sharedInstance()->cachedPreferenceInfo(
                Value::dictionary({{"selectedGradeStr", "高一"},
                                   {"selectedMaterialStr", "fltrp"},
                                   {"selectedLevels", Value::array({"A1", "A2"})}})));
        }
        // Comes last, so that nothing recorded while the world was being built counts as an event
        // of the case.
        trackingtest::clearRecorded();
    }
    // Writes a JSON list to the updatable resource path, where the preference lookups are to find
    // it. The path is optional and is tested first, so a missing one fails the assertion instead
    // of being dereferenced.
    static void writeUpdatable(const std::string& subpath, const Value& content) {
        const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath(subpath);
        ASSERT_TRUE(path && base::Json::writeFile(*path, content));
    }
    // For tests that run with collection switched on, since sharedInstance is null while it is
    // off. It hands out a reference and not the shared pointer, so it relies on the instance being
    // held elsewhere too.
    static C& collector() {
        auto c = C::sharedInstance();
        EXPECT_TRUE(c);
        return *c;
    }
    // The cast is unchecked: the main run loop must already be running on a ManualClock. Time then
    // moves only when a test sets or advances it, which makes the durations exact.
    static base::ManualClock& manualClock() {
        return static_cast<base::ManualClock&>(base::RunLoop::main().clock());
    }
};

// Makes an expected value out of a shared constant plus the keys one builder adds. The keys are
// set on a copy, so the constant stays as it was for the following cases.
Value with(Value base, std::initializer_list<Value::Entry> extra) {
    Value copy = base.copy();
    for (const auto& [k, v] : extra) copy.set(k, v);
    return copy;
}
// The counterpart of with, for builders that leave out part of the common course or preference
// keys. It too works on a copy.
Value without(Value base, std::initializer_list<const char*> keys) {
    Value copy = base.copy();
    for (const char* k : keys) copy.remove(k);
    return copy;
}

// What a student's course events share in the world of setEdition. The case tables add or remove
// keys from here, so a key placed in this constant is demanded of each event built on it.
const Value kStudentCourse = Value::dictionary({{"book_name", "Book One"},
                                                {"book_id", "b1"},
                                                {"entry_method", "system_recommended"},
                                                {"course_id", "c1"},
                                                {"course_name", "Lesson 1"},
                                                {"course_type", "normal"},
                                                {"last_modified", 0},
                                                {"difficulty", 2.5}});
// The same keys as for the student, filled from the teacher's own state. Here the difficulty is
// already stored as a number.
const Value kTeacherCourse = Value::dictionary({{"book_name", "Teacher Book"},
                                                {"book_id", "tb1"},
                                                {"entry_method", "history"},
                                                {"course_id", "tc1"},
                                                {"course_name", "Unit 1"},
                                                {"course_type", "lesson"},
                                                {"last_modified", 0},
                                                {"difficulty", 3.5}});
// The goal and the publication appear twice each, once as the user's setting and once as the entry
// found for it in the JSON lists: 3 leads to its text, and the publication's name leads to "pep".
const Value kStudentPreference = Value::dictionary({{"goal", 3},
                                                    {"goal_desc", "考上重点高中"},
                                                    {"english_level", "B1"},
                                                    {"grade", "初二"},
                                                    {"publication", "人教版"},
                                                    {"publication_value", "pep"}});
// A teacher has a list of levels under english_levels where the student has one english_level, and
// no goal keys at all. The comparison is exact, so a stray goal would fail it.
const Value kTeacherPreference = Value::dictionary({{"english_levels", Value::array({"A1", "A2"})},
                                                    {"grade", "高一"},
                                                    {"publication", "外研版"},
                                                    {"publication_value", "fltrp"}});

// One row of a table. The call runs in a freshly built world of the given edition, so a row can't
// rely on what an earlier one did.
struct Case {
    const char* name;
    Edition edition;
    std::function<void(C&)> call;
    // Each recorded event in order: key, type, properties (exact).
    std::vector<std::tuple<std::string, std::string, Value>> expected;
};

// Runs the rows one after another. The edition is set through a function argument because
// setEdition is protected in the fixture and a free function can't call it. A failed ASSERT leaves
// this helper at once, so the rows after it are not run, while a failed EXPECT lets the row go on.
void checkCases(PLEDataCollectorTest& world, const std::vector<Case>& cases,
                const std::function<void(Edition)>& setEdition) {
    (void)world;
    for (const auto& c : cases) {
        setEdition(c.edition);
        // Fetched again for each row, after the world has been rebuilt.
        auto collector = C::sharedInstance();
        ASSERT_TRUE(collector) << c.name;
        c.call(*collector);
        const auto events = behaviourEvents();
        // The sizes must agree before the loop, which uses the same index for both lists.
        ASSERT_EQ(events.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const auto& [key, type, properties] = c.expected[i];
            EXPECT_EQ(events[i].key, key) << c.name << " #" << i;
            EXPECT_EQ(events[i].type, type) << c.name << " #" << i;
            // The whole dictionary is compared, so an extra key fails just as a missing one does.
            EXPECT_EQ(events[i].detail, properties)
                << c.name << " #" << i << ": " << events[i].detail.debugDescription();
            EXPECT_EQ(events[i].userId, Value("2001")) << c.name << " #" << i;
        }
    }
}

// Wraps setEdition in a lambda made inside the test body, where the protected member can be
// reached.
#define CASES_RUN(cases) checkCases(*this, cases, [this](Edition e) { setEdition(e); })

// A changed profile field is recorded as two events: a tracked one, and a profile_set with an
// empty key that holds just the new value. For the avatar and the names the tracked one also holds
// the old value. Saving preferences records the same pair the other way round, profile first. A
// password change has no profile event and no properties. A missing new nickname is sent as an
// empty text, not left out.
TEST_F(PLEDataCollectorTest, ProfileBuilders) {
    const Edition S = Edition::Student, T = Edition::Teacher;
    const std::vector<Case> cases = {
        {"avatar",
         T,
         [](C& c) { c.recordUserChangeAvatarNewAvatar(std::string("http://a/2.jpg")); },
         {{"change_avatar", "track",
           Value::dictionary({{"avatar", "http://a/2.jpg"}, {"old_avatar", ""}})},
          {"", "profile_set", Value::dictionary({{"avatar", "http://a/2.jpg"}})}}},
        {"nickname",
         S,
         [](C& c) { c.recordUserChangeNicknameNewNickname(std::nullopt); },
         {{"change_nickname", "track",
           Value::dictionary({{"old_nickname", "Ali"}, {"nickname", ""}})},
          {"", "profile_set", Value::dictionary({{"nickname", ""}})}}},
        {"real name",
         S,
         [](C& c) { c.recordUserChangeRealnameNewRealname(std::string("李华")); },
         {{"change_realname", "track",
           Value::dictionary({{"old_realname", ""}, {"real_name", "李华"}})},
          {"", "profile_set", Value::dictionary({{"real_name", "李华"}})}}},
        {"password",
         T,
         [](C& c) { c.recordUserChangePasswordEvent(); },
         {{"change_password", "track", Value()}}},
        {"certification",
         T,
         [](C& c) { c.recordteacherRequestCertificationWithSchool(std::string("一中")); },
         {{"request_certification", "track", Value::dictionary({{"school", "一中"}})},
          {"", "profile_set", Value::dictionary({{"school", "一中"}})}}},
        {"preferences, student",
         S,
         [](C& c) { c.recordSavePreferencesIsFirstSet(true); },
         {{"", "profile_set", kStudentPreference},
          {"save_preferences", "track", with(kStudentPreference, {{"is_first", true}})}}},
        {"preferences, teacher",
         T,
         [](C& c) { c.recordSavePreferencesIsFirstSet(false); },
         {{"", "profile_set", kTeacherPreference},
          {"save_preferences", "track", with(kTeacherPreference, {{"is_first", false}})}}},
        {"achievement",
         S,
         [](C& c) {
             // The dictionary passes through unchanged. The steps and ranking stored in the world
             // (7 and its own description) are not mixed in.
             c.updateStudentAchievementProfileByAchievementInfo(
                 Value::dictionary({{"steps", 8}, {"ranking", "白银"}}));
         },
         {{"", "profile_set", Value::dictionary({{"steps", 8}, {"ranking", "白银"}})}}},
        {"teachers",
         S,
         [](C& c) {
             c.updateStudentTeacherProfileByTeacherInfo(
                 Value::dictionary({{"teacher_array", Value::array({"t1"})}}));
         },
         {{"", "profile_set", Value::dictionary({{"teacher_array", Value::array({"t1"})}})}}},
        {"recommended courses",
         S,
         [](C& c) {
             // Four entries go in and two ids come out. The plain text is skipped because it has
             // no id, and 14 is left out although it is well formed, so the list is cut short as
             // well as filtered.
             c.updateStudentIntelligentCourseIdByCourseArray(
                 Value::array({Value::dictionary({{"id", 11}}), Value("x"),
                               Value::dictionary({{"id", 13}}), Value::dictionary({{"id", 14}})}));
         },
         {{"", "profile_set",
           Value::dictionary({{"recommended_courses", Value::array({11, 13})}})}}},
        {"full profile, student",
         S,
         [](C& c) { c.recordUserProfileSet(); },
         {{"", "profile_set",
           with(kStudentPreference, {{"user_name", "alice"},
                                     {"user_nickname", "Ali"},
                                     {"signup_time", 1451606400},
                                     {"user_role", "student"},
                                     {"last_login_time", 1'700'000'000'457},
                                     {"steps", 7},
                                     {"credit", 0},
                                     {"gold", 100},
                                     {"stars", 5},
                                     {"finished_course_count", 3},
                                     {"ranking", "青铜"}})}}},
        {"full profile, teacher",
         T,
         [](C& c) { c.recordUserProfileSet(); },
         {{"", "profile_set",
           with(kTeacherPreference, {{"user_name", "alice"},
                                     {"user_nickname", "Ali"},
                                     {"signup_time", 1451606400},
                                     {"user_role", "student"},
                                     {"last_login_time", 1'700'000'000'457},
                                     {"is_star_teacher", false},
                                     {"is_certified_teacher", true}})}}},
    };
    CASES_RUN(cases);
}

TEST_F(PLEDataCollectorTest, SocialBuilders) {
    const Edition S = Edition::Student;
    // Three of the builders are expected to send this dictionary just as the caller made it, with
    // no course or friend keys added. The lambdas hold it by reference, which works because the
    // table is run before this test returns.
    const Value caller = Value::dictionary({{"search_text", "bo"}, {"find_method", "add_friend"}});
    const std::vector<Case> cases = {
        {"rate",
         S,
         [](C& c) { c.recordUserReatUsEventWithRateType(std::string("settings")); },
         {{"rate_app", "track", Value::dictionary({{"rate_type", "settings"}})}}},
        {"friend request",
         S,
         [&](C& c) { c.startStudentAddFriendCollectionWithInfo(caller); },
         {{"friend_request", "track", caller}}},
        {"teacher request",
         S,
         [&](C& c) { c.startStudentAddTeacherCollectionWithInfo(caller); },
         {{"teacher_request", "track", caller}}},
        {"send message",
         S,
         [&](C& c) { c.startStudentSendMessageWithDictionary(caller); },
         {{"send_message", "track", caller}}},
        {"delete friend",
         S,
         [](C& c) {
             // A missing name still gets its key, with an empty text.
             c.startStudentDeleteFriendWithFriendId_friendName(std::string("9"), std::nullopt);
         },
         {{"delete_friend", "track",
           Value::dictionary({{"friend_id", "9"}, {"friend_name", ""}})}}},
        {"accept friend",
         S,
         [](C& c) {
             // The id comes in as an integer and goes out as the text "77".
             c.startStudentAcceptNewFriendRequestWithFriendId_friendName_requestText(
                 77, std::string("Bo"), std::string("hi"));
         },
         {{"accept_friend", "track",
           Value::dictionary(
               {{"friend_id", "77"}, {"friend_name", "Bo"}, {"request_text", "hi"}})}}},
        {"read message",
         S,
         [](C& c) {
             // The id is turned into text here too, while the message count stays the number 4.
             c.startReadMessageWithFriendId_friendName_newMessageCount(Value(88), std::string("Bo"),
                                                                       4);
         },
         {{"read_message", "track",
           Value::dictionary({{"friend_id", "88"}, {"friend_name", "Bo"}, {"new_message", 4}})}}},
        {"question, audio",
         S,
         [](C& c) {
             // The keys are renamed on the way: id becomes friend_id (as text), name becomes
             // friend_name, and the length goes under a key that depends on the kind of message,
             // audio_length here. The entry method "qa" is added by the builder.
             c.startStudentSendQuestionWithMessageInfo(Value::dictionary(
                 {{"id", 5}, {"name", "Mr Li"}, {"messageType", "audio"}, {"length", 12}}));
         },
         {{"send_message", "track",
           Value::dictionary({{"friend_id", "5"},
                              {"friend_name", "Mr Li"},
                              {"message_type", "audio"},
                              {"entry_method", "qa"},
                              {"audio_length", 12}})}}},
        // Any other kind is sent without a type, its length under the empty key.
        {"question, image",
         S,
         [](C& c) {
             c.startStudentSendQuestionWithMessageInfo(Value::dictionary(
                 {{"id", 5}, {"name", "Mr Li"}, {"messageType", "image"}, {"length", 3}}));
         },
         {{"send_message", "track",
           Value::dictionary({{"friend_id", "5"},
                              {"friend_name", "Mr Li"},
                              {"message_type", ""},
                              {"entry_method", "qa"},
                              {"", 3}})}}},
        {"share video",
         S,
         [](C& c) {
             // A shared video also names the course on screen, which comes from the current run
             // and not from the arguments.
             c.startStudentShareAchievementWithShareChannel_shareType_videoId(
                 std::string("wechat"), std::string("video"), std::string("v1"));
         },
         {{"share", "track",
           Value::dictionary({{"platform", "wechat"},
                              {"share_type", "video"},
                              {"course_id", "c1"},
                              {"course_name", "Lesson 1"},
                              {"video_id", "v1"}})}}},
        {"share rank",
         S,
         [](C& c) {
             // The same video id is passed, but a shared rank has neither it nor the course in its
             // event. The share type alone decides.
             c.startStudentShareAchievementWithShareChannel_shareType_videoId(
                 std::string("qq"), std::string("rank"), std::string("v1"));
         },
         {{"share", "track", Value::dictionary({{"platform", "qq"}, {"share_type", "rank"}})}}},
    };
    CASES_RUN(cases);
}

// The table checks the events, and the part after it checks what a login leaves behind in the
// shared state and whose id a sign-up is recorded under.
TEST_F(PLEDataCollectorTest, BasicBuilders) {
    const Edition S = Edition::Student, T = Edition::Teacher;
    const std::vector<Case> cases = {
        // The key keeps the spelling the service has always received.
        {"funds",
         S,
         [](C& c) { c.recordStudentRecieveFunds(30); },
         {{"recieve_funds", "track", Value::dictionary({{"gold", 30}})}}},
        {"login, teacher",
         T,
         [](C& c) { c.startLoginCollection(); },
         {{"login", "track",
           Value::dictionary(
               {{"login_type", "email"}, {"login_method", "auto"}, {"is_first", true}})}}},
        {"login, student by QQ",
         S,
         [](C& c) {
             // Without these two lines the same call reports "email" and "auto", as the teacher's
             // row shows. The type comes from the persisted login and the method from the
             // collector's state.
             CommonInfoPersistenceManager::saveIsQQLogin(true);
             PLEDataCollectorGlobal::sharedInstance().setLoginMethod("manual");
             c.startLoginCollection();
         },
         {{"login", "track",
           Value::dictionary(
               {{"login_type", "qq"}, {"login_method", "manual"}, {"is_first", true}})}}},
        {"teaching guide",
         T,
         [](C& c) { c.recordTeacherTeachingGuidance(); },
         {{"teaching_manual", "track", Value()}}},
    };
    CASES_RUN(cases);

    // The login keeps its time for the profile; a sign-up goes under the new user's id.
    setEdition(Edition::Student);
    // Moves the clock away from the login time that setEdition stored, so the check below can tell
    // a newly kept time from the old one.
    manualClock().set(1'700'000'123.5);
    collector().startLoginCollection();
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().loginTime(), 1'700'000'123.5);
    trackingtest::clearRecorded();
    // The sign-up event takes its nickname and avatar flag from this state, not from the saved
    // user. With no nickname given it expects an empty text, although "Ali" is saved.
    PLEDataCollectorGlobal::sharedInstance().setRegisterUserInfoByNickname_hasAvatar(std::nullopt,
                                                                                     true);
    // The event has to carry the id passed here, 3003, because 2001 is still the saved user at
    // this moment.
    collector().recordUserRegisterWithUserId(std::string("3003"));
    const auto events = behaviourEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, "signup");
    EXPECT_EQ(events[0].type, "track_signup");
    EXPECT_EQ(events[0].userId, Value("3003"));
    EXPECT_EQ(
        events[0].detail,
        Value::dictionary({{"nickname", ""}, {"register_type", "email"}, {"has_avatar", true}}));
}

TEST_F(PLEDataCollectorTest, ALogoutIsRecordedThenAnnouncedThenForgetsTheUser) {
    std::vector<std::string> order;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "PLEAppDidLogoutNotification", [&](const base::Notification& n) {
            // The number of events already stored goes into the text. The expected
            // "notification:kicked:1" therefore proves that the logout event was there before
            // observers were told; the other order would end in 0.
            order.push_back("notification:" + n.userInfo.get("type").stringValue() + ":" +
                            std::to_string(behaviourEvents().size()));
        });
    PLEDataCollectorGlobal::sharedInstance().setCurrentUserId(std::string("2001"));
    collector().recordUserLogoutByMethod(std::string("kicked"));
    EXPECT_EQ(order, std::vector<std::string>{"notification:kicked:1"});
    ASSERT_EQ(behaviourEvents().size(), 1u);
    EXPECT_EQ(behaviourEvents()[0].detail, Value::dictionary({{"type", "kicked"}}));
    // The id has to be gone once the call returns, so that later events are not put down to the
    // user who left.
    EXPECT_FALSE(PLEDataCollectorGlobal::sharedInstance().currentUserId());
}

// The app's logout step: with collection on it records the logout; with it off nothing is
// recorded, yet the session still ends and the user id is forgotten.
TEST_F(PLEDataCollectorTest, TheLogoutStepEndsTheSessionWhateverTheSwitch) {
    for (bool collecting : {true, false}) {
        trackingtest::clearRecorded();
        CommonGlobal::sharedInstance().setAllowToCollectDatas(collecting);
        auto& state = PLEDataCollectorGlobal::sharedInstance();
        // Set anew in both passes, because the logout of the first pass has already cleared it.
        state.setCurrentUserId(std::string("2001"));
        state.setLogoutType("logout");
        // Declared inside the loop, so each pass counts from 0.
        int notifications = 0;
        auto token = base::NotificationCenter::defaultCenter().addObserver(
            "PLEAppDidLogoutNotification", [&](const base::Notification&) { ++notifications; });
        // Called on the class and not on an instance, since sharedInstance gives null while
        // collection is off and the session must end all the same.
        PLEDataCollector::recordCurrentUserLogout();
        EXPECT_EQ(notifications, 1) << collecting;
        EXPECT_FALSE(state.currentUserId()) << collecting;
        EXPECT_EQ(behaviourEvents().size(), collecting ? 1u : 0u) << collecting;
        // Nobody logged in: nothing to end.
        PLEDataCollector::recordCurrentUserLogout();
        // The count is still 1 after the second call, so a logout without a current user sends no
        // further notification.
        EXPECT_EQ(notifications, 1) << collecting;
    }
}

TEST_F(PLEDataCollectorTest, CourseBuilders) {
    const Edition S = Edition::Student, T = Edition::Teacher;
    // A student's begin, abort and finish events carry both flags, and false is sent rather than
    // left out.
    const Value studentFlagged =
        with(kStudentCourse, {{"just_downloaded", false}, {"just_bought", false}});
    // The teacher's events have no just_bought key, so the flags of the two editions must not be
    // merged into one constant.
    const Value teacherFlagged = with(kTeacherCourse, {{"just_downloaded", false}});
    const std::vector<Case> cases = {
        {"download, student",
         S,
         [](C& c) { c.startDownloadCourseCollection(); },
         {{"download_course", "track", without(kStudentCourse, {"last_modified"})}}},
        {"abort download, teacher",
         T,
         [](C& c) { c.startAbortDownloadCourseCollection(); },
         {{"abort_download", "track", without(kTeacherCourse, {"last_modified"})}}},
        {"begin, student",
         S,
         [](C& c) { c.startBeginCourseCollection(); },
         {{"begin_course", "track", studentFlagged}}},
        {"begin, teacher just downloaded",
         T,
         [](C& c) {
             // The flag is read from the shared state when the event is built, so it has to be set
             // before the call.
             PLEDataCollectorGlobal::sharedInstance().setIsJustDownloaded(true);
             c.startBeginCourseCollection();
         },
         {{"begin_course", "track", with(kTeacherCourse, {{"just_downloaded", true}})}}},
        {"abort, teacher, 2.9 s",
         T,
         [](C& c) {
             // The duration is the span between the two recorded dates. It is cut to whole seconds
             // before it is turned into milliseconds: 2.9 s becomes 2 and then 2000, not 2900.
             c.recordBeginCourseDate();
             manualClock().advance(2.9);
             c.recordLeaveCourseDate();
             c.startAbortCourseCollection();
         },
         {{"abort_course", "track", with(teacherFlagged, {{"total_duration", 2000}})}}},
        {"abort, student",
         S,
         [](C& c) { c.startAbortCourseCollection(); },
         {{"abort_course", "track", studentFlagged}}},
        {"finish, student has no duration",
         S,
         [](C& c) {
             // Both dates are recorded, and still the student's event has no total_duration key.
             c.recordBeginCourseDate();
             c.recordLeaveCourseDate();
             c.startFinishCourseCollection();
         },
         {{"finish_course", "track", studentFlagged}}},
        {"finish, teacher",
         T,
         [](C& c) {
             // The saved words and the saved flag go out with the teacher's finish event only
             // after being placed in this state; no argument carries them.
             auto& state = PLEDataCollectorGlobal::sharedInstance();
             state.setIsSavedCourse(true);
             state.setSavedWordsArray({"apple", "pear"});
             c.startFinishCourseCollection();  // no begin kept: 0
         },
         {{"finish_course", "track",
           with(teacherFlagged, {{"total_duration", 0},
                                 {"student_stars", ""},
                                 {"saved_words", Value::array({"apple", "pear"})},
                                 {"saved_course", true}})}}},
        {"buy",
         S,
         [](C& c) {
             // The event mixes three sources: the bought course from this dictionary, the book
             // from the current run, and remaining from the user's 100 gold. The dictionary has no
             // difficulty, so 0.0 is expected and not the 2.5 of the lesson on screen.
             PLEDataCollectorGlobal::sharedInstance().setCurrentCourseInfoByCourseInfo(
                 Value::dictionary({{"id", "c2"}, {"name", "Lesson 2"}, {"price", 40}}));
             c.startStudentBuyCourseCollection();
         },
         {{"buy_course", "track",
           Value::dictionary({{"book_name", "Book One"},
                              {"book_id", "b1"},
                              {"course_name", "Lesson 2"},
                              {"course_id", "c2"},
                              {"difficulty", 0.0},
                              {"price", 40},
                              {"remaining", 100},
                              {"entry_method", "system_recommended"}})}}},
        {"skip while buying",
         S,
         [](C& c) {
             // The flag is set on purpose to show that a skip while buying reports false for both
             // flags regardless. It also names no course, just the book. The other two kinds of
             // skip send the full course, except that "downloading" leaves out last_modified.
             PLEDataCollectorGlobal::sharedInstance().setIsJustBought(true);
             c.startStudentSkipCourseCollectionBySkipType(std::string("buying"));
         },
         {{"skip_course", "track",
           Value::dictionary({{"skip_type", "buying"},
                              {"just_bought", false},
                              {"just_downloaded", false},
                              {"book_name", "Book One"},
                              {"book_id", "b1"},
                              {"entry_method", "system_recommended"},
                              {"difficulty", 0.0}})}}},
        {"skip while downloading",
         S,
         [](C& c) { c.startStudentSkipCourseCollectionBySkipType(std::string("downloading")); },
         {{"skip_course", "track",
           with(without(studentFlagged, {"last_modified"}), {{"skip_type", "downloading"}})}}},
        {"skip while learning",
         S,
         [](C& c) { c.startStudentSkipCourseCollectionBySkipType(std::string("learning")); },
         {{"skip_course", "track", with(studentFlagged, {{"skip_type", "learning"}})}}},
        {"recommend book",
         T,
         [](C& c) { c.startTeacherRecommendBookWithStudents(Value()); },
         {{"recommend_book", "track",
           Value::dictionary({{"book_id", "tb1"},
                              {"book_name", "Teacher Book"},
                              {"recommended_students", Value::array()}})}}},
        {"recommend course",
         T,
         [](C& c) {
             // The list is passed on as given. In the row above, a nil value for the book's
             // students becomes an empty array, so the key is always there in these two events.
             c.startTeacherRecommendCourseWithStudents(Value::array({1, 2}));
         },
         {{"recommend_course", "track",
           Value::dictionary({{"course_id", "tc1"},
                              {"course_name", "Unit 1"},
                              {"book_id", "tb1"},
                              {"book_name", "Teacher Book"},
                              {"recommended_students", Value::array({1, 2})}})}}},
    };
    CASES_RUN(cases);
}

// The course part of these events comes from the same constant as in the course tests, with
// module_type added from the current section. The finish event is the one without entry_method.
TEST_F(PLEDataCollectorTest, ModuleBuilders) {
    const Edition S = Edition::Student;
    const std::vector<Case> cases = {
        {"begin",
         S,
         [](C& c) { c.startBeginModuleCollectionByEntryMethod(std::string("fromPrev")); },
         {{"begin_module", "track",
           with(kStudentCourse,
                {{"module_type", "practice"}, {"module_entry_method", "fromPrev"}})}}},
        {"abort",
         S,
         [](C& c) { c.startAbortModuleCollection(); },
         {{"abort_module", "track", with(kStudentCourse, {{"module_type", "practice"}})}}},
        // Module durations go out a thousand times larger than course durations.
        {"finish, 2.9 s",
         S,
         [](C& c) {
             c.recordEnterModuleDate();
             // Cut to whole seconds first, as for courses, and multiplied afterwards: 2.9 s
             // becomes 2 and is sent as 2'000'000.
             manualClock().advance(2.9);
             c.recordLeaveModuleDate();
             // The keys of the passed dictionary are added to the event next to the course keys.
             c.startFinishModuleCollectionWithIncreaseInfo(
                 Value::dictionary({{"acquired_gold", 6}, {"acquired_credit", 10}}));
             // The first finish used up the recorded span, so a second one without a new entry
             // reports 0. A nil dictionary adds no keys.
             c.startFinishModuleCollectionWithIncreaseInfo(Value());  // measured once
         },
         {{"finish_module", "track",
           with(without(kStudentCourse, {"entry_method"}), {{"acquired_gold", 6},
                                                            {"acquired_credit", 10},
                                                            {"module_type", "practice"},
                                                            {"total_duration", 2'000'000}})},
          {"finish_module", "track",
           with(without(kStudentCourse, {"entry_method"}),
                {{"module_type", "practice"}, {"total_duration", 0}})}}},
    };
    CASES_RUN(cases);
    // Starting a module begins a new count of template visits.
    auto& state = PLEDataCollectorGlobal::sharedInstance();
    // The world was last rebuilt for a row that began no module, so this visit leaves the count at
    // 0. The same call after the module has begun brings it to 1.
    state.saveTemplateTimesByTemplateChecksum(std::string("p1"));
    EXPECT_EQ(state.getTemplateTimesByTemplateIndicateKey("p1"), 0);
    collector().startBeginModuleCollectionByEntryMethod(std::string("manual"));
    state.saveTemplateTimesByTemplateChecksum(std::string("p1"));
    EXPECT_EQ(state.getTemplateTimesByTemplateIndicateKey("p1"), 1);
}

// Values that name no course or book, sections and study types outside the vocabularies.
TEST_F(PLEDataCollectorTest, UnknownAndMissingValuesGiveEmptyTexts) {
    // A narrower row type that hides the outer Case within this test. Here single fields are
    // compared and no event is recorded.
    struct Case {
        std::optional<std::string> bookId;
        std::int64_t section, studyType;
        const char* bookName;
        const char* moduleType;
        const char* entry;
    };
    // The first two rows use words in place of a book id, and they give an empty id and name just
    // like a missing or empty id. Sections 0, 2 and 3 read "learn", "exam" and "exam", and 4 and
    // -1 have no name. Study types 0, 1 and 3 have an entry method, 4 and 9 have none. The values
    // missing here, section 1 and study type 2, are the ones setEdition uses.
    const std::vector<Case> cases = {
        {std::string("recommend"), 0, 0, "", "learn", "bookshelf"},
        {std::string("history"), 2, 1, "", "exam", "teacher_recommended"},
        {std::nullopt, 3, 3, "", "exam", "history"},
        {std::string(""), 4, 4, "", "", ""},
        {std::string("b7"), -1, 9, "Book One", "", ""},
    };
    // The world is not rebuilt between rows. Each row overwrites the same three values, and the
    // book's name stays "Book One" throughout, so an empty name comes from the id being refused.
    for (const auto& c : cases) {
        TestInfoManager::sharedInstance().setCurrentBookId(c.bookId);
        TestInfoManager::sharedInstance().setCourseSection(c.section);
        StudentGlobal::sharedInstance().setStudyType(c.studyType);
        const Value info = collector().createTemplateCourseInfo();
        // The expected id follows from the name: just the last row has one, and its id is "b7".
        EXPECT_EQ(info.get("book_id"), Value(c.bookName[0] ? "b7" : "")) << c.section;
        EXPECT_EQ(info.get("book_name"), Value(c.bookName)) << c.section;
        EXPECT_EQ(info.get("module_type"), Value(c.moduleType)) << c.section;
        EXPECT_EQ(info.get("entry_method"), Value(c.entry)) << c.section;
    }
    // A preference without an edition the list knows, and without any goal text.
    const auto user = CurrentStudent::currentUser();
    // This name is not in the list written by setEdition, so no value can be found for it and the
    // text stays empty.
    user->preference()->setPublication(std::string("北师大版"));
    // No goal in the list has the value 9. The number is reported nevertheless, and its
    // description is empty.
    user->preference()->setTarget(std::string("9"));
    const Value preference = collector().createCommonPreferenceInfo();
    EXPECT_EQ(preference.get("publication_value"), Value(""));
    EXPECT_EQ(preference.get("goal_desc"), Value(""));
    EXPECT_EQ(preference.get("goal"), Value(9));
}

TEST_F(PLEDataCollectorTest, NothingIsRecordedWhileCollectionIsOff) {
    CommonGlobal::sharedInstance().setAllowToCollectDatas(false);
    // The switch works by giving out no collector at all, so callers have to test the pointer
    // before they record.
    EXPECT_FALSE(C::sharedInstance());
    CommonGlobal::sharedInstance().setAllowToCollectDatas(true);
    auto first = C::sharedInstance();
    // After the switch is back on, repeated calls must return one and the same instance, as it
    // holds dates between calls, such as the begin of a course.
    EXPECT_EQ(first, C::sharedInstance());
    EXPECT_TRUE(behaviourEvents().empty());
}

TEST_F(PLEDataCollectorTest, PlayedStretchesOfAStudentVideoAddUp) {
    for (Edition edition : {Edition::Student, Edition::Teacher}) {
        setEdition(edition);
        // Taken after setEdition, so that it belongs to the world just built.
        auto& c = collector();
        c.recordMovieBeginPlayDate();
        manualClock().advance(4);
        c.recordMoviePauseDate();
        // This time must not be counted. The student's total is 4 + 2.5 = 6.5 s, where the span
        // from first play to last pause would be 16.5 s.
        manualClock().advance(10);  // paused
        c.recordMovieBeginPlayDate();
        manualClock().advance(2.5);
        c.recordMoviePauseDate();
        // The teacher makes the same calls and stays at 0, so stretches are added up for the
        // student edition alone.
        EXPECT_EQ(c.viewedDuration(), edition == Edition::Student ? 6.5 : 0.0);
    }
}

}  // namespace
