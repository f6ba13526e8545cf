/*
 * Plays the student side of a learning app's server: it keeps one in-memory record per student and
 * builds the HTTP routes that read and change it. Impl holds the records behind a single mutex and
 * seeds each one from student/progress.json when its user name is first asked for; changes are not
 * written back, so they last as long as the state object. The public StudentState methods take the
 * mutex themselves, while handlers registered through the "mine" helper already run under it and
 * must work on Impl directly, since std::mutex is not recursive. figuresOf loads a student's study
 * figures and turns the day over before such a handler sees them. Purchases and finished lessons
 * carry version counters, so a client can ask for just what changed.
 */
#include "devserver/StudentRoutes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "base/Settings.h"
#include "devserver/ContentStore.h"

namespace devserver {

namespace {
using json = nlohmann::json;

RestReply studentReply(const json& doc, int status = 200) {
    RestReply r;
    r.status = status;
    r.body = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

// Refuses with status 400 and the code and msg pair. Some handlers answer a failure with
// studentReply instead, where the body has other keys or another status.
RestReply studentRefusal(const std::string& code, const std::string& msg) {
    return studentReply({{"code", code}, {"msg", msg}}, 400);
}

// Strict parse: the whole text must be one decimal number. "12" and "-3" pass, while "", " 12",
// "+12", "12a" and a number too large for 64 bits give nullopt. Callers therefore check the sign
// themselves where a negative makes no sense.
std::optional<std::int64_t> studentInteger(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Tells a field sent empty from one not sent at all, which the preference route needs: an absent
// field leaves the kept setting as it was, an empty one overwrites it.
bool studentHasField(const RecordedRequest& rec, std::string_view name) {
    return std::any_of(rec.form.begin(), rec.form.end(),
                       [&](const auto& p) { return p.first == name; });
}

// The decoded path's segments ("/a/b" -> {"a", "b"}).
std::vector<std::string> studentSegments(const std::string& path) {
    // Scanning starts at 1 to step over the leading slash. A trailing slash yields a last empty
    // segment ("/a/" gives "a" and ""), and an empty path yields no segments, so callers that
    // index the result rely on their route pattern for the count.
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        // Treating the end of the path as a slash lets the last segment go through the same code;
        // start then becomes size + 1, which ends the loop.
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Works byte by byte. The cast to unsigned char is required, as std::tolower is undefined for
// negative values, which the bytes of UTF-8 Chinese text are where char is signed.
std::string studentLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Substring test that ignores ASCII case. An empty needle is found in any text, so a search
// without a key word matches every account it is asked about.
bool studentContains(const std::string& haystack, const std::string& needle) {
    return studentLower(haystack).find(studentLower(needle)) != std::string::npos;
}

// Builds absolute URLs from the Host header the client itself used, so that links in an answer
// lead back by the same address and port.
std::string studentBase(const RecordedRequest& rec) {
    return "http://" + rec.header("Host");
}

// The part of an account that other users get to see. Fields left out of this list stay out of
// search results, friend lists and applications, so add to it with care.
json studentPublicUser(const json& account) {
    return {{"id", account.value("id", 0)},
            {"username", account.value("username", "")},
            {"nickname", account.value("nickname", "")},
            {"realname", account.value("realname", "")},
            {"figure_url", account.value("figure_url", "")}};
}

// A figure of a record: a number of 0 or more, else 0 (a figure of a device is not trusted to be
// sane: it is never taken away, and a text or a NaN counts as nothing).
double studentAmount(const json& record, const char* key) {
    // Checked first so that callers can pass whatever they found, a null for a missing part
    // included, and get 0.
    if (!record.is_object()) return 0;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return 0;
    const double value = it->get<double>();
    // The upper bound also turns 1e12 and above into 0. It keeps the callers' casts to int64 in
    // range, since converting a double that does not fit is undefined. A NaN fails the first
    // comparison.
    return value >= 0 && value < 1e12 ? value : 0;
}

// A length of time as the achievement figures show it: seconds under a minute, minutes under an
// hour, else hours and minutes.
std::string studentDuration(double seconds) {
    // Fractions are cut off, not rounded: 59.9 shows as 59 seconds. 125 gives 2 minutes with the
    // rest dropped, and 3725 is 62 whole minutes, shown as 1 hour 2 minutes.
    const auto whole = static_cast<std::int64_t>(seconds);
    if (whole < 60) return std::to_string(whole) + "秒";
    const std::int64_t minutes = whole / 60;
    if (minutes < 60) return std::to_string(minutes) + "分钟";
    return std::to_string(minutes / 60) + "小时" + std::to_string(minutes % 60) + "分钟";
}

// The result points into the accounts array passed in, so it is good only while that array lives
// unchanged. It is null when no account has the id.
const json* studentAccountById(const json& accounts, std::int64_t id) {
    for (const auto& a : accounts)
        if (a.is_object() && a.value("id", std::int64_t{-1}) == id) return &a;
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

struct StudentState::Impl {
    // What the server remembers of one user, keyed by user name. The defaults here apply where
    // neither the sample content nor the account supplies a value.
    struct Student {
        // Coins, spent by /buy and earned by the first login, shares and coin reports. They are
        // separate from credits, which only measure study.
        std::int64_t gold = 20;
        // Goes up by one with each new purchase. It starts at 1 because purchases from the sample
        // carry version 1.
        std::int64_t buyVersion = 1;
        std::vector<std::pair<std::int64_t, std::string>> bought;  // (version, book course id)
        std::int64_t finishedVersion = 1;
        // The version of an entry is renewed when its flag changes, so setting a lesson back to
        // unfinished also reaches a client that asks for changes.
        std::map<std::string, std::pair<bool, std::int64_t>> finished;  // lesson -> (flag, version)
        // Settings as the preference route stored them: texts as they came, except "goal", which
        // is kept as an integer and read as one by goalOf.
        json preference = json::object();
        bool firstLoginDone = false;
        // nlohmann's default object keeps its keys sorted, and the days are "%Y-%m-%d", so walking
        // it goes from the oldest day to the newest. Several lists reverse that order.
        json history = json::object();  // date -> [entries]
        // Lessons teachers handed out, each with "lesson_id", "upstream_id", "teacher_id" and
        // "date". The teacher id is a text here, unlike the integer in applications.
        json released = json::array();
        // Teachers who accepted this student. An application alone does not put a teacher here;
        // answerApplication does when it accepts.
        std::set<std::int64_t> teachers;
        json applications = json::array();  // {teacher_id, status, message}
        std::set<std::int64_t> friends;
        std::set<std::int64_t> friendRequests;  // users this student asked
        std::map<std::int64_t, std::string> aliases;
        // Each key is a request path plus the form fields that describe the share; see
        // shareSuccess for how it is put together.
        std::set<std::string> shares;       // what already earned coins
        std::set<std::string> coinReports;  // the request ids of the coin reports taken
        // The kept word and phrase counts ({"words", "phrases"}), started from the sample ones.
        json wordCounts = json::object();
        // The study figures, taken from the account on first use (see figuresOf).
        bool figuresTaken = false;
        // All-time credits, taken from the account's "score" once and then raised by
        // takeStatistics.
        std::int64_t credits = 0;
        std::int64_t todayScore = 0;
        std::int64_t steps = 0;        // today's steps towards the goal
        std::int64_t accountGoal = 0;  // the account's daily goal in steps; 0: none
        std::string level;
        // Compared with the current day in figuresOf; a difference is what resets todayScore and
        // steps.
        std::string day;         // the day todayScore and steps count ("%Y-%m-%d", UTC)
        std::string lineLesson;  // the lesson the study line offers now; empty: its first
        // Totals of what his runs sent: words read, seconds listened, spoken and studied.
        std::int64_t readWords = 0;
        double listeningSeconds = 0;
        double recordSeconds = 0;
        double studySeconds = 0;
    };

    // Both sample files are optional. Parsing without exceptions gives a discarded value for
    // broken JSON, which is not an object and so becomes an empty one; the rest of the code can
    // then call value() on both without checking.
    explicit Impl(const ContentStore& content) : content(content) {
        if (auto bytes = content.read("student/progress.json")) {
            progress = json::parse(*bytes, nullptr, false);
            if (!progress.is_object()) progress = json::object();
        }
        if (auto bytes = content.read("student/social.json")) {
            social = json::parse(*bytes, nullptr, false);
            if (!social.is_object()) social = json::object();
        }
    }

    // The student of a user name, started from the sample content on first use. Call locked.
    // Under the mutex: the applications waiting for one teacher (see pendingApplicationsTo).
    json pendingTo(std::int64_t teacherId, const json& accounts) {
        // Goes through the student accounts and looks into each one's own applications, as there
        // is no index by teacher. Looking may create a record for a student who has not made a
        // request yet. A waiting application is stored as "pending" but answered as "invite".
        json pending = json::array();
        for (const auto& a : accounts) {
            if (a.value("user_role", "") != "student") continue;
            for (const auto& app : student(a.value("username", "")).applications)
                if (app.value("teacher_id", std::int64_t{0}) == teacherId &&
                    app.value("status", "") == "pending")
                    pending.push_back({{"source", studentPublicUser(a)},
                                       {"message", app.value("message", "")},
                                       {"status", "invite"}});
        }
        return pending;
    }

    // Finds or creates the record. The sample is read just once per user name; after that the
    // record in memory is the truth. The reference stays valid while other students are added,
    // because std::map does not move its nodes, and handlers that hold two students at once depend
    // on that. Call locked.
    Student& student(const std::string& username) {
        auto it = students.find(username);
        if (it != students.end()) return it->second;
        Student s;
        // A user without a sample gets an empty object, so each field below falls back to its
        // default: 20 coins and empty lists.
        const json seed =
            progress.value("students", json::object()).value(username, json::object());
        s.gold = seed.value("gold", std::int64_t{20});
        // Version 1 equals the starting buyVersion. A client that asks with version 1 is therefore
        // not sent these again, while one without a version gets them.
        for (const auto& id : seed.value("bought", json::array()))
            if (id.is_string()) s.bought.emplace_back(1, id.get<std::string>());
        for (const auto& f : seed.value("finished", json::array()))
            if (f.is_object() && f.contains("lesson"))
                s.finished[f.value("lesson", "")] = {f.value("finished", false), 1};
        s.history = seed.value("history", json::object());
        // Copies the shared sample lists into the student's own record, so that the counts one
        // student synchronises do not show up for another.
        for (const char* kind : {"words", "phrases"})
            s.wordCounts[kind] = progress.value(kind, json::array());
        s.released = seed.value("released", json::array());
        for (const auto& t : seed.value("teachers", json::array()))
            if (t.is_number_integer()) s.teachers.insert(t.get<std::int64_t>());
        for (const auto& f : seed.value("friends", json::array()))
            if (f.is_number_integer()) s.friends.insert(f.get<std::int64_t>());
        // An entry whose teacher_id is not an integer is dropped here, because later code reads it
        // with value() and an integer default, which throws when the key holds a text.
        for (const auto& a : seed.value("applications", json::array()))
            if (a.is_object() && a.value("teacher_id", json()).is_number_integer())
                s.applications.push_back(a);
        // The check on the type is needed since "totals" may be present with another type;
        // studentAmount then handles odd values inside it.
        const json totals = seed.value("totals", json::object());
        if (totals.is_object()) {
            s.readWords = static_cast<std::int64_t>(studentAmount(totals, "readWords"));
            s.listeningSeconds = studentAmount(totals, "listeningSeconds");
            s.recordSeconds = studentAmount(totals, "recordSeconds");
            s.studySeconds = studentAmount(totals, "studySeconds");
        }
        return students.emplace(username, std::move(s)).first->second;
    }

    // The student of an account, with the study figures the account starts him with: credits
    // ("score"), today's credits ("today_score"), today's steps and goal ("goal": current_step,
    // goal_step) and the level's name ("level_title"). A new day starts today's figures at 0.
    // Call locked.
    Student& figuresOf(const json& account) {
        // The account's own figures count just once, on first use. From then on the record is
        // ahead of the account, and reading the account again would lose what the student has
        // earned since.
        Student& s = student(account.value("username", ""));
        const std::string today = studentToday();
        if (!s.figuresTaken) {
            s.figuresTaken = true;
            // The fields are fetched with a null default and then tested. A typed default would
            // help only with a missing key: value() throws when the key is present with a type it
            // cannot convert.
            auto integer = [](const json& v) {
                return v.is_number_integer() ? v.get<std::int64_t>() : std::int64_t{0};
            };
            s.credits = integer(account.value("score", json()));
            s.todayScore = integer(account.value("today_score", json()));
            const json goal = account.value("goal", json::object());
            if (goal.is_object()) {
                s.steps = integer(goal.value("current_step", json()));
                s.accountGoal = integer(goal.value("goal_step", json()));
            }
            const json level = account.value("level_title", json());
            s.level = level.is_string() ? level.get<std::string>() : std::string();
            // The account's figures for today are taken to belong to the day of first use, so they
            // live until the next UTC midnight the student is seen after.
            s.day = today;
        } else if (s.day != today) {
            // The reset happens lazily, when the student is next looked at, not at midnight. Code
            // that reads todayScore or steps must therefore come through here first. The all-time
            // credits are left alone.
            s.day = today;
            s.todayScore = 0;
            s.steps = 0;
        }
        return s;
    }

    // Words go out as a number, the three times as texts already formatted by studentDuration. The
    // sums keep their fractions in the record, so rounding down happens only for display.
    static json totalsOf(const Student& s) {
        return {{"read_word_count", s.readWords},
                {"listening_time", studentDuration(s.listeningSeconds)},
                {"record_time", studentDuration(s.recordSeconds)},
                {"use_time", studentDuration(s.studySeconds)}};
    }

    // The daily goal in steps: the preference's, else the account's, else 10.
    static std::int64_t goalOf(const Student& s) {
        // A goal of 0 may be stored as a preference, but it counts as none here: with preference 0
        // and an account goal of 15 the answer is 15, and with both 0 it is 10.
        const json goal = s.preference.value("goal", json());
        if (goal.is_number_integer() && goal.get<std::int64_t>() > 0)
            return goal.get<std::int64_t>();
        return s.accountGoal > 0 ? s.accountGoal : 10;
    }

    // Days are counted in UTC, so for a user at UTC+8 the new day starts at 08:00 local time. The
    // same text serves as the history key. gmtime_r fills a local struct, whereas gmtime would
    // share a static one between threads.
    static std::string studentToday() {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        gmtime_r(&now, &parts);
        char day[16];
        std::strftime(day, sizeof day, "%Y-%m-%d", &parts);
        return day;
    }

    // What a book or lesson costs: its price in the sample's "prices". A lesson ("c…") the
    // lists offer without a price is free, as the app shows it (it buys such a lesson without
    // asking); a book without one costs 10 coins.
    std::int64_t price(const std::string& bookCourseId) const {
        // rfind with position 0 can match only at the start, so this is a "begins with c" test.
        const std::int64_t unlisted = bookCourseId.rfind('c', 0) == 0 ? 0 : 10;
        return progress.value("prices", json::object()).value(bookCourseId, unlisted);
    }

    // A history entry as the student's course lists read it: the course's name, type and
    // difficulty from its sample course, the day as its time. Call locked.
    json historyRecord(const json& entry, const std::string& day) const {
        // Starts from a copy, so the entry's own fields such as "finished" stay in the result next
        // to the ones added here. The stored history is not touched.
        json record = entry;
        const std::string id = entry.value("course_id", "");
        record["courseId"] = id;
        record["createAt"] = day;
        json course = json::object();
        // The course file is read for each entry; a missing or broken one leaves an empty object,
        // and the fallbacks below then fill the record.
        if (auto bytes = content.read("courses/" + id + ".json")) {
            course = json::parse(*bytes, nullptr, false);
            if (!course.is_object()) course = json::object();
        }
        const json name = course.value("name", json());
        const json type = course.value("course_type", json());
        const json difficulty = course.value("difficulty", json());
        // Each field has a fallback of the right type: the course id for a name, "词汇" for the type
        // and 3 for the difficulty. The three keys are thus present with a usable type whatever
        // the course file holds.
        record["courseName"] = name.is_string() ? name : json(id);
        record["type"] = type.is_string() ? type : json("词汇");
        record["difficulty"] = difficulty.is_number() ? difficulty : json(3);
        return record;
    }

    // The state's own copy of the store, used for reading course files after construction.
    ContentStore content;
    // Guards the students map and the records in it. The helpers of Impl do not lock; their
    // callers must already hold it.
    std::mutex mutex;
    // Filled by the constructor and only read afterwards, as is "social" below, so reading either
    // needs no lock.
    json progress = json::object();
    json social = json::object();
    std::map<std::string, Student> students;
};

// The locking way in to pendingTo for callers outside the routes. A handler that already holds the
// mutex must call pendingTo itself, or it would wait for itself.
json StudentState::pendingApplicationsTo(std::int64_t teacherId, const json& accounts) {
    std::lock_guard lock(impl_->mutex);
    return impl_->pendingTo(teacherId, accounts);
}

// Settles one waiting application. The result is false when the id is unknown, is not a student's,
// or has nothing waiting for this teacher, so a second answer to the same application reports
// false and changes nothing.
bool StudentState::answerApplication(std::int64_t teacherId, std::int64_t studentId, bool accept,
                                     const std::string& reason, const json& accounts) {
    std::lock_guard lock(impl_->mutex);
    const json* account = studentAccountById(accounts, studentId);
    if (!account || account->value("user_role", "") != "student") return false;
    Impl::Student& s = impl_->student(account->value("username", ""));
    for (auto& app : s.applications) {
        if (app.value("teacher_id", std::int64_t{0}) != teacherId ||
            app.value("status", "") != "pending")
            continue;
        // Changing the status keeps the application in the list as a record, which is how the
        // student later sees the outcome. Accepting also adds the teacher to the student's
        // teachers; rejecting replaces the student's message with the reason, which the invite
        // list then shows under "message".
        app["status"] = accept ? "accept" : "reject";
        if (accept)
            s.teachers.insert(teacherId);
        else
            app["message"] = reason;
        return true;
    }
    return false;
}

// Books one finished run: sums what the statistics hold, adds credits and steps, and marks the
// lesson in today's history. The returned figures mix the two kinds: words, listening time and
// record score are this run's, while credits, todayScore and steps are the totals after it.
// Statistics that are not an object count as none, and the credits are still added.
StudentState::StudyFigures StudentState::takeStatistics(const json& account, std::int64_t credits,
                                                        const std::string& lessonId,
                                                        const json& statistics) {
    std::lock_guard lock(impl_->mutex);
    // figuresOf rather than student(), because today's score and steps are about to grow and must
    // first be reset if the day has changed.
    Impl::Student& s = impl_->figuresOf(account);
    StudyFigures f;
    if (statistics.is_object()) {
        // Gives an empty array for a missing or mistyped key, so the loops below need no checks of
        // their own.
        auto entries = [&](const char* key) {
            const auto it = statistics.find(key);
            return it != statistics.end() && it->is_array() ? *it : json::array();
        };
        for (const auto& e : entries("read"))
            f.readWords += static_cast<std::int64_t>(studentAmount(e, "wordCount"));
        for (const auto& e : entries("listening")) {
            f.readWords += static_cast<std::int64_t>(studentAmount(e, "wordCount"));
            f.listeningSeconds += studentAmount(e, "duration");
        }
        for (const auto& q : entries("questions")) {
            // value() throws on anything but an object, hence the test before it. A question
            // without an article gives null, which adds 0 words and 0 seconds.
            const json article = q.is_object() ? q.value("article", json()) : json();
            f.readWords += static_cast<std::int64_t>(studentAmount(article, "wordCount"));
            f.listeningSeconds += studentAmount(article, "duration");
        }
        f.listeningSeconds +=
            studentAmount(statistics.value("phrase", json()), "phraseListeningDuration");
        // Recording time goes straight into the student's total, while the scores are summed for
        // the caller alone and not kept.
        for (const auto& e : entries("record")) {
            s.recordSeconds += studentAmount(e, "duration");
            f.recordScore += static_cast<std::int64_t>(studentAmount(e, "score"));
        }
        // Added after the sums are complete, so the totals grow by exactly what this run's figures
        // report.
        s.readWords += f.readWords;
        s.listeningSeconds += f.listeningSeconds;
    }
    f.goalStep = Impl::goalOf(s);
    // A run that earned nothing makes no step. Otherwise it is one step plus one per full 20
    // credits: 5 credits give 1, 20 give 2 and 45 give 3.
    f.thisStep = credits > 0 ? 1 + credits / 20 : 0;
    // Kept from before the addition, because reachedGoal below needs both sides of the change.
    const std::int64_t before = s.steps;
    s.credits += credits;
    s.todayScore += credits;
    s.steps += f.thisStep;
    f.credits = s.credits;
    f.todayScore = s.todayScore;
    f.steps = s.steps;
    // True only for the run that crosses the goal. With a goal of 10 and 9 steps before, a run of
    // 2 steps gives 11 and reports it; the next run starts from 11 and does not.
    f.reachedGoal = s.steps >= f.goalStep && before < f.goalStep;
    f.level = s.level;
    if (!lessonId.empty()) {
        // Indexing creates the day as null when it has no entries yet, and the next line turns
        // that into an array. s.day is today's date, as figuresOf has just seen to it.
        json& day = s.history[s.day];
        if (!day.is_array()) day = json::array();
        bool listed = false;
        // A lesson already in today's list, for example saved as started or skipped, is updated in
        // place; a new entry is added only when none matched, so finishing twice does not list it
        // twice.
        for (auto& entry : day) {
            if (!entry.is_object() || entry.value("course_id", "") != lessonId) continue;
            entry["finished"] = true;
            entry["is_skipped"] = false;
            listed = true;
        }
        if (!listed)
            day.push_back({{"course_id", lessonId}, {"finished", true}, {"is_skipped", false}});
    }
    return f;
}

// Picks the study time out of a batch of app events. Events of another kind, without a usable user
// id or for an account that is not a student are skipped one by one, so a bad event does not cost
// the others.
void StudentState::takeAppEvents(const json& message, const json& accounts) {
    // The contains() test has to come first: indexing a const object with a missing key is
    // undefined in nlohmann::json, and does not insert as the non-const form would.
    if (!message.is_object() || !message.contains("events") || !message["events"].is_array())
        return;
    std::lock_guard lock(impl_->mutex);
    for (const auto& event : message["events"]) {
        if (!event.is_object() || event.value("key", json()) != "courseLearn") continue;
        const json period = event.value("segmentation", json());
        if (!period.is_object()) continue;
        // The user id goes as a text or a number.
        const json id = period.value("userId", json());
        // Stays -1 when the id is neither an integer nor the text of one.
        std::int64_t userId = -1;
        if (id.is_number_integer()) {
            userId = id.get<std::int64_t>();
        } else if (id.is_string()) {
            userId = studentInteger(id.get<std::string>()).value_or(-1);
        }
        const json* account = studentAccountById(accounts, userId);
        if (!account || account->value("user_role", "") != "student") continue;
        // student() is enough here, as the study time is an all-time total that does not depend on
        // the day. studentAmount keeps a negative or absurd time from spoiling it.
        impl_->student(account->value("username", "")).studySeconds +=
            studentAmount(period, "consumeTime");
    }
}

// Reads the totals without going through figuresOf, since none of them is reset with the day.
json StudentState::studyTotals(const json& account) {
    std::lock_guard lock(impl_->mutex);
    return Impl::totalsOf(impl_->student(account.value("username", "")));
}

// A summary of one student: his figures and the lessons of his whole history, newest day first.
// Within a day the entries keep the order in which they were added.
json StudentState::scoreCard(const json& account) {
    std::lock_guard lock(impl_->mutex);
    const Impl::Student& s = impl_->figuresOf(account);
    json lessons = json::array();
    if (s.history.is_object()) {
        // The days are "%Y-%m-%d": the last in the map's order is the newest.
        for (auto day = s.history.rbegin(); day != s.history.rend(); ++day) {
            if (!day.value().is_array()) continue;
            for (const auto& entry : day.value()) {
                if (!entry.is_object()) continue;
                // Only the course's name is taken from the full record; the two flags come from
                // the entry itself, with false for a missing one.
                const json record = impl_->historyRecord(entry, day.key());
                lessons.push_back({{"date", day.key()},
                                   {"courseName", record["courseName"]},
                                   {"finished", entry.value("finished", false)},
                                   {"is_skipped", entry.value("is_skipped", false)}});
            }
        }
    }
    return {{"credits", s.credits},
            {"todayScore", s.todayScore},
            {"level", s.level},
            {"lessons", lessons}};
}

// Adds coins at most once per request id, so a client may repeat a report whose answer it lost.
// The balance is returned either way, and a repeat simply gets the current one.
std::int64_t StudentState::addCoins(const json& account, std::int64_t increment,
                                    const std::string& requestId) {
    std::lock_guard lock(impl_->mutex);
    Impl::Student& s = impl_->figuresOf(account);
    // The order of the test matters: an empty id is not put into the set and always counts.
    // Otherwise insert() says whether the id is new, checking and remembering it in one step.
    if (requestId.empty() || s.coinReports.insert(requestId).second) s.gold += increment;
    return s.gold;
}

StudentState::StudentState(const ContentStore& content) : impl_(std::make_unique<Impl>(content)) {}
// Defaulted here, where Impl is a complete type, because deleting the object held by impl_ needs
// its definition.
StudentState::~StudentState() = default;

// Overlays the student's live figures on a profile about to be sent. The profile also serves as
// the account that figuresOf starts from, so that call must come before "score" and "today_score"
// are overwritten.
void StudentState::addProfileFields(json& profile) {
    std::lock_guard lock(impl_->mutex);
    auto& s = impl_->figuresOf(profile);
    profile["score"] = s.credits;
    profile["today_score"] = s.todayScore;
    if (profile.contains("goal") && profile["goal"].is_object())
        profile["goal"]["current_step"] = s.steps;
    // The newest time among the kept words, 0 when there are none. It belongs to the counter of
    // the word synchronisation, which counts up by one rather than following the clock.
    std::int64_t lastWord = 0;
    for (const auto& w : s.wordCounts.value("words", json::array()))
        lastWord = std::max(lastWord, w.value("updateTime", std::int64_t{0}));
    // The same counters that the "version" headers of the purchase and finished-lesson lists
    // carry, here as texts. A client can compare them with what it holds and skip lists that have
    // not changed.
    profile["interface_version"] = {{"buy", std::to_string(s.buyVersion)},
                                    {"finished", std::to_string(s.finishedVersion)},
                                    {"synchronize_word", lastWord}};
    profile["gold"] = s.gold;
    // Once the first login has been taken, the account's own 1 must no longer show, or the client
    // would go through it again. Before that the account's value stands, with 0 where it has none.
    if (s.firstLoginDone) profile["first_login"] = 0;
    if (!profile.contains("first_login")) profile["first_login"] = 0;
    if (!profile.contains("gift")) profile["gift"] = json::array();
    if (!profile.contains("score")) profile["score"] = 0;
    // A setting the student made wins over the account's value; one he has not made leaves the
    // profile's field alone.
    for (const char* key : {"grade", "publication", "difficulty"})
        if (s.preference.contains(key)) profile[key] = s.preference[key];
    // The chosen goal is both the id and the number of steps. Any other fields of the account's
    // goal are kept, and a goal that is not an object is replaced by a new one.
    if (s.preference.contains("goal")) {
        json goal = profile.value("goal", json::object());
        if (!goal.is_object()) goal = json::object();
        goal["id"] = s.preference["goal"];
        goal["goal_step"] = s.preference["goal"];
        goal["current_step"] = s.steps;
        profile["goal"] = goal;
    }
}

// ---------------------------------------------------------------------------------------------

std::vector<RestRoute> studentRoutes(const ContentStore& content,
                                     std::shared_ptr<StudentState> shared) {
    std::vector<RestRoute> routes;
    // A plain pointer for the handlers' captures. It stays valid because the wrappers made by
    // "add" and "mine", and the invite route, also capture "keep", which shares ownership of the
    // state.
    StudentState::Impl* state = shared->impl_.get();
    // Routes hold the state alive however long the server keeps them.
    auto keep = shared;
    using Student = StudentState::Impl::Student;
    // Registers a route that does not need a student's record. The handler gets the pattern's
    // matches, where index 1 is the first group. No lock is taken here, so such a handler must not
    // touch the students without locking.
    auto add = [&](std::string method, std::string pattern, bool token, RestHandler handler) {
        routes.push_back(
            RestRoute{std::move(method), std::move(pattern), token,
                      [keep, handler = std::move(handler)](const RecordedRequest& rec,
                                                           const std::vector<std::string>& c) {
                          return handler(rec, c);
                      }});
    };
    // A route that works on the caller's own student record (under the state's lock).
    using StudentHandler = std::function<RestReply(const RecordedRequest&, const json& account,
                                                   const json& accounts, Student&)>;
    // A teacher may read a student's records by "user_id" in the query (the statistics screens
    // of the teacher side), which then stands for the caller.
    auto mine = [&](std::string method, std::string pattern, StudentHandler handler) {
        routes.push_back(RestRoute{
            std::move(method),
            std::move(pattern),
            true,
            {},
            [keep, state, handler = std::move(handler)](const RecordedRequest& rec,
                                                        const json& account, const json& accounts) {
                // "subject" is whose record the request is about: the caller, or the student a
                // teacher named. The handler gets it as its account argument, so a handler that
                // reads the account sees the student and not the teacher.
                const json* subject = &account;
                if (account.value("user_role", "") == "teacher" && rec.hasQuery("user_id")) {
                    const auto id = studentInteger(rec.queryValue("user_id"));
                    // A malformed number and an unknown id end the same way, with a refusal, and
                    // not with the teacher's own record.
                    subject = id ? studentAccountById(accounts, *id) : nullptr;
                    if (!subject) return studentRefusal("NOT_FOUND", "没有这个学生");
                }
                // Held until the handler returns, so a handler's check and the change that follows
                // it, such as testing the balance and then paying, cannot be split by another
                // request. In exchange, handlers must not call the locking StudentState methods.
                std::lock_guard lock(state->mutex);
                return handler(rec, *subject, accounts, state->figuresOf(*subject));
            }});
    };
    // Building blocks for the route patterns. This one admits letters as well, so a handler that
    // wants a number still has to parse the segment.
    const std::string id = R"([A-Za-z0-9_\-]{1,64})";
    // At most 18 digits, which always fits a signed 64-bit integer, so parsing a matched segment
    // cannot overflow.
    const std::string number = R"([0-9]{1,18})";
    // Checks the shape alone: a thirteenth month matches too and simply finds no lessons.
    const std::string date = R"([0-9]{4}-[0-9]{2}-[0-9]{2})";

    // --- course data, first login ----------------------------------------------------------
    mine("POST", "/user/first_login",
         [](const RecordedRequest&, const json& account, const json&, Student& s) {
             // "gift" here is the coins this call granted (the profile's "gift" is a list of
             // reward kinds, another thing).
             int gift = 0;
             // The 20 coins need both an account marked as new and a first call. Starting from 20
             // coins, the first call answers gold 40 and gift 20, and a repeat answers gold 40 and
             // gift 0.
             if (!s.firstLoginDone && account.value("first_login", 0) == 1) gift = 20;
             s.gold += gift;
             s.firstLoginDone = true;
             return studentReply({{"gold", s.gold}, {"gift", gift}});
         });

    // Results and statistics are handed in through SubmissionRoutes.h.

    // Word synchronisation. The body is the client's queued learning statistics
    // ({"identifier", "data": [{"key": "word"|"phrase", "segmentation": {"word"|"phrase",
    // "template"}, "count"}]}; empty: none); they are added to the kept counts, which then carry a
    // new time. The answer lists every word and phrase changed after last_update_time, each
    // {"word"|"phrase", "template", "count", "updateTime"}, and the latest time.
    // Each student's counts are his own.
    mine("POST", "/event/statistic/synchronize/word",
         [](const RecordedRequest& rec, const json&, const json&, Student& student) {
             // The time up to which the client already knows the counts; entries with a later
             // updateTime are sent back.
             const auto since = studentInteger(rec.queryValue("last_update_time"));
             if (!since || rec.queryValue("identifier").empty())
                 return studentRefusal("PARAM_ERROR", "last_update_time and identifier");
             json sent = json::object();
             // An empty body is a plain query with nothing to add. A body that is not valid JSON
             // parses to a discarded value and is refused by the object check below.
             if (!rec.body.empty()) sent = json::parse(rec.body, nullptr, false);
             if (!sent.is_object())
                 return studentRefusal("PARAM_ERROR", "body is not a JSON object");
             // A number, or the text of one; anything else gives the fallback.
             auto integer = [](const json& v, std::int64_t fallback) {
                 if (v.is_number_integer()) return v.get<std::int64_t>();
                 if (v.is_string()) return studentInteger(v.get<std::string>()).value_or(fallback);
                 return fallback;
             };
             auto lower = [](std::string text) {
                 for (char& c : text)
                     c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                 return text;
             };
             json& progress = student.wordCounts;
             // Makes sure both lists exist as arrays, so the code below can append to them and
             // walk them without asking again.
             for (const char* kind : {"words", "phrases"})
                 if (!progress.contains(kind) || !progress[kind].is_array())
                     progress[kind] = json::array();
             // The time here is a counter, not a clock. It starts at the client's own value or the
             // highest one kept, whichever is greater, so the new stamp is later than both.
             std::int64_t latest = *since;
             for (const char* kind : {"words", "phrases"})
                 for (const auto& e : progress[kind])
                     if (e.is_object())
                         latest = std::max(latest, integer(e.value("updateTime", json()), 0));
             // Example: the client sends 5 and the newest kept entry has 7, so entries changed now
             // get 8. The answer lists those with 6, 7 and 8, and updateTime is 8. With nothing
             // sent it would stay at 7.
             const std::int64_t now = latest + 1;
             const json data = sent.value("data", json::array());
             for (const auto& e : data.is_array() ? data : json::array()) {
                 // An entry of the wrong shape is skipped and the rest of the batch is still
                 // counted.
                 if (!e.is_object() || !e.contains("key") || !e["key"].is_string()) continue;
                 const std::string key = e["key"].get<std::string>();
                 if (key != "word" && key != "phrase") continue;
                 const json seg = e.value("segmentation", json::object());
                 if (!seg.is_object() || !seg.contains(key) || !seg[key].is_string()) continue;
                 const std::string text = seg[key].get<std::string>();
                 if (text.empty()) continue;
                 // Entries without a template belong to template 500, and an entry without a count
                 // stands for one occurrence. The same 500 is assumed for kept entries when they
                 // are compared below.
                 const std::int64_t tmpl = integer(seg.value("template", json()), 500);
                 const std::int64_t count = integer(e.value("count", json()), 1);
                 json& list = progress[key == "word" ? "words" : "phrases"];
                 bool found = false;
                 // A word is the same when its text matches regardless of ASCII case and its
                 // template is equal; the same word under another template is counted on its own.
                 // The first spelling is kept, and counts add up: 3 kept and 2 sent make 5.
                 for (auto& kept : list) {
                     if (!kept.is_object() || !kept.contains(key) || !kept[key].is_string())
                         continue;
                     if (lower(kept[key].get<std::string>()) != lower(text) ||
                         integer(kept.value("template", json()), 500) != tmpl)
                         continue;
                     kept["count"] = integer(kept.value("count", json()), 0) + count;
                     kept["updateTime"] = now;
                     found = true;
                     break;
                 }
                 if (!found)
                     list.push_back(
                         {{key, text}, {"template", tmpl}, {"count", count}, {"updateTime", now}});
                 // Moves on only once an entry was really taken, so a request that changes nothing
                 // does not use up a time.
                 latest = now;
             }
             auto changed = [&](const char* kind) {
                 json out = json::array();
                 for (const auto& e : progress[kind]) {
                     if (!e.is_object() || integer(e.value("updateTime", json()), 0) <= *since)
                         continue;
                     // Defaults go into a copy, so an answer is complete while the stored entry
                     // stays as it is.
                     json entry = e;
                     if (!entry.contains("template")) entry["template"] = 500;
                     if (!entry.contains("count")) entry["count"] = 1;
                     out.push_back(entry);
                 }
                 return out;
             };
             const json words = changed("words");
             const json phrases = changed("phrases");
             return studentReply(
                 {{"wordList", words}, {"phraseList", phrases}, {"updateTime", latest}});
         });
    // Accepts the client's timeline and keeps nothing of it. The body just has to parse as JSON,
    // which an empty one does not.
    add("POST", "/pebase/timeline", true,
        [](const RecordedRequest& rec, const std::vector<std::string>&) {
            if (json::parse(rec.body, nullptr, false).is_discarded())
                return studentRefusal("PARAM_ERROR", "body is not JSON");
            return studentReply({{"code", "success"}});
        });
    mine("GET", "/event/statistic/word/master",
         [](const RecordedRequest&, const json&, const json&, Student& s) {
             // A figure made up from the number of lessons in the finished list: 3 of them give 40
             // + 30 = 70 learned and a total of 90. The two catalogs add up to that total.
             const std::int64_t learned = 40 + static_cast<std::int64_t>(s.finished.size()) * 10;
             return studentReply(
                 {{"total", learned + 20},
                  {"catalogs", json::array({{{"catalog", "!!!A"}, {"learned", learned}},
                                            {{"catalog", "!!!B"}, {"learned", 20}}})}});
         });
    // Rankings: every student account by his credits in total or today's.
    auto ranking = [state](bool today) {
        // Returns a handler for "mine", so it runs under the lock and may look at other students'
        // records.
        return [state, today](const RecordedRequest&, const json& account, const json& accounts,
                              Student&) {
            json list = json::array();
            for (const auto& a : accounts) {
                if (a.value("user_role", "") != "student") continue;
                // figuresOf is called for every student listed, which also resets those not seen
                // since yesterday. Without it an old day's score would compete in today's ranking.
                // The caller's own record reference survives any records created here.
                const Student& them = state->figuresOf(a);
                list.push_back({{"userId", a.value("id", 0)},
                                {"nickname", a.value("nickname", "")},
                                {"figure_url", a.value("figure_url", "")},
                                {"score", today ? them.todayScore : them.credits}});
            }
            // Highest score first. The stable sort leaves students with equal scores in the order
            // of the accounts, so the list does not shuffle between requests.
            std::stable_sort(list.begin(), list.end(), [](const json& x, const json& y) {
                return x.value("score", 0) > y.value("score", 0);
            });
            // Stays 0 when the subject is not in the list, as for a teacher asking without a
            // user_id.
            std::int64_t rank = 0;
            for (std::size_t i = 0; i < list.size(); ++i) {
                // The rank is the position, so equal scores get different ranks: two students with
                // 50 points are first and second.
                list[i]["rank"] = i + 1;
                list[i]["number"] = i + 1;
                list[i]["figureUrl"] = list[i]["figure_url"];
                if (list[i]["userId"] == account.value("id", 0))
                    rank = static_cast<std::int64_t>(i) + 1;
            }
            return studentReply({{"list", list}, {"myRank", rank}});
        };
    };
    // The "list" path ranks by all-time credits, the "rank" path by today's.
    mine("GET", "/event/statistic/score/list", ranking(false));
    mine("GET", "/event/statistic/score/rank", ranking(true));
    mine("GET", "/event/statistic/learning",
         [](const RecordedRequest&, const json&, const json&, Student& s) {
             // Of the figures in this answer only "completed" follows the student, counting
             // lessons whose flag is set; the others are fixed samples.
             std::int64_t completed = 0;
             for (const auto& [lesson, entry] : s.finished) completed += entry.first ? 1 : 0;
             return studentReply({{"readWordCount", 120},
                                  {"listeningTime", 3600},
                                  {"recordTime", 900},
                                  {"useTime", 7200},
                                  {"completed", completed}});
         });
    mine("GET", "/event/statistic/achievement",
         [](const RecordedRequest&, const json& account, const json&, Student& s) {
             json goal = account.value("goal", json::object());
             if (!goal.is_object()) goal = json::object();
             // The goal's size and id go along when the student has a goal (a teacher's view of
             // the student draws its progress from them).
             json figures = {{"current_step", s.steps}};
             // Here goalOf decides the size, so a preference above 0 wins over the account's goal.
             if (goal.contains("goal_step") || s.preference.contains("goal"))
                 figures["goal_step"] = StudentState::Impl::goalOf(s);
             // The preference's goal doubles as its id, in line with addProfileFields; the
             // account's id is used only when the student has set nothing.
             if (s.preference.contains("goal"))
                 figures["id"] = s.preference["goal"];
             else if (goal.contains("id"))
                 figures["id"] = goal["id"];
             std::int64_t completed = 0;
             for (const auto& [lesson, entry] : s.finished) completed += entry.first ? 1 : 0;
             // Credits, level, goal, coins and lesson counts are the student's own; the gem, word,
             // phrase and day figures are fixed samples. "completed" counts lessons flagged as
             // finished, "lessons" the whole list, including those set back.
             json answer = {{"score", s.credits},
                            {"gem", 12},
                            {"level_name", s.level},
                            {"word_count", 120},
                            {"phrase_count", 15},
                            {"goal", figures},
                            {"gold", s.gold},
                            {"completed", completed},
                            {"analytics", {{"days", 9}, {"lessons", s.finished.size()}}}};
             // Merges the four totals in as top-level keys beside the rest; their names do not
             // collide with those above.
             answer.update(StudentState::Impl::totalsOf(s));
             return studentReply(answer);
         });
    // Works out what a word count would be worth on top of the account's score, at two points a
    // word. Nothing is stored.
    mine("POST", "/event/statistic/convert",
         [](const RecordedRequest& rec, const json& account, const json&, Student&) {
             const auto words = studentInteger(rec.formValue("wordCount"));
             if (!words || *words < 0) return studentRefusal("PARAM_ERROR", "wordCount");
             const std::int64_t score = account.value("score", std::int64_t{0}) + *words * 2;
             // The level is a name, one step per 500 points.
             static const char* const kLevels[] = {"新手", "青铜", "白银", "黄金", "铂金", "钻石"};
             // Capped at 5, the index of the last name. A score of 900 with 100 words makes 1100,
             // which is step 2, "白银"; 5000 would be step 10 and is held at 5.
             const std::int64_t step = std::min<std::int64_t>(score / 500, 5);
             return studentReply({{"level", kLevels[step]}, {"score", score}});
         });

    // --- teachers --------------------------------------------------------------------------
    mine("GET", "/search/users",
         [](const RecordedRequest& rec, const json&, const json& accounts, Student&) {
             // Only teachers are searched, by user name, nickname or real name. An empty query
             // lists them all.
             const std::string q = rec.queryValue("q");
             json list = json::array();
             for (const auto& a : accounts) {
                 if (a.value("user_role", "") != "teacher") continue;
                 if (q.empty() || studentContains(a.value("username", ""), q) ||
                     studentContains(a.value("nickname", ""), q) ||
                     studentContains(a.value("realname", ""), q))
                     list.push_back(studentPublicUser(a));
             }
             return studentReply({{"total_count", list.size()}, {"items", list}});
         });
    // The student's applications; for a teacher, the students who applied to them.
    routes.push_back(RestRoute{
        "GET",
        "/user/relationship/invite",
        true,
        {},
        [keep, state](const RecordedRequest&, const json& account, const json& accounts) {
            // This route is registered without "mine", so it takes the lock itself. It must do so
            // before either branch, as both walk students' applications.
            std::lock_guard lock(state->mutex);
            // A student's applications as the history lists them: the teacher under "target",
            // a waiting one as "invite", a rejection with its reason.
            if (account.value("user_role", "") == "student") {
                json list = json::array();
                for (const auto& app : state->student(account.value("username", "")).applications) {
                    const std::string status = app.value("status", "pending");
                    json item = {{"status", status == "pending" ? "invite" : status},
                                 {"message", app.value("message", "")}};
                    const auto teacherId = app.value("teacher_id", std::int64_t{0});
                    // A teacher whose account no longer exists just leaves "target" out; the
                    // application is still listed.
                    if (const json* t = studentAccountById(accounts, teacherId))
                        item["target"] = studentPublicUser(*t);
                    list.push_back(item);
                }
                return studentReply(list);
            }
            // The inner function is used because the lock is already held. The caller's own id
            // selects what is listed.
            return studentReply(state->pendingTo(account.value("id", std::int64_t{0}), accounts));
        }});
    mine("GET", "/user/relationship",
         [](const RecordedRequest& rec, const json&, const json& accounts, Student& s) {
             if (rec.queryValue("type") != "teacher")
                 return studentRefusal("PARAM_ERROR", "type must be teacher");
             json list = json::array();
             // Teachers come in the order of their ids, as the set keeps them. An id without an
             // account is passed over.
             for (const auto teacher : s.teachers)
                 if (const json* a = studentAccountById(accounts, teacher))
                     list.push_back(studentPublicUser(*a));
             return studentReply(list);
         });
    mine(
        "POST", "/user/relationship/" + id,
        [](const RecordedRequest& rec, const json&, const json& accounts, Student& s) {
            // The pattern also lets letters through, so a segment that is not a number ends in the
            // same 404 as an unknown id or the id of a student.
            const auto teacherId = studentInteger(studentSegments(rec.path).back());
            const json* teacher = teacherId ? studentAccountById(accounts, *teacherId) : nullptr;
            if (!teacher || teacher->value("user_role", "") != "teacher")
                return studentReply({{"code", "NOT_FOUND"}, {"message", "没有找到这位老师"}}, 404);
            // Answered as a success and without a new application, so asking again does no harm.
            if (s.teachers.count(*teacherId))
                return studentReply({{"code", "success"}, {"message", "你已经是这位老师的学生了"}});
            // There is at most one application per teacher made through this route: a waiting one
            // is left as it is, message included, and a rejected one is reused.
            for (auto& app : s.applications) {
                if (app.value("teacher_id", std::int64_t{0}) != *teacherId) continue;
                // Applying again after a rejection makes it wait once more.
                if (app.value("status", "") == "reject") {
                    app["status"] = "pending";
                    app["message"] = rec.formValue("message");
                }
                return studentReply(
                    {{"code", "success"}, {"message", "申请已发送，请等待老师同意"}});
            }
            // Stores the teacher's public data as it is now. The invite list looks the account up
            // afresh and does not use this copy.
            s.applications.push_back({{"teacher_id", *teacherId},
                                      {"teacher", studentPublicUser(*teacher)},
                                      {"message", rec.formValue("message")},
                                      {"status", "pending"}});
            return studentReply({{"code", "success"}, {"message", "申请已发送，请等待老师同意"}});
        });

    // --- friends ---------------------------------------------------------------------------
    // The student's chat friends: the teachers who accepted the student (what "my teachers"
    // lists) and the students who became friends, each under the chat account the chat server
    // knows it by. A teacher who refused the student, or never heard of them, is not among them.
    mine("GET", "/user/relationship/easemob",
         [](const RecordedRequest&, const json&, const json& accounts, Student& s) {
             json list = json::array();
             // Keeps an account from being listed twice when it is both a teacher and a friend.
             // Teachers are added first, so they head the list.
             std::set<std::int64_t> listed;
             auto add = [&](std::int64_t id) {
                 const json* a = studentAccountById(accounts, id);
                 // Accounts without a chat name are left out, because the client could not open a
                 // chat with them.
                 if (!a || a->value("easemob_username", "").empty() || !listed.insert(id).second)
                     return;
                 const bool teacher = a->value("user_role", "") == "teacher";
                 list.push_back({{"id", id},
                                 {"username", a->value("username", "")},
                                 {"nickname", a->value("nickname", "")},
                                 {"real_name", a->value("realname", "")},
                                 {"easemob_username", a->value("easemob_username", "")},
                                 {"figure_url", a->value("figure_url", "")},
                                 {"user_type", teacher ? "TEACHER" : "STUDENT"}});
             };
             for (const auto teacher : s.teachers) add(teacher);
             for (const auto other : s.friends) add(other);
             return studentReply(list);
         });
    mine("GET", "/search/friend",
         [](const RecordedRequest& rec, const json& account, const json& accounts, Student&) {
             // Pages count from 1, and a missing or smaller page is refused; the slice below could
             // otherwise start at a negative index.
             const auto page = studentInteger(rec.queryValue("current_page"));
             if (!page || *page < 1) return studentRefusal("PARAM_ERROR", "current_page");
             const std::string key = rec.queryValue("key_word");
             json found = json::array();
             for (const auto& a : accounts) {
                 // Nobody finds himself. There is no test of the role, so teachers can turn up
                 // here too.
                 if (a.value("id", 0) == account.value("id", 0)) continue;
                 if (studentContains(a.value("username", ""), key) ||
                     studentContains(a.value("nickname", ""), key))
                     found.push_back(studentPublicUser(a));
             }
             constexpr std::int64_t kPageSize = 10;
             json users = json::array();
             // Page 2 covers the matches 10 to 19 counted from 0. A page past the end gives an
             // empty list, while totalCount still tells the number of matches over all pages.
             for (std::int64_t i = (*page - 1) * kPageSize;
                  i < static_cast<std::int64_t>(found.size()) && i < *page * kPageSize; ++i)
                 users.push_back(found[static_cast<std::size_t>(i)]);
             return studentReply({{"totalCount", found.size()}, {"users", users}});
         });
    mine("POST", "/friends_recommend/add",
         [](const RecordedRequest& rec, const json&, const json& accounts, Student& s) {
             const auto other = studentInteger(rec.formValue("user_id"));
             if (!other || !studentAccountById(accounts, *other))
                 return studentRefusal("NOT_FOUND", "没有这个用户");
             // The request is kept with the student who asked, not the one asked; accepting or
             // rejecting looks it up there. Asking twice leaves one request.
             s.friendRequests.insert(*other);
             return studentReply({{"success", true}, {"message", "好友申请已发送"}});
         });
    mine(
        "POST", "/friends_recommend/" + number + "/(accept|reject)",
        [state](const RecordedRequest& rec, const json& account, const json& accounts, Student& s) {
            // The path splits into "friends_recommend", the asker's id and the verdict, so the
            // fixed indexes 1 and 2 are given by the pattern.
            const auto parts = studentSegments(rec.path);
            const auto other = studentInteger(parts.at(1));
            const json* asker = other ? studentAccountById(accounts, *other) : nullptr;
            if (!asker) return studentRefusal("NOT_FOUND", "没有这个用户");
            // The caller is the one who was asked, so the request is in the other student's
            // record. The lock is already held, and "s" stays valid even if this creates a new
            // record.
            Student& them = state->student(asker->value("username", ""));
            const auto me = account.value("id", std::int64_t{0});
            // erase() both checks that the request exists and uses it up, so the same request
            // cannot be answered a second time, whichever way it went.
            if (!them.friendRequests.erase(me))
                return studentRefusal("NOT_FOUND", "没有这条好友申请");
            if (parts.at(2) == "accept") {
                // Friendship is stored on both sides and has to be set on both, or just one of the
                // two would see the other.
                s.friends.insert(*other);
                them.friends.insert(me);
                return studentReply({{"success", true}, {"message", "已添加好友"}});
            }
            // A rejection leaves no trace apart from the removed request; the message sent along
            // is simply returned.
            return studentReply({{"success", true}, {"message", rec.formValue("message")}});
        });
    mine("POST", "/friends_recommend/alias",
         [](const RecordedRequest& rec, const json&, const json&, Student& s) {
             const auto other = studentInteger(rec.formValue("user_id"));
             // Names can be given only to existing friends. The alias belongs to the caller's
             // record, and the friend does not see it.
             if (!other || !s.friends.count(*other))
                 return studentReply({{"success", false}, {"message", "不是你的好友"}});
             s.aliases[*other] = rec.formValue("alias");
             return studentReply({{"success", true}, {"message", ""}});
         });
    mine(
        "DELETE", "/friends_recommend/delete",
        [state](const RecordedRequest& rec, const json& account, const json& accounts, Student& s) {
            const auto other = studentInteger(rec.queryValue("user_id"));
            // As above, erase() is test and removal in one, so deleting someone who is not a
            // friend reports that and changes nothing.
            if (!other || !s.friends.erase(*other))
                return studentReply({{"success", false}, {"message", "不是你的好友"}});
            // Takes the caller off the other side's list too. If that account is gone, the
            // caller's side is still cleaned up.
            if (const json* a = studentAccountById(accounts, *other))
                state->student(a->value("username", "")).friends.erase(account.value("id", 0));
            return studentReply({{"success", true}, {"message", ""}});
        });

    // --- purchases, coins, finished lessons ------------------------------------------------
    // Lists that change answer their current version in the "version" header; a "version" query
    // value the server gave out narrows the list to what changed after it.
    auto versionSince = [](const RecordedRequest& rec, std::int64_t current) -> std::int64_t {
        // Returns 0 when the client should get the full list, as the stored versions start at 1.
        if (!rec.hasQuery("version")) return 0;
        const auto v = studentInteger(rec.queryValue("version"));
        // A version the server cannot have given out is ignored rather than refused. With the
        // current one at 4, "2" lists what has 3 and 4, while "9", "-1" and "x" list everything; a
        // client holding a number from before a restart thus recovers.
        return v && *v >= 0 && *v <= current ? *v : 0;
    };
    // Takes the reply by value and hands it back, so it can wrap any answer, a refusal included.
    auto withVersion = [](RestReply r, std::int64_t version) {
        r.headers.emplace_back("version", std::to_string(version));
        return r;
    };
    mine(
        "POST", "/buy",
        [state, withVersion](const RecordedRequest& rec, const json&, const json&, Student& s) {
            const std::string course = rec.formValue("id");
            if (course.empty()) return studentRefusal("PARAM_ERROR", "缺少课程");
            // Buying something again costs nothing and leaves the version alone, so a client can
            // repeat a purchase whose answer got lost.
            for (const auto& [v, bought] : s.bought)
                if (bought == course)
                    return withVersion(studentReply({{"code", "success"}, {"gold", s.gold}}),
                                       s.buyVersion);
            const std::int64_t cost = state->price(course);
            // Checked before anything changes. Having exactly the price is enough: 10 coins buy a
            // book for 10 and leave 0.
            if (s.gold < cost)
                return withVersion(studentRefusal("GOLD_NOT_ENOUGH", "金币不足"), s.buyVersion);
            s.gold -= cost;
            // The version is raised first and the new value goes with the purchase: the first one
            // after the start gets 2, and a client that holds version 1 is then sent it.
            s.bought.emplace_back(++s.buyVersion, course);
            return withVersion(studentReply({{"code", "success"}, {"gold", s.gold}}), s.buyVersion);
        });
    mine("GET", "/buy",
         [versionSince, withVersion](const RecordedRequest& rec, const json&, const json&,
                                     Student& s) {
             const std::int64_t since = versionSince(rec, s.buyVersion);
             json list = json::array();
             // Listed in order of purchase, as the vector is only appended to.
             for (const auto& [v, course] : s.bought)
                 if (v > since) list.push_back(course);
             return withVersion(studentReply(list), s.buyVersion);
         });
    // Checks the price and echoes it with the book's id from the pattern's group. The price that
    // /buy charges does not change by this.
    add("POST", "/book/(" + id + ")/price", true,
        [](const RecordedRequest& rec, const std::vector<std::string>& c) {
            const auto price = studentInteger(rec.formValue("price"));
            if (!price || *price < 0) return studentRefusal("PARAM_ERROR", "price");
            return studentReply({{"code", "success"}, {"id", c.at(1)}, {"price", *price}});
        });
    mine("POST", "/user/lesson/finished",
         [withVersion](const RecordedRequest& rec, const json&, const json&, Student& s) {
             const std::string lesson = rec.formValue("id");
             const std::string flag = rec.formValue("finished");
             // The flag must be exactly "1" or "0", so a missing or misspelt one is refused and
             // not taken as unfinished.
             if (lesson.empty() || (flag != "1" && flag != "0"))
                 return studentRefusal("PARAM_ERROR", "id and finished");
             const bool finished = flag == "1";
             auto it = s.finished.find(lesson);
             // The version moves only when the state really changes. Reporting a finished lesson
             // again therefore does not make other clients fetch it once more.
             if (it == s.finished.end() || it->second.first != finished)
                 s.finished[lesson] = {finished, ++s.finishedVersion};
             return withVersion(
                 studentReply({{"code", "success"}, {"lesson", lesson}, {"finished", finished}}),
                 s.finishedVersion);
         });
    mine("GET", "/user/lesson/finished",
         [versionSince, withVersion](const RecordedRequest& rec, const json&, const json&,
                                     Student& s) {
             const std::int64_t since = versionSince(rec, s.finishedVersion);
             json list = json::array();
             // Lessons set back to unfinished are listed with false, since a client could not
             // learn of the change from their absence.
             for (const auto& [lesson, entry] : s.finished)
                 if (entry.second > since)
                     list.push_back({{"lesson", lesson}, {"finished", entry.first}});
             return withVersion(studentReply(list), s.finishedVersion);
         });

    // --- preference, history, study line, teachers' releases --------------------------------
    mine("POST", "/preference/setting",
         [](const RecordedRequest& rec, const json&, const json&, Student& s) {
             // Only fields that were sent are written, so a client may change one setting at a
             // time.
             for (const char* key : {"grade", "publication", "difficulty", "publication_value"})
                 if (studentHasField(rec, key)) s.preference[key] = rec.formValue(key);
             if (studentHasField(rec, "goal")) {
                 const auto goal = studentInteger(rec.formValue("goal"));
                 if (!goal || *goal < 0) return studentRefusal("PARAM_ERROR", "goal");
                 s.preference["goal"] = *goal;
             }
             const std::int64_t step = s.steps;
             // The goal just set, or the one kept from before when this request has none; 0 means
             // that none was chosen.
             const std::int64_t goal = s.preference.value("goal", std::int64_t{0});
             // The message comes only when today's steps already reach the new goal.
             json answer = {{"current_step", step}, {"goal_step", goal}};
             // With 12 steps today and a new goal of 10 the message comes at once. The test for a
             // goal above 0 is needed because any number of steps reaches 0.
             if (step >= goal && goal > 0) answer["goal_complete_msg"] = "今天的目标已经完成啦";
             return studentReply({{"goal", answer}});
         });
    mine("POST", "/course_history/save_history",
         [](const RecordedRequest& rec, const json&, const json&, Student& s) {
             const std::string course = rec.formValue("course_id");
             if (course.empty()) return studentRefusal("PARAM_ERROR", "course_id");
             // A new day starts as null, which push_back turns into an array. Saving does not look
             // for earlier entries, so the same course may appear several times in a day.
             s.history[StudentState::Impl::studentToday()].push_back(
                 {{"course_id", course},
                  {"finished", rec.formValue("finished") == "1"},
                  {"is_skipped", rec.formValue("is_skipped") == "1"}});
             return studentReply({{"code", "success"}});
         });
    mine(
        "GET", "/course_history/date",
        [](const RecordedRequest&, const json&, const json&, Student& s) {
            json dates = json::array();
            // The days come oldest first, so inserting each at the front leaves the newest at the
            // top.
            for (auto it = s.history.begin(); it != s.history.end(); ++it)
                dates.insert(dates.begin(), json{{"date", it.key()}, {"count", it.value().size()}});
            return studentReply({{"course_date", dates}});
        });
    mine("GET", "/course_history/date/lesson",
         [](const RecordedRequest&, const json&, const json&, Student& s) {
             json dates = json::array();
             // The same walk as in the route above, with the day's stored entries in place of
             // their number. They go out as stored, without the course names that get_history
             // adds.
             for (auto it = s.history.begin(); it != s.history.end(); ++it)
                 dates.insert(dates.begin(), json{{"date", it.key()}, {"lessons", it.value()}});
             return studentReply({{"course_date", dates}});
         });
    mine("GET", "/course_history/get_history",
         [state](const RecordedRequest& rec, const json&, const json&, Student& s) {
             const std::string day = rec.queryValue("date");
             if (day.empty()) return studentRefusal("PARAM_ERROR", "date");
             json list = json::array();
             // A day without history gives an empty list and not an error.
             for (const auto& entry : s.history.value(day, json::array()))
                 if (entry.is_object()) list.push_back(state->historyRecord(entry, day));
             return studentReply({{"date", day}, {"course_history", list}});
         });
    // The student's place on the study line: with a lesson id (the lesson on offer, finished
    // or skipped) the lesson after it, which is kept as the place; without one the kept place
    // (the line's first lesson until the student moves on).
    mine("POST", "/course/recommend",
         [state](const RecordedRequest& rec, const json&, const json&, Student& s) {
             const json line = state->progress.value("studyLine", json::array());
             if (line.empty())
                 return studentReply({{"code", "NO_LESSON"}, {"msg", "没有推荐课程"}});
             // Falls back to the first lesson when nothing matches: for a student who has no place
             // yet, or a lesson that is not on the line.
             std::size_t next = 0;
             const std::string after = rec.formValue("lesson_id");
             // On a line of c1, c2 and c3, sending c1 moves on to c2, and sending c3 wraps round
             // to c1. With no id sent the kept lesson is looked up, so asking again does not move
             // the student.
             for (std::size_t i = 0; i < line.size(); ++i) {
                 if (after.empty() && line[i] == s.lineLesson) next = i;
                 if (!after.empty() && line[i] == after) next = (i + 1) % line.size();
             }
             // Kept as the lesson and not its index.
             if (line[next].is_string()) s.lineLesson = line[next].get<std::string>();
             json answer = {{"code", "success"},
                            {"lesson_id", line[next]},
                            {"type", rec.formValue("type")},
                            {"is_skipped", rec.formValue("is_skipped") == "1"}};
             // The lesson's name, for the home screen to offer it by.
             if (line[next].is_string()) {
                 if (auto bytes = state->content.read("courses/" + line[next].get<std::string>() +
                                                      ".json")) {
                     // A missing or unreadable course just leaves "lesson_name" out; the lesson is
                     // offered all the same.
                     const json course = json::parse(*bytes, nullptr, false);
                     if (course.is_object() && course.value("name", json()).is_string())
                         answer["lesson_name"] = course["name"];
                 }
                 // Its type and difficulty, as the course lists show them.
                 const json record =
                     state->historyRecord(json::object({{"course_id", line[next]}}), "");
                 answer["lesson_type"] = record["type"];
                 answer["lesson_difficulty"] = record["difficulty"];
             }
             return studentReply(answer);
         });
    mine("DELETE", "/course/recommend/manual",
         [](const RecordedRequest& rec, const json&, const json&, Student& s) {
             const std::string lesson = rec.queryValue("lesson_id");
             const std::string upstream = rec.queryValue("upstream_id");
             for (auto it = s.released.begin(); it != s.released.end(); ++it) {
                 // Both ids must match, since the same lesson may have been released more than
                 // once under different upstream ids.
                 if (it->value("lesson_id", "") == lesson &&
                     it->value("upstream_id", "") == upstream) {
                     // erase() invalidates the iterator, which is harmless only because the
                     // handler returns at once. One entry is removed per call.
                     s.released.erase(it);
                     return studentReply({{"code", "success"}});
                 }
             }
             return studentReply({{"code", "NOT_FOUND"}, {"msg", "没有这节课"}}, 404);
         });
    mine("GET", "/course/recommend/teacher",
         [](const RecordedRequest&, const json&, const json& accounts, Student& s) {
             std::set<std::string> ids;
             json list = json::array();
             for (const auto& r : s.released) {
                 const std::string teacher = r.value("teacher_id", "");
                 // Each teacher is listed once, in the order of his first release, however many
                 // lessons he handed out.
                 if (!ids.insert(teacher).second) continue;
                 if (const auto n = studentInteger(teacher))
                     if (const json* a = studentAccountById(accounts, *n))
                         list.push_back(studentPublicUser(*a));
             }
             return studentReply(list);
         });
    // Pages of a teacher's release dates (or one date's lessons): "size" entries from "page" (1
    // based); a "Link" header names the next page while there is one.
    auto paged = [](const RecordedRequest& rec, const json& all) {
        // Both values are required; a page past the end is not an error but an empty list.
        const auto size = studentInteger(rec.queryValue("size"));
        const auto page = studentInteger(rec.queryValue("page"));
        if (!size || !page || *size < 1 || *page < 1)
            return studentRefusal("PARAM_ERROR", "size and page");
        json items = json::array();
        // With 25 entries and size 10, page 2 covers 10 to 19 and links to page 3, as 20 is less
        // than 25. Page 3 covers 20 to 24 and has no link, since 30 is not.
        for (std::int64_t i = (*page - 1) * *size;
             i < static_cast<std::int64_t>(all.size()) && i < *page * *size; ++i)
            items.push_back(all[static_cast<std::size_t>(i)]);
        RestReply r = studentReply(items);
        if (*page * *size < static_cast<std::int64_t>(all.size()))
            r.headers.emplace_back(
                "Link", "<" + studentBase(rec) + rec.path + "?size=" + std::to_string(*size) +
                            "&page=" + std::to_string(*page + 1) + ">; rel=\"next\"");
        return r;
    };
    mine("GET", "/course/recommend/teacher/" + id + "/date",
         [paged](const RecordedRequest& rec, const json&, const json&, Student& s) {
             // Index 3 of "course", "recommend", "teacher", the id and "date". The id is compared
             // as text, which is how the releases store it.
             const std::string teacher = studentSegments(rec.path).at(3);
             // The set makes each date appear once and sorts them; reading it backwards below puts
             // the newest first, before the pages are cut.
             std::set<std::string> days;
             for (const auto& r : s.released)
                 if (r.value("teacher_id", "") == teacher) days.insert(r.value("date", ""));
             json all = json::array();
             for (auto it = days.rbegin(); it != days.rend(); ++it) all.push_back(*it);
             return paged(rec, all);
         });
    mine("GET", "/course/recommend/teacher/" + id + "/date/" + date,
         [paged](const RecordedRequest& rec, const json&, const json&, Student& s) {
             const auto parts = studentSegments(rec.path);
             json all = json::array();
             // Index 3 is the teacher and 5 the date. The lessons keep their stored order, so the
             // pages stay consistent from one request to the next.
             for (const auto& r : s.released)
                 if (r.value("teacher_id", "") == parts.at(3) && r.value("date", "") == parts.at(5))
                     all.push_back(r);
             return paged(rec, all);
         });

    // --- sharing ---------------------------------------------------------------------------
    auto shareUrl = [](const RecordedRequest& rec, const std::string& what) {
        return studentBase(rec) + "/share/page/" + what;
    };
    // "when" points to a string literal, which lives as long as the program, so the handlers may
    // keep the pointer after the loop ends.
    for (const char* when : {"daily", "current"}) {
        add("POST", std::string("/share/achievement/") + when, true,
            [shareUrl, when](const RecordedRequest& rec, const std::vector<std::string>&) {
                return studentReply({{"url", shareUrl(rec, std::string("achievement-") + when)},
                                     {"title", rec.formValue("title")}});
            });
    }
    // Makes a share address for a video and returns the other query values as they came. Only the
    // file name is required, and it is not looked up.
    add("GET", "/share/get_video_url", true,
        [shareUrl](const RecordedRequest& rec, const std::vector<std::string>&) {
            if (rec.queryValue("file_name").empty())
                return studentRefusal("PARAM_ERROR", "file_name");
            return studentReply({{"url", shareUrl(rec, "video")},
                                 {"file_name", rec.queryValue("file_name")},
                                 {"title", rec.queryValue("title")},
                                 {"description", rec.queryValue("description")},
                                 {"image_name", rec.queryValue("image_name")}});
        });
    add("POST", "/share/rank", true,
        [shareUrl](const RecordedRequest& rec, const std::vector<std::string>&) {
            const std::string type = rec.formValue("type");
            // The type becomes part of the address, so nothing but these two words is let through.
            if (type != "today" && type != "total") return studentRefusal("PARAM_ERROR", "type");
            return studentReply({{"url", shareUrl(rec, "rank-" + type)}});
        });
    // A finished share earns 5 coins the first time something is shared; "count" is the total.
    StudentHandler shareSuccess = [](const RecordedRequest& rec, const json&, const json&,
                                     Student& s) {
        // The key that decides whether a share is new: the path and the form fields. "platform"
        // and "url" are left out, so sharing the same thing on a second platform earns nothing
        // more. Example: title "a" gives "/share/success|title=a".
        std::string what = rec.path;
        for (const auto& [key, value] : rec.form)
            if (key != "platform" && key != "url") what += "|" + key + "=" + value;
        std::int64_t added = 0;
        // insert() reports whether the key is new. From 20 coins the first share answers count 25
        // and addCount 5, and a repeat answers count 25 and addCount 0.
        if (s.shares.insert(what).second) {
            added = 5;
            s.gold += added;
        }
        return studentReply({{"count", s.gold}, {"addCount", added}});
    };
    // One handler serves both patterns. As the path is part of the key, a daily and a current
    // achievement each earn their coins separately.
    mine("POST", "/share/success", shareSuccess);
    mine("POST", "/share/achievement/(daily|current)/success", shareSuccess);

    // --- the QQ and WeChat open-API stubs (outside services; no token of ours) ---------------
    add("GET", "/qq/user/get_user_info", false,
        [state](const RecordedRequest& rec, const std::vector<std::string>&) {
            const std::string appId =
                base::Settings::get("serviceKeys").get("qqAppId").stringValue();
            // Without a configured app id every request is refused, so the setting must be there
            // for this stub to work. Errors go out with status 200 and a "ret" other than 0 in the
            // body.
            if (appId.empty() || rec.queryValue("oauth_consumer_key") != appId)
                return studentReply({{"ret", 100008}, {"msg", "client id is not exist"}});
            const std::string openId = rec.queryValue("openid");
            if (rec.queryValue("access_token").empty() || openId.empty())
                return studentReply({{"ret", 100016}, {"msg", "access token check failed"}});
            // Reads the sample profiles without the lock, which is fine as they do not change
            // after construction.
            json profile = state->social.value("qzone", json::object()).value(openId, json());
            // An open id that is not in the sample still gets a profile, named after its first 8
            // characters, so a login works with any id.
            if (!profile.is_object())
                profile = {{"nickname", "QQ用户" + openId.substr(0, 8)},
                           {"figureurl_qq_1", "{BASE}/qq/figure/" + openId + ".png"}};
            std::string figure = profile.value("figureurl_qq_1", "");
            // "{BASE}" is 6 characters long, hence the substr(6). It is replaced by the address
            // the client used, so a sample picture loads wherever the server runs; other addresses
            // pass unchanged.
            if (figure.rfind("{BASE}", 0) == 0) figure = studentBase(rec) + figure.substr(6);
            return studentReply({{"ret", 0},
                                 {"msg", ""},
                                 {"nickname", profile.value("nickname", "")},
                                 {"figureurl_qq_1", figure}});
        });
    // Follows the QQ route above, but checks no app id and reports errors under "errcode" and
    // "errmsg".
    add("GET", "/wechat/sns/userinfo", false,
        [state](const RecordedRequest& rec, const std::vector<std::string>&) {
            const std::string openId = rec.queryValue("openid");
            if (rec.queryValue("access_token").empty())
                return studentReply({{"errcode", 40001}, {"errmsg", "invalid credential"}});
            if (openId.empty())
                return studentReply({{"errcode", 40003}, {"errmsg", "invalid openid"}});
            json profile = state->social.value("wxsession", json::object()).value(openId, json());
            if (!profile.is_object())
                profile = {{"nickname", "微信用户" + openId.substr(0, 8)},
                           {"headimgurl", "{BASE}/wechat/figure/" + openId + ".png"}};
            std::string figure = profile.value("headimgurl", "");
            // The same replacement of the leading "{BASE}" as in the QQ route.
            if (figure.rfind("{BASE}", 0) == 0) figure = studentBase(rec) + figure.substr(6);
            return studentReply({{"openid", openId},
                                 {"nickname", profile.value("nickname", "")},
                                 {"headimgurl", figure}});
        });
    // The avatars the stubs name: one sample picture for every open id.
    for (const char* platform : {"qq", "wechat"}) {
        // Open without a token, like the stubs that name these addresses. The handler refers to
        // the caller's content store and does not copy it, so that store has to outlive the
        // routes.
        routes.push_back(
            RestRoute{"GET", std::string("/") + platform + "/figure/" + id + "\\.png", false,
                      [&content](const RecordedRequest&, const std::vector<std::string>&) {
                          RestReply r;
                          const auto bytes = content.asset("cover/book_7.png");
                          if (!bytes) return studentRefusal("NOT_FOUND", "no picture");
                          // The picture goes out as raw bytes, so the reply is built by hand and
                          // its content type set, not passed through studentReply.
                          r.body = *bytes;
                          r.contentType = "image/png";
                          return r;
                      }});
    }
    return routes;
}

}  // namespace devserver
