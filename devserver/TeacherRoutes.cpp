#include "devserver/TeacherRoutes.h"

#include "devserver/ContentStore.h"
#include "devserver/ExamReleases.h"
#include "devserver/StudentRoutes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

// The teacher's side of the service: classes and their members (moves really move, for the
// server's life), applications, exams with their reports and item pages, customised books,
// summaries, and the statistics and histories of classes and students. Sample data comes from
// classes.json, students.json and teacher/teacher.json; everything a request changes lives in
// one shared state behind a mutex.

namespace devserver {

// A named namespace: the devserver sources are compiled as one unit, where helpers of the same
// name in other files' anonymous namespaces would clash.
namespace teacher_routes {
using json = nlohmann::json;

const std::string kId = R"(([A-Za-z0-9_\-]{1,64}))";
const std::string kNumber = R"(([0-9]{1,18}))";
// Dates as the service writes them ("2024.03.30").
const std::string kDate = R"(([0-9]{4}[.\-][0-9]{2}[.\-][0-9]{2}))";
constexpr std::size_t kDefaultPageSize = 20;
constexpr std::size_t kPreviewPageSize = 3;

RestReply reply(const json& doc, int status = 200) {
    RestReply r;
    r.status = status;
    r.body = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

RestReply error(int status, const std::string& message) {
    return reply({{"code", "error"}, {"msg", message}, {"error", message}}, status);
}

// The answer with an entity tag of its bytes: the request road answers 304 to a matching
// "If-None-Match".
RestReply withEtag(const json& doc) {
    RestReply r = reply(doc);
    r.headers.emplace_back("ETag", "\"" + ContentStore::md5Hex(r.body) + "\"");
    return r;
}

std::optional<std::int64_t> integer(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool hasField(const RecordedRequest& rec, std::string_view name) {
    return std::any_of(rec.form.begin(), rec.form.end(),
                       [&](const auto& p) { return p.first == name; });
}

json loadJson(const ContentStore& content, std::string_view path, json fallback) {
    const auto bytes = content.read(path);
    if (!bytes) return fallback;
    json doc = json::parse(*bytes, nullptr, false);
    return doc.is_discarded() || doc.type() != fallback.type() ? fallback : doc;
}

// The lesson id of a "/pebase/lesson/<id>/..." path, read from the path itself: a route that the
// student family serves too is called without its captures.
std::string lessonOf(const std::string& path) {
    static const std::string prefix = "/pebase/lesson/";
    if (path.rfind(prefix, 0) != 0) return {};
    const std::string rest = path.substr(prefix.size());
    return rest.substr(0, rest.find('/'));
}

// The class results of one lesson from the first of exams/<lesson>.<kind>.json that holds a
// list; the fallback when none does (a missing or damaged file).
json lessonReport(const ContentStore& content, const std::string& lessonId,
                  std::initializer_list<const char*> kinds, const json& fallback) {
    for (const char* kind : kinds) {
        const auto bytes = content.read("exams/" + lessonId + "." + kind + ".json");
        if (!bytes) continue;
        json doc = json::parse(*bytes, nullptr, false);
        if (!doc.is_discarded() && doc.is_array()) return doc;
    }
    return fallback;
}

// "<http://host/path?query&page=N>; rel=\"next\"": the next page of a paged answer. The client
// appends the token with "&", so the URL always carries a query.
// The bank's item type text of an item-type title the exam-making screen sends.
std::string itemTypeOfTitle(const std::string& title) {
    if (title == "选择题") return "multiple_choice";
    if (title == "阅读理解") return "reading_comprehension";
    if (title == "完形填空") return "jumbled_sentence";
    return title;
}

std::string nextLink(const RecordedRequest& rec, const std::string& query) {
    return "<http://" + rec.header("Host") + rec.path + "?" + query + ">; rel=\"next\"";
}

// The sample with "{BASE}" (avatar addresses) turned into the address the request came to.
json withBaseOf(const RecordedRequest& rec, const json& sample) {
    std::string text = sample.dump();
    const std::string marker = "{BASE}", base = "http://" + rec.header("Host");
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.replace(at, marker.size(), base);
    return json::parse(text);
}

// An id as text: the sample books have both ("7" and 7).
std::string idText(const json& id) {
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
    return {};
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// A practice book shows on the shelf of each catalogue it names; one that names none (only
// shelf groups such as "!!!练习册", as a book made on the device) shows on every shelf.
bool onShelf(const json& book, const std::string& catalogId) {
    bool namesCatalog = false;
    for (const auto& catalog : book.value("catalogs", json::array())) {
        const std::string name = idText(catalog);
        if (name == catalogId) return true;
        if (name.rfind("!!!", 0) != 0) namesCatalog = true;
    }
    return book.value("type", "") == "CUSTOM" && !namesCatalog;
}

// The practices of a book (made empty when the record has none).
json& practicesOf(json& book) {
    if (!book.contains("list") || !book["list"].is_array()) book["list"] = json::array();
    return book["list"];
}

constexpr std::size_t kPracticeLimit = 50;
constexpr const char* kNotYourBook = "只能修改自己的练习册";
constexpr const char* kBookFull = "每本练习册最多只能有50个练习";

// One teacher's classes and students. Each teacher sees and changes only his own: another
// teacher's class or student is unknown to him (404), as if it did not exist.
struct Roster {
    json classes = json::array();  // [{id, name, count, image, background, students:[ids]}]
    json nogroup = json::array();  // ids of the teacher's students in no class
    json invite = json::array();   // pending sample applications (records with "message")
    // The students who are the teacher's chat friends: those he accepted, and his classes'
    // members once he asked to be befriended with them.
    std::set<std::int64_t> friends;
};

// The sample teacher of users.json owns the sample classes, students and applications; every
// other teacher starts with none.
constexpr std::int64_t kSampleTeacherId = 1001;

struct State {
    std::mutex mutex;
    std::map<std::int64_t, Roster> rosters;  // teacher id -> his classes and students
    // The roster of the teacher the current call is made for; set under the lock for each call.
    Roster* mine = nullptr;
    json students;                     // every student record known to the teachers
    json recommended = json::array();  // lessons sent to students: {lesson_ids, user_ids}
    json data;                         // the rest of teacher.json (reports, items, books, ...)
    json classReports;  // class_reports.json: per class id its lesson "report" and "learning"
    json statistics;    // class_statistics.json: report days, lessons, books, rankings, scores
    std::int64_t nextClassId = 400;
    // The account name of an access token ("" for none), for the owner of a practice book.
    std::function<std::string(const std::string&)> accountOfToken;
    std::int64_t stamp = 1700000000;  // the "lastModified" of the latest book change
    int nextBookId = 1;
    int nextListId = 1;
    int nextChallengeId = 1;

    json classStatistics(const std::string& classId) const {
        const json all = statistics.value("classes", json::object());
        return all.contains(classId) ? all[classId] : json::object();
    }
    json studentStatistics(const std::string& studentId) const {
        const json all = statistics.value("students", json::object());
        return all.contains(studentId) ? all[studentId] : json::object();
    }
    json* classById(std::int64_t id) {
        for (auto& group : mine->classes)
            if (group.value("id", std::int64_t{-1}) == id) return &group;
        return nullptr;
    }
    json memberRecord(const json& id) const {
        for (const auto& s : students) {
            if (!s.is_object() || s.value("id", json()) != id) continue;
            return {{"id", id},
                    {"username", s.value("username", "")},
                    {"nickname", s.value("nickname", "")},
                    {"realname", s.value("real_name", "")},
                    {"figure_url", s.value("figure_url", "")}};
        }
        return {
            {"id", id}, {"username", ""}, {"nickname", ""}, {"realname", ""}, {"figure_url", ""}};
    }
    // The pending applications as relationship records: the applying user under "source", the
    // application's "message" and its "status".
    json applications() const {
        json list = json::array();
        for (const auto& a : mine->invite) {
            list.push_back({{"status", "invite"},
                            {"source",
                             {{"id", a.value("id", json())},
                              {"username", a.value("username", "")},
                              {"realname", a.value("real_name", "")},
                              {"figure_url", a.value("figure_url", "")}}},
                            {"message", a.value("message", "")},
                            {"createAt", a.value("createAt", "")}});
        }
        return list;
    }
    json members(const json& ids) const {
        json list = json::array();
        for (const auto& id : ids) list.push_back(memberRecord(id));
        return list;
    }
    json classList() {
        for (auto& group : mine->classes)
            group["count"] = group.value("students", json::array()).size();
        return mine->classes;
    }
    bool inAnyClass(std::int64_t studentId) const {
        for (const auto& group : mine->classes) {
            for (const auto& id : group.value("students", json::array()))
                if (id == studentId) return true;
        }
        return false;
    }
    static bool eraseId(json& ids, std::int64_t id) {
        const auto before = ids.size();
        ids.erase(std::remove(ids.begin(), ids.end(), json(id)), ids.end());
        return ids.size() != before;
    }
    // A student who leaves his last class stays the teacher's student, in no class.
    void settle(std::int64_t studentId) {
        json& nogroup = mine->nogroup;
        if (inAnyClass(studentId)) {
            eraseId(nogroup, studentId);
        } else if (std::find(nogroup.begin(), nogroup.end(), json(studentId)) == nogroup.end()) {
            nogroup.push_back(studentId);
        }
    }
    // A student of the teacher: in one of his classes or among his students in no class.
    bool teaches(std::int64_t studentId) const {
        const json& nogroup = mine->nogroup;
        return inAnyClass(studentId) ||
               std::find(nogroup.begin(), nogroup.end(), json(studentId)) != nogroup.end();
    }
    bool teaches(const std::string& studentId) const {
        const auto id = integer(studentId);
        return id && teaches(*id);
    }
    // A student whose figures the teacher may read: one he teaches, or one that his classes'
    // statistics list (the sample reports name members the class lists leave out).
    bool reportsOn(const std::string& studentId) const {
        if (teaches(studentId)) return true;
        const auto id = integer(studentId);
        if (!id) return false;
        std::function<bool(const json&)> names = [&](const json& node) {
            if (node.is_object()) {
                for (const char* key : {"user_id", "id", "student_id"}) {
                    const auto it = node.find(key);
                    if (it != node.end() && it->is_number_integer() && *it == *id) return true;
                }
                for (const auto& [key, value] : node.items())
                    if (value.is_structured() && names(value)) return true;
            } else if (node.is_array()) {
                for (const auto& value : node)
                    if (names(value)) return true;
            }
            return false;
        };
        for (const auto& group : mine->classes) {
            const json classId = group.value("id", json());
            if (classId.is_number_integer() &&
                names(classStatistics(std::to_string(classId.get<std::int64_t>()))))
                return true;
        }
        return false;
    }
    // Ids are texts or numbers in the sample books; the path names them as text.
    json* bookById(const std::string& id) {
        for (auto& book : data["books"])
            if (idText(book.value("id", json())) == id) return &book;
        return nullptr;
    }
    // The sample account of the request's token ("" for none).
    std::string callerName(const RecordedRequest& rec) const {
        const std::string token = rec.queryValue("access_token");
        return token.empty() || !accountOfToken ? std::string() : accountOfToken(token);
    }
    // Account names compare without case, as the client compares them; a book without an owner
    // is anybody's.
    bool ownedByCaller(const json& book, const RecordedRequest& rec) const {
        const json owner = book.value("owner", json());
        std::string name;
        if (owner.is_string()) name = owner.get<std::string>();
        if (owner.is_object()) name = owner.value("username", "");
        return name.empty() || lowered(name) == lowered(callerName(rec));
    }
    std::int64_t nextStamp() { return ++stamp; }
    // A changed book: a new stamp, and its lesson information as the answer.
    json touch(json& book) {
        book["lastModified"] = nextStamp();
        return {{"id", book.value("id", json())},
                {"lastModified", book["lastModified"]},
                {"list", book.value("list", json::array())}};
    }
};

// A page of `list`: `size` entries from page `page` (1-based), with a "Link" to the next page
// when more remain.
RestReply pagedDates(const RecordedRequest& rec, const json& list, const std::string& baseQuery) {
    const std::size_t size = [&] {
        const auto n = integer(rec.queryValue("size"));
        return n && *n > 0 ? static_cast<std::size_t>(*n) : kDefaultPageSize;
    }();
    const std::size_t page = [&] {
        const auto n = integer(rec.queryValue("page"));
        return n && *n > 0 ? static_cast<std::size_t>(*n) : std::size_t{1};
    }();
    json dates = json::array();
    const std::size_t start = (page - 1) * size;
    for (std::size_t i = start; i < list.size() && i < start + size; ++i) dates.push_back(list[i]);
    RestReply r = reply({{"course_date", dates}});
    if (start + size < list.size()) {
        r.headers.emplace_back("Link", nextLink(rec, baseQuery + "size=" + std::to_string(size) +
                                                         "&page=" + std::to_string(page + 1)));
    }
    return r;
}

// The id in "/user/relationship/<id>/<verb>".
std::string relationshipIdOf(const std::string& path) {
    constexpr std::string_view prefix = "/user/relationship/";
    if (path.rfind(prefix, 0) != 0) return {};
    const std::size_t start = prefix.size();
    return path.substr(start, path.find('/', start) - start);
}

std::vector<RestRoute> routes(const ContentStore& content,
                              const std::shared_ptr<ExamReleases>& releases,
                              const std::shared_ptr<StudentState>& students,
                              AccountOfToken accountOfToken, TeachesStudent* teaches,
                              OwnsClass* ownsClass) {
    auto state = std::make_shared<State>();
    Roster sample;
    sample.classes = loadJson(content, "classes.json", json::array());
    state->students = loadJson(content, "students.json", json::array());
    state->data = loadJson(content, "teacher/teacher.json", json::object());
    state->classReports = loadJson(content, "class_reports.json", json::object());
    state->statistics = loadJson(content, "class_statistics.json", json::object());
    state->accountOfToken = std::move(accountOfToken);
    for (const auto& s : state->data.value("nogroup", json::array())) {
        state->students.push_back(s);
        sample.nogroup.push_back(s.value("id", json()));
        if (s.value("id", json()).is_number_integer())
            sample.friends.insert(s["id"].get<std::int64_t>());
    }
    for (const auto& s : state->data.value("invite", json::array())) {
        state->students.push_back(s);
        sample.invite.push_back(s);
    }
    state->rosters[kSampleTeacherId] = std::move(sample);
    for (const char* key : {"books", "items", "knowledge", "summaries", "dates", "lessons"}) {
        if (!state->data.contains(key) || !state->data[key].is_array())
            state->data[key] = json::array();
    }
    if (teaches) {
        *teaches = [state](std::int64_t teacherId, std::int64_t studentId) {
            std::lock_guard lock(state->mutex);
            const auto it = state->rosters.find(teacherId);
            if (it == state->rosters.end()) return false;
            state->mine = &it->second;
            return state->reportsOn(std::to_string(studentId));
        };
    }
    if (ownsClass) {
        *ownsClass = [state](std::int64_t teacherId, std::int64_t classId) {
            std::lock_guard lock(state->mutex);
            const auto it = state->rosters.find(teacherId);
            if (it == state->rosters.end()) return false;
            state->mine = &it->second;
            return state->classById(classId) != nullptr;
        };
    }

    std::vector<RestRoute> table;
    // Each handler runs under the state's lock, with the calling teacher's roster as `mine`.
    // The captures come from matching the path again: shared paths reach a route without them.
    auto enter = [state](const json& account) -> State& {
        state->mine = &state->rosters[account.value("id", std::int64_t{0})];
        return *state;
    };
    auto add = [&](std::string method, std::string pattern,
                   std::function<RestReply(State&, const RecordedRequest&,
                                           const std::vector<std::string>&)>
                       handler) {
        auto compiled = std::make_shared<const std::regex>(pattern);
        table.push_back(
            RestRoute{std::move(method),
                      std::move(pattern),
                      true,
                      {},
                      [state, enter, compiled, handler = std::move(handler)](
                          const RecordedRequest& rec, const json& account, const json&) {
                          std::vector<std::string> captures;
                          std::smatch match;
                          if (std::regex_match(rec.path, match, *compiled))
                              for (const auto& m : match) captures.push_back(m.str());
                          std::lock_guard lock(state->mutex);
                          return handler(enter(account), rec, captures);
                      }});
    };
    using Captures = std::vector<std::string>;
    // A route that also needs the calling teacher's account (and the sample accounts).
    auto addForAccount = [&](std::string method, std::string pattern,
                             std::function<RestReply(State&, const RecordedRequest&,
                                                     const json& account, const json& accounts)>
                                 handler) {
        table.push_back(
            RestRoute{std::move(method),
                      std::move(pattern),
                      true,
                      {},
                      [state, enter, handler = std::move(handler)](
                          const RecordedRequest& rec, const json& account, const json& accounts) {
                          std::lock_guard lock(state->mutex);
                          return handler(enter(account), rec, account, accounts);
                      }});
    };
    // --- classes and members ---------------------------------------------------------------
    add("GET", "/group",
        [](State& s, const RecordedRequest&, const Captures&) { return withEtag(s.classList()); });
    add("GET", "/group/" + kNumber, [](State& s, const RecordedRequest&, const Captures& c) {
        const json* group = s.classById(*integer(c[1]));
        if (!group) return error(404, "no such class");
        return reply(s.members(group->value("students", json::array())));
    });
    add("GET", "/nogroup", [](State& s, const RecordedRequest&, const Captures&) {
        return reply(s.members(s.mine->nogroup));
    });
    addForAccount(
        "GET", "/group/pending",
        [students](State& s, const RecordedRequest&, const json& account, const json& accounts) {
            json invite = s.applications();
            if (students) {
                for (auto& a : students->pendingApplicationsTo(account.value("id", std::int64_t{0}),
                                                               accounts))
                    invite.push_back(std::move(a));
            }
            return reply({{"invite", invite}, {"nogroup", s.members(s.mine->nogroup)}});
        });
    add("POST", "/group/move", [](State& s, const RecordedRequest& rec, const Captures&) {
        const auto id = integer(rec.formValue("id"));
        if (!id) return error(400, "id required");
        // Only the teacher's own students move: an applicant is not one until accepted.
        const bool known = s.inAnyClass(*id) ||
                           std::find(s.mine->nogroup.begin(), s.mine->nogroup.end(), json(*id)) !=
                               s.mine->nogroup.end();
        if (!known) return error(404, "no such student");
        json* source = nullptr;
        json* target = nullptr;
        if (hasField(rec, "source")) {
            const auto sid = integer(rec.formValue("source"));
            source = sid ? s.classById(*sid) : nullptr;
            if (!source) return error(404, "no such source class");
            auto ids = (*source)["students"];
            if (std::find(ids.begin(), ids.end(), json(*id)) == ids.end())
                return error(400, "student is not in the source class");
        }
        if (hasField(rec, "target")) {
            const auto tid = integer(rec.formValue("target"));
            target = tid ? s.classById(*tid) : nullptr;
            if (!target) return error(404, "no such target class");
        }
        if (source) State::eraseId((*source)["students"], *id);
        if (target) {
            auto& ids = (*target)["students"];
            if (std::find(ids.begin(), ids.end(), json(*id)) == ids.end()) ids.push_back(*id);
        }
        s.settle(*id);
        return reply({{"code", "success"}, {"id", *id}});
    });
    // With "id": change that class (name, background); without: a new class.
    add("POST", "/group", [](State& s, const RecordedRequest& rec, const Captures&) {
        if (hasField(rec, "id")) {
            const auto id = integer(rec.formValue("id"));
            json* group = id ? s.classById(*id) : nullptr;
            if (!group) return error(404, "no such class");
            if (hasField(rec, "name")) {
                if (rec.formValue("name").empty()) return error(400, "name must not be empty");
                (*group)["name"] = rec.formValue("name");
            }
            if (hasField(rec, "background")) (*group)["background"] = rec.formValue("background");
            return reply(*group);
        }
        if (rec.formValue("name").empty()) return error(400, "name required");
        json group = {
            {"id", s.nextClassId++}, {"name", rec.formValue("name")}, {"count", 0}, {"image", ""},
            {"background", ""},      {"students", json::array()}};
        s.mine->classes.push_back(group);
        return reply(group);
    });
    add("DELETE", "/group/" + kNumber, [](State& s, const RecordedRequest&, const Captures& c) {
        const auto id = *integer(c[1]);
        const auto it =
            std::find_if(s.mine->classes.begin(), s.mine->classes.end(),
                         [&](const json& g) { return g.value("id", std::int64_t{-1}) == id; });
        if (it == s.mine->classes.end()) return error(404, "no such class");
        const json members = it->value("students", json::array());
        s.mine->classes.erase(it);
        for (const auto& m : members) s.settle(m.get<std::int64_t>());
        return reply({{"code", "success"}});
    });
    add("GET", "/user/relationship/invite",
        [](State& s, const RecordedRequest&, const Captures&) { return reply(s.applications()); });
    // Accepting makes the applicant the teacher's student, in no class yet; rejecting drops the
    // application. Either way it is no longer pending.
    for (const char* verb : {"accept", "reject"}) {
        const bool accept = std::string(verb) == "accept";
        addForAccount("POST", "/user/relationship/" + kNumber + "/" + verb,
                      [accept, students](State& s, const RecordedRequest& rec, const json& account,
                                         const json& accounts) {
                          const auto id = integer(relationshipIdOf(rec.path));
                          if (!id) return error(404, "no such application");
                          const auto it = std::find_if(
                              s.mine->invite.begin(), s.mine->invite.end(), [&](const json& a) {
                                  return a.value("id", std::int64_t{-1}) == *id;
                              });
                          if (it != s.mine->invite.end()) {
                              s.mine->invite.erase(it);
                          } else if (students && students->answerApplication(
                                                     account.value("id", std::int64_t{0}), *id,
                                                     accept, rec.formValue("message"), accounts)) {
                              // A student of this run: the teacher now knows him by his account.
                              for (const auto& a : accounts) {
                                  if (a.value("id", std::int64_t{-1}) != *id) continue;
                                  s.students.push_back({{"id", *id},
                                                        {"username", a.value("username", "")},
                                                        {"nickname", a.value("nickname", "")},
                                                        {"real_name", a.value("realname", "")},
                                                        {"figure_url", a.value("figure_url", "")}});
                              }
                          } else {
                              return error(404, "no such application");
                          }
                          if (accept) {
                              s.settle(*id);
                              s.mine->friends.insert(*id);
                          }
                          json answer = {{"code", "success"}, {"id", *id}};
                          if (!accept) answer["message"] = rec.formValue("message");
                          return reply(answer);
                      });
    }
    add("DELETE", "/user/relationship/" + kNumber,
        [](State& s, const RecordedRequest&, const Captures& c) {
            const auto id = *integer(c[1]);
            bool found = State::eraseId(s.mine->nogroup, id);
            for (auto& group : s.mine->classes)
                found = State::eraseId(group["students"], id) || found;
            if (!found) return error(404, "not your student");
            s.mine->friends.erase(id);
            return reply({{"code", "success"}});
        });
    // The teacher's chat friends are those of his students (in a class or in none) he is a
    // friend of, each under the chat account "u<id>" the chat server knows it by: an accepted
    // application adds one, asking for the class friendships adds the classes' members, a
    // deleted student leaves.
    add("GET", "/user/relationship/easemob", [](State& s, const RecordedRequest&, const Captures&) {
        json ids = json::array();
        for (const auto& group : s.mine->classes)
            for (const auto& id : group.value("students", json::array())) ids.push_back(id);
        for (const auto& id : s.mine->nogroup) ids.push_back(id);
        json friends = json::array();
        std::set<std::int64_t> listed;
        for (const auto& id : ids) {
            if (!id.is_number_integer() || !s.mine->friends.count(id.get<std::int64_t>()) ||
                !listed.insert(id.get<std::int64_t>()).second)
                continue;
            const json member = s.memberRecord(id);
            friends.push_back({{"id", id},
                               {"username", member.value("username", "")},
                               {"nickname", member.value("nickname", "")},
                               {"real_name", member.value("realname", "")},
                               {"easemob_username", "u" + std::to_string(id.get<std::int64_t>())},
                               {"figure_url", member.value("figure_url", "")},
                               {"user_type", "STUDENT"}});
        }
        return reply(friends);
    });
    add("POST", "/friends_recommend/group",
        [](State& s, const RecordedRequest& rec, const Captures&) {
            const auto user = integer(rec.formValue("user_id"));
            const auto group = integer(rec.formValue("group_id"));
            if (!user || !group || !s.classById(*group)) return error(400, "user_id and group_id");
            if (!s.teaches(*user)) return error(404, "not your student");
            if (s.inAnyClass(*user)) s.mine->friends.insert(*user);
            return reply({{"code", "success"}, {"user_id", *user}, {"group_id", *group}});
        });
    // Makes the calling teacher a friend of every member of his classes; only the caller himself
    // can be befriended this way.
    addForAccount("GET", "/friends_recommend/auto",
                  [](State& s, const RecordedRequest& rec, const json& account, const json&) {
                      const auto user = integer(rec.queryValue("user_id"));
                      if (!user) return error(400, "user_id");
                      if (*user != account.value("id", std::int64_t{0}))
                          return error(403, "only the caller can be befriended");
                      std::int64_t added = 0;
                      for (const auto& group : s.mine->classes)
                          for (const auto& id : group.value("students", json::array()))
                              if (id.is_number_integer() &&
                                  s.mine->friends.insert(id.get<std::int64_t>()).second)
                                  ++added;
                      return reply({{"code", "success"}, {"user_id", *user}, {"added", added}});
                  });
    add("POST", "/course/recommend/manual",
        [](State& s, const RecordedRequest& rec, const Captures&) {
            const auto lessons = rec.formValues("lesson_ids");
            const auto users = rec.formValues("user_ids");
            if (lessons.empty() || users.empty()) return error(400, "lesson_ids and user_ids");
            static const std::regex lessonId(kId);
            for (const auto& lesson : lessons)
                if (!std::regex_match(lesson, lessonId)) return error(400, "bad lesson id");
            // Only the teacher's own students (in a class or in none) can be sent lessons.
            for (const auto& user : users) {
                const auto id = integer(user);
                if (!id) return error(400, "bad user id");
                if (!s.inAnyClass(*id) && std::find(s.mine->nogroup.begin(), s.mine->nogroup.end(),
                                                    json(*id)) == s.mine->nogroup.end())
                    return error(404, "not your student");
            }
            s.recommended.push_back({{"lesson_ids", lessons}, {"user_ids", users}});
            return reply({{"code", "success"}, {"lesson_ids", lessons}, {"user_ids", users}});
        });

    // --- exams (exam base) -------------------------------------------------------------------
    // "checked": the lesson's exam was released to the class in this run.
    add("GET", "/pebase/lesson/" + kId + "/challenge_group",
        [releases](State& s, const RecordedRequest&, const Captures& c) {
            json list = json::array();
            for (const auto& g : s.classList()) {
                const bool checked = releases->releasedTo(c[1], g.value("id", std::int64_t{-1}));
                list.push_back({{"id", g["id"]},
                                {"name", g["name"]},
                                {"count", g["count"]},
                                {"checked", checked}});
            }
            return reply(list);
        });
    // A lesson with its own class results (exams/<lesson>.report.json: per class "id" and the
    // answer records "list") answers those; a listening test may have its own file
    // (exams/<lesson>.listening_report.json). Other lessons get the sample report list. Either
    // way a teacher reads only his own classes' results: with "group_id" that class's (another
    // teacher's class answers 404, like every class he does not own), without one all of his.
    auto classResults = [](State& s, const RecordedRequest& rec, const json& all) {
        std::optional<std::int64_t> only;
        if (rec.hasQuery("group_id")) {
            only = integer(rec.queryValue("group_id"));
            if (!only || !s.classById(*only)) return error(404, "no such class");
        }
        json mine = json::array();
        for (const auto& record : all) {
            if (!record.is_object()) continue;
            const json id =
                record.contains("group_id") ? record["group_id"] : record.value("id", json());
            const auto classId = id.is_number_integer() ? std::optional(id.get<std::int64_t>())
                                                        : integer(idText(id));
            if (!classId || !s.classById(*classId) || (only && *classId != *only)) continue;
            mine.push_back(record);
        }
        return withEtag(mine);
    };
    add("GET", "/pebase/lesson/" + kId + "/challenge_report",
        [&content, classResults](State& s, const RecordedRequest& rec, const Captures&) {
            return classResults(s, rec,
                                lessonReport(content, lessonOf(rec.path), {"report"},
                                             s.data.value("challenge_report", json::array())));
        });
    add("GET", "/pebase/lesson/" + kId + "/listening_report",
        [&content, classResults](State& s, const RecordedRequest& rec, const Captures&) {
            return classResults(
                s, rec,
                lessonReport(content, lessonOf(rec.path), {"listening_report", "report"},
                             s.data.value("listening_report", json::array())));
        });
    add("GET", "/pebase/knowledge", [](State& s, const RecordedRequest& rec, const Captures&) {
        if (!rec.hasQuery("catalogs")) return error(400, "catalogs required");
        json list = json::array();
        for (const auto& k : s.data["knowledge"]) {
            bool keep = true;
            for (const char* key : {"name", "type", "difficulty"})
                if (rec.hasQuery(key) && k.value(key, "") != rec.queryValue(key)) keep = false;
            if (keep) list.push_back(k);
        }
        return withEtag(list);
    });
    add("POST", "/pebase/lesson/" + kId + "/build_challenge",
        [](State& s, const RecordedRequest& rec, const Captures&) {
            const json conditions = json::parse(rec.body, nullptr, false);
            if (!conditions.is_object()) return error(400, "conditions must be a JSON object");
            return reply(s.data["items"]);
        });
    // Items of one knowledge point not yet shown ("excludes"), "quantity" at a time (3 without
    // one); a "Link" names the next page while items remain.
    add("POST", "/pebase/lesson/" + kId + "/challenge_preview",
        [](State& s, const RecordedRequest& rec, const Captures&) {
            if (rec.formValue("name").empty() || !hasField(rec, "type"))
                return error(400, "name and type required");
            const auto excludes = rec.formValues("excludes");
            const auto quantity = integer(rec.formValue("quantity"));
            const std::size_t size =
                quantity && *quantity > 0 ? static_cast<std::size_t>(*quantity) : kPreviewPageSize;
            json page = json::array();
            std::size_t remaining = 0;
            for (const auto& item : s.data["items"]) {
                const std::string name = rec.formValue("name");
                if (item.value("knowledge", "") != name && item.value("topic", "") != name)
                    continue;
                const std::string type = rec.formValue("type");
                if (!type.empty() && item.value("type", "") != type &&
                    item.value("type", "") != itemTypeOfTitle(type))
                    continue;
                if (hasField(rec, "difficulty") &&
                    item.value("difficulty", "") != rec.formValue("difficulty"))
                    continue;
                if (std::find(excludes.begin(), excludes.end(), item.value("id", "")) !=
                    excludes.end())
                    continue;
                if (page.size() < size) {
                    page.push_back(item);
                } else {
                    ++remaining;
                }
            }
            RestReply r = reply(page);
            if (remaining > 0) {
                const auto next = integer(rec.queryValue("page")).value_or(1) + 1;
                r.headers.emplace_back("Link",
                                       nextLink(rec, "catalogs=" + rec.queryValue("catalogs") +
                                                         "&page=" + std::to_string(next)));
            }
            return r;
        });
    add("POST", "/pebase/challenge", [](State& s, const RecordedRequest& rec, const Captures&) {
        json list = json::array();
        for (const auto& id : rec.formValues("questionIds")) {
            for (const auto& item : s.data["items"])
                if (item.value("id", "") == id) list.push_back(item);
        }
        return reply(list);
    });
    add("POST", "/pebase/lesson/" + kId + "/challenge_build",
        [releases, &content](State& s, const RecordedRequest& rec, const Captures& c) {
            const auto questions = rec.formValues("questions");
            // No class is a release that only goes out by mail.
            const auto groups = rec.formValues("groups");
            if (questions.empty()) return error(400, "questions required");
            json groupIds = json::array();
            for (const auto& g : groups) {
                const auto id = integer(g);
                if (!id || !s.classById(*id)) return error(404, "no such class " + g);
                groupIds.push_back(*id);
            }
            // The built exam: the bank's items (or the lesson's own) in release order.
            const json own = loadJson(content, "exams/" + c[1] + ".json", json::array());
            json items = json::array();
            for (const auto& id : questions) {
                for (const json* list :
                     std::initializer_list<const json*>{&s.data["items"], &own}) {
                    const auto found =
                        std::find_if(list->begin(), list->end(),
                                     [&](const json& item) { return item.value("id", "") == id; });
                    if (found == list->end()) continue;
                    items.push_back(*found);
                    break;
                }
            }
            releases->release(c[1], std::move(items), groupIds);
            return reply({{"code", "success"},
                          {"challenge_id", "ch" + std::to_string(s.nextChallengeId++)},
                          {"lesson", c[1]},
                          {"questions", questions},
                          {"groups", groups}});
        });
    add("POST", "/pebase/lesson/" + kId + "/challenge/send",
        [](State&, const RecordedRequest& rec, const Captures&) {
            const std::string to = rec.formValue("to");
            if (to.find('@') == std::string::npos) return error(400, "not an e-mail address");
            return reply({{"code", "success"}, {"to", to}});
        });

    // --- customised books (book base) and summaries ----------------------------------------
    // The teacher's practice books. Changes to a book's practices answer the book's lesson
    // information ({"id", "lastModified", "list"}), as the lesson list shows it; a change the
    // service will not make (somebody else's book, a full book) is refused with 403 and the
    // reason under "msg".
    add("GET", "/pebase/book", [](State& s, const RecordedRequest& rec, const Captures&) {
        json list = json::array();
        for (const auto& book : s.data["books"]) {
            if (rec.hasQuery("catalog_id") && !onShelf(book, rec.queryValue("catalog_id")))
                continue;
            list.push_back(book);
        }
        return withEtag(list);
    });
    add("POST", "/pebase/book", [](State& s, const RecordedRequest& rec, const Captures&) {
        if (rec.formValue("name").empty()) return error(400, "name required");
        const std::string cover =
            hasField(rec, "coverV2") ? rec.formValue("coverV2") : rec.formValue("cover");
        json book = {{"id", "nb" + std::to_string(s.nextBookId++)},
                     {"name", rec.formValue("name")},
                     {"type", "CUSTOM"},
                     {"catalogs", rec.formValues("catalogs")},
                     {"cover", rec.formValue("cover")},
                     {"coverV2", rec.formValue("coverV2")},
                     {"cover_v2", cover},
                     {"summary", rec.formValue("summary")},
                     {"owner", s.callerName(rec)},
                     {"locked", false},
                     {"lastModified", s.nextStamp()},
                     {"list", json::array()}};
        s.data["books"].push_back(book);
        return reply(book);
    });
    add("POST", "/pebase/book/" + kId + "/list",
        [](State& s, const RecordedRequest& rec, const Captures& c) {
            json* book = s.bookById(c[1]);
            if (!book) return error(404, "no such book");
            if (!s.ownedByCaller(*book, rec)) return error(403, kNotYourBook);
            if (rec.formValue("name").empty()) return error(400, "name required");
            auto& practices = practicesOf(*book);
            if (practices.size() >= kPracticeLimit) return error(403, kBookFull);
            practices.push_back({{"id", "nl" + std::to_string(s.nextListId++)},
                                 {"name", rec.formValue("name")},
                                 {"lastModified", s.nextStamp()},
                                 {"cover", book->value("cover_v2", "")},
                                 {"summary", rec.formValue("summary")},
                                 {"course_type", 1},
                                 {"difficulty", 1},
                                 {"teacher", true},
                                 {"student", true}});
            return reply(s.touch(*book));
        });
    add("DELETE", "/pebase/book/" + kId + "/list",
        [](State& s, const RecordedRequest& rec, const Captures& c) {
            json* book = s.bookById(c[1]);
            if (!book) return error(404, "no such book");
            if (!s.ownedByCaller(*book, rec)) return error(403, kNotYourBook);
            auto& practices = practicesOf(*book);
            const auto it = std::find_if(practices.begin(), practices.end(), [&](const json& l) {
                return idText(l.value("id", json())) == rec.queryValue("id");
            });
            if (it == practices.end()) return error(404, "no such category");
            practices.erase(it);
            return reply(s.touch(*book));
        });
    add("DELETE", "/pebase/book/" + kId,
        [](State& s, const RecordedRequest& rec, const Captures& c) {
            auto& books = s.data["books"];
            const auto it = std::find_if(books.begin(), books.end(), [&](const json& b) {
                return idText(b.value("id", json())) == c[1];
            });
            if (it == books.end()) return error(404, "no such book");
            if (!s.ownedByCaller(*it, rec)) return error(403, kNotYourBook);
            books.erase(it);
            return reply({{"code", "success"}});
        });
    // With "id": renames that practice (answers the lesson information); without: the book.
    add("POST", "/pebase/book/" + kId + "/rename",
        [](State& s, const RecordedRequest& rec, const Captures& c) {
            json* book = s.bookById(c[1]);
            if (!book) return error(404, "no such book");
            if (!s.ownedByCaller(*book, rec)) return error(403, kNotYourBook);
            if (rec.formValue("name").empty()) return error(400, "name required");
            if (!hasField(rec, "id")) {
                (*book)["name"] = rec.formValue("name");
                (*book)["lastModified"] = s.nextStamp();
                return reply(*book);
            }
            for (auto& practice : practicesOf(*book)) {
                if (idText(practice.value("id", json())) != rec.formValue("id")) continue;
                practice["name"] = rec.formValue("name");
                practice["lastModified"] = s.nextStamp();
                return reply(s.touch(*book));
            }
            return error(404, "no such category");
        });
    add("GET", "/summary/all_url", [](State& s, const RecordedRequest&, const Captures&) {
        return reply(s.data["summaries"]);
    });
    add("GET", "/summary/url", [](State& s, const RecordedRequest& rec, const Captures&) {
        json* book = s.bookById(rec.queryValue("bookId"));
        if (!book) return error(404, "no such book");
        const std::string summaryId = book->value("summary", "");
        for (const auto& summary : s.data["summaries"]) {
            if (summary.value("id", "") == summaryId)
                return reply(
                    {{"bookId", (*book)["id"]}, {"summaryId", summaryId}, {"url", summary["url"]}});
        }
        return reply({{"bookId", (*book)["id"]}, {"summaryId", ""}, {"url", ""}});
    });
    add("POST", "/summary/link", [](State& s, const RecordedRequest& rec, const Captures&) {
        json* book = s.bookById(rec.formValue("bookId"));
        if (!book) return error(404, "no such book");
        if (!s.ownedByCaller(*book, rec)) return error(403, kNotYourBook);
        const auto& summaries = s.data["summaries"];
        const bool known = std::any_of(summaries.begin(), summaries.end(), [&](const json& x) {
            return x.value("id", "") == rec.formValue("summaryId");
        });
        if (!known) return error(404, "no such summary");
        (*book)["summary"] = rec.formValue("summaryId");
        return reply({{"code", "success"}});
    });

    // --- statistics, reports and histories ---------------------------------------------------
    auto knownClass = [](State& s, const std::string& id) {
        const auto n = integer(id);
        return n && s.classById(*n);
    };
    add("GET", "/event/statistic/lesson",
        [knownClass](State& s, const RecordedRequest& rec, const Captures&) {
            if (!knownClass(s, rec.queryValue("groupId")) || rec.queryValue("lesson").empty())
                return error(400, "groupId and lesson required");
            const json sample = s.classReports.value(rec.queryValue("groupId"), json::object());
            if (sample.contains("learning")) return reply(withBaseOf(rec, sample["learning"]));
            return reply(s.data.value("learning", json::object()));
        });
    add("GET", "/rank/group/" + kNumber + "/score",
        [](State& s, const RecordedRequest& rec, const Captures& c) {
            const json* group = s.classById(*integer(c[1]));
            if (!group) return error(404, "no such class");
            const json sample = s.classStatistics(c[1]);
            if (sample.contains("rank")) return reply(withBaseOf(rec, {{"list", sample["rank"]}}));
            json list = json::array();
            std::int64_t score = 120;
            for (const auto& m : s.members(group->value("students", json::array()))) {
                list.push_back({{"userId", m["id"]},
                                {"realName", m["realname"]},
                                {"nickname", m["nickname"]},
                                {"figureUrl", m["figure_url"]},
                                {"score", score}});
                score = score > 25 ? score - 25 : 0;
            }
            return reply({{"list", list}});
        });
    // A sample student's own figures; anyone else gets the teacher sample's.
    add("GET", "/event/statistic/achievement",
        [](State& s, const RecordedRequest& rec, const Captures&) {
            if (rec.hasQuery("user_id") && !s.reportsOn(rec.queryValue("user_id")))
                return error(404, "not your student");
            const json student = s.studentStatistics(rec.queryValue("user_id"));
            if (student.contains("achievement")) return reply(student["achievement"]);
            return reply(s.data.value("achievement", json()));
        });
    add("GET", "/report/user/" + kNumber + "/lesson/" + kId + "/score",
        [](State& s, const RecordedRequest&, const Captures& c) {
            if (!s.reportsOn(c[1])) return error(404, "not your student");
            const json scores = s.studentStatistics(c[1]).value("scores", json::object());
            if (scores.contains(c[2])) return reply(scores[c[2]]);
            return reply(s.data["score"]);
        });
    // A student's own history ("user_id") is the student family's; this is the teacher's. The
    // student's days come whole, without paging.
    add("GET", "/course_history/date", [](State& s, const RecordedRequest& rec, const Captures&) {
        if (rec.hasQuery("user_id") && !s.reportsOn(rec.queryValue("user_id")))
            return error(404, "not your student");
        const json student = s.studentStatistics(rec.queryValue("user_id"));
        if (student.contains("dates")) return reply({{"course_date", student["dates"]}});
        return pagedDates(rec, s.data["dates"], "");
    });
    add("GET", "/course_history/get_history",
        [](State& s, const RecordedRequest& rec, const Captures&) {
            if (rec.queryValue("date").empty()) return error(400, "date required");
            if (rec.hasQuery("user_id") && !s.reportsOn(rec.queryValue("user_id")))
                return error(404, "not your student");
            const json days =
                s.studentStatistics(rec.queryValue("user_id")).value("days", json::object());
            const json rows = days.contains(rec.queryValue("date"))
                                  ? days[rec.queryValue("date")]
                                  : s.data.value("course_history", json::array());
            return reply({{"date", rec.queryValue("date")}, {"course_history", rows}});
        });
    add("GET", "/report/group/" + kNumber + "/lesson/date",
        [knownClass](State& s, const RecordedRequest& rec, const Captures& c) {
            if (!knownClass(s, c[1])) return error(404, "no such class");
            const json sample = s.classStatistics(c[1]);
            return pagedDates(rec, sample.contains("dates") ? sample["dates"] : s.data["dates"],
                              "");
        });
    add("GET", "/report/group/" + kNumber + "/lesson/date/" + kDate,
        [knownClass](State& s, const RecordedRequest&, const Captures& c) {
            if (!knownClass(s, c[1])) return error(404, "no such class");
            const json days = s.classStatistics(c[1]).value("days", json::object());
            if (days.contains(c[2])) return reply({{"course_history", days[c[2]]}});
            return reply(s.data["lessons"]);
        });
    // After the date routes: a lesson id pattern would also match "date".
    add("GET", "/report/group/" + kNumber + "/lesson/" + kId,
        [knownClass](State& s, const RecordedRequest& rec, const Captures& c) {
            if (!knownClass(s, c[1])) return error(404, "no such class");
            const json sample = s.classReports.value(c[1], json::object());
            json report = sample.contains("report") ? withBaseOf(rec, sample["report"])
                                                    : s.data.value("report", json::object());
            report["group_id"] = *integer(c[1]);
            report["lesson"] = c[2];
            return withEtag(report);
        });
    add("GET", "/course/recommend/teacher/date",
        [knownClass](State& s, const RecordedRequest& rec, const Captures&) {
            if (!knownClass(s, rec.queryValue("group_id"))) return error(400, "group_id required");
            const json sample = s.classStatistics(rec.queryValue("group_id"));
            return pagedDates(
                rec,
                sample.contains("recommend_dates") ? sample["recommend_dates"] : s.data["dates"],
                "group_id=" + rec.queryValue("group_id") + "&");
        });
    add("GET", "/course/recommend/teacher/date/" + kDate,
        [knownClass](State& s, const RecordedRequest& rec, const Captures& c) {
            if (!knownClass(s, rec.queryValue("group_id"))) return error(400, "group_id required");
            const json days = s.classStatistics(rec.queryValue("group_id"))
                                  .value("recommend_days", json::object());
            if (days.contains(c[1])) return reply({{"course_history", days[c[1]]}});
            return reply(s.data["lessons"]);
        });
    add("GET", "/event/statistic/word/master",
        [](State& s, const RecordedRequest& rec, const Captures&) {
            if (rec.hasQuery("user_id") && !s.reportsOn(rec.queryValue("user_id")))
                return error(404, "not your student");
            const json student = s.studentStatistics(rec.queryValue("user_id"));
            if (student.contains("word_master")) return reply(student["word_master"]);
            return reply(s.data.value("word_master", json()));
        });
    add("GET", "/report/group/" + kNumber + "/book/list",
        [knownClass](State& s, const RecordedRequest&, const Captures& c) {
            if (!knownClass(s, c[1])) return error(404, "no such class");
            const json sample = s.classStatistics(c[1]);
            if (sample.contains("books")) return reply(sample["books"]);
            return reply(s.data.value("class_books", json::array()));
        });
    add("GET", "/report/group/" + kNumber + "/book/" + kId + "/lesson",
        [knownClass](State& s, const RecordedRequest&, const Captures& c) {
            if (!knownClass(s, c[1])) return error(404, "no such class");
            const json books = s.classStatistics(c[1]).value("book_lessons", json::object());
            if (books.contains(c[2])) return reply({{"course_history", books[c[2]]}});
            json list = json::array();
            for (const auto& lesson : s.data["lessons"])
                if (lesson.value("book_id", "") == c[2]) list.push_back(lesson);
            return reply(list);
        });
    return table;
}

}  // namespace teacher_routes

std::vector<RestRoute> teacherRoutes(const ContentStore& content,
                                     std::shared_ptr<ExamReleases> releases,
                                     std::shared_ptr<StudentState> students,
                                     AccountOfToken accountOfToken, TeachesStudent* teaches,
                                     OwnsClass* ownsClass) {
    return teacher_routes::routes(content,
                                  releases ? std::move(releases) : std::make_shared<ExamReleases>(),
                                  students, std::move(accountOfToken), teaches, ownsClass);
}

}  // namespace devserver
