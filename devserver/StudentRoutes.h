#pragma once
// The student endpoint families of the local learning service, registered by Server.cpp beside the
// other routes (see RestRoutes.h for how a route is declared and recorded), and the student state
// they share with the account routes of Server.cpp ("/user/me" of a student account).
//
// The routes behave: a purchase costs the book's coins and raises the purchase list's "version",
// marking a lesson finished raises the finished list's "version"; both lists answer only what
// changed since a "version" query value the server gave out (everything without one, or for a
// version it never gave). The current versions also stand in the student profile of "/user/me"
// ("interface_version": "buy", "finished", "synchronize_word"). Bad input and refusals answer
// 400 with "code" and "msg" (a purchase without coins enough: "GOLD_NOT_ENOUGH", "金币不足"); an
// unknown teacher or released lesson 404; a friend alias or delete of a non-friend answers
// "success" false. A teacher's token with "user_id" in the query reads that student's records
// (history, achievements, mastered words). Sample state:
// content/student/progress.json; student accounts: content/users.json ("student", "newstudent"
// with first_login 1, "qqstudent").
//
// Social login, the contract an entry screen relies on:
//  1. POST /openid/after_bind (form open_id, platform_name, access_token, payload if given): an
//     open id bound to no user answers {"code":"need_bind"}; a bound one answers a login answer as
//     "/login" gives it: {"code":"success","access_token","id","username","nickname"}.
//     The sample bound account: QQ ("qzone") open id "qq-openid-bound-2003" is user "qqstudent"
//     (id 2003). Missing open_id, platform_name or access_token:
//     {"code":"PARAM_ERROR","msg"}.
//  2. The platforms' profile stubs (deployment settings "serviceKeys" qqOpenApiBase = <base>/qq,
//     wechatOpenApiBase = <base>/wechat): GET /qq/user/get_user_info?access_token&
//     oauth_consumer_key&openid answers {"ret":0,"nickname","figureurl_qq_1"} when the consumer
//     key is the settings' qqAppId and a token is given, else {"ret":<non-zero>,"msg"};
//     GET /wechat/sns/userinfo?access_token&openid answers {"openid","nickname","headimgurl"} or
//     {"errcode","errmsg"}. Named profiles: content/student/social.json ("qq-openid-new-0001",
//     "wx-openid-new-0001"); any other open id gets a made-up one.
//  3. POST /openid/bind (form open_id, platform_name, then "id" of an existing user, or
//     "nickname" and "figure_url"): binds the open id to that user, or makes a new student (user
//     name "<platform_name>_<open_id>", first_login 1), and answers the login answer, whose token
//     every route accepts from then on. Binding to an existing user needs that user's own
//     access_token in the query (403 otherwise): the answer is his login. An open id already bound
//     answers its user's login answer. From then on after_bind answers the login answer too.
//  4. GET /user/me of a new student says "first_login": 1 until POST /user/first_login, which
//     answers {"gold","gift"}.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "devserver/RestRoutes.h"

namespace devserver {

class ContentStore;

// Each student's coins, credits, goal steps, place on the study line, purchases, finished
// lessons, preference, history, teachers, friends and shares for the server's life, started from
// the sample content and the student's account. Thread-safe.
class StudentState {
  public:
    explicit StudentState(const ContentStore& content);
    ~StudentState();
    StudentState(const StudentState&) = delete;
    StudentState& operator=(const StudentState&) = delete;

    // Adds the live student fields to a student account's "/user/me" profile.
    void addProfileFields(nlohmann::json& profile);
    // The applications waiting for one teacher, as relationship records: the student under
    // "source", the "message" and the status "invite". `accounts`: the sample accounts.
    nlohmann::json pendingApplicationsTo(std::int64_t teacherId, const nlohmann::json& accounts);
    // The teacher's answer to a waiting application of the student with id `studentId`: an
    // accepted student has the teacher among his teachers, a rejected one sees the reason in his
    // history. False when that student has no application waiting for this teacher.
    bool answerApplication(std::int64_t teacherId, std::int64_t studentId, bool accept,
                           const std::string& reason, const nlohmann::json& accounts);

    // What one part's statistics did to the student's figures (see takeStatistics).
    struct StudyFigures {
        std::int64_t credits = 0;     // the credits in total, after this part
        std::int64_t todayScore = 0;  // the credits earned today
        std::int64_t thisStep = 0;    // the steps this part earned
        std::int64_t steps = 0;       // today's steps towards the goal, after this part
        std::int64_t goalStep = 0;    // the daily goal in steps
        bool reachedGoal = false;     // this part's steps reached the goal
        std::string level;            // the level's name
        // What the part's own figures add up to (see takeStatistics).
        std::int64_t readWords = 0;
        double listeningSeconds = 0;
        std::int64_t recordScore = 0;  // the scores of its spoken attempts
    };
    // The statistics of a lesson part or an exam the student `account` handed in: `credits` add
    // to his credits in total and today's, the part earns 1 + credits / 20 steps towards his
    // daily goal (his preference's goal, else his account's, else 10 steps), and a non-empty
    // `lessonId` enters today's study history as a finished lesson (once a day). The profile,
    // the achievement figures, the rankings and the history answer with them from then on.
    // `statistics` (the record as sent) adds to his totals of words read (the "wordCount" of its
    // "read" and "listening" entries and of its "questions"' articles), of listening (the
    // "duration" of its "listening" entries and question articles and its
    // "phrase"."phraseListeningDuration") and of speaking (the "duration" of its "record"
    // entries); values that are not numbers or below 0 count as 0.
    StudyFigures takeStatistics(const nlohmann::json& account, std::int64_t credits,
                                const std::string& lessonId, const nlohmann::json& statistics);
    // The app events of a message the event queue took ({"events": [{"key", "segmentation"}]}):
    // each "courseLearn" period ("consumeTime" seconds) of a student (by "userId", a sample or
    // signed-up account in `accounts`) adds to his study time. Anything else is left alone.
    void takeAppEvents(const nlohmann::json& message, const nlohmann::json& accounts);
    // The student's totals as the achievement figures give them: "read_word_count" (a number),
    // "listening_time", "record_time" and "use_time" (texts: "45秒", "12分钟", "2小时5分钟").
    nlohmann::json studyTotals(const nlohmann::json& account);
    // The student's results as his score page shows them: "credits", "todayScore", "level" and
    // "lessons" (his study history, newest day first: "date", "courseName", "finished",
    // "is_skipped").
    nlohmann::json scoreCard(const nlohmann::json& account);
    // The student's coins after adding `increment` (a report of coins earned on the device). A
    // report with a request id taken before (a report sent again) adds nothing.
    std::int64_t addCoins(const nlohmann::json& account, std::int64_t increment,
                          const std::string& requestId = {});

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    friend std::vector<RestRoute> studentRoutes(const ContentStore&, std::shared_ptr<StudentState>);
};

std::vector<RestRoute> studentRoutes(const ContentStore& content,
                                     std::shared_ptr<StudentState> state);

}  // namespace devserver
