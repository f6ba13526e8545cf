/*
 * Answers the requests by which a student hands in practice results, test answers and lesson or
 * exam statistics, and remembers what was taken. Each handler first reads and checks the request,
 * and a refused one leaves the ledger untouched. It then calls the ledger's take under the
 * ledger's mutex, where a set of text keys tells a new result from a repeat. Practice results and
 * test answers get the same reply either way, while a repeated statistics record is answered as a
 * duplicate and goes no further. Fresh statistics move on to the shared student state, whose
 * figures fill the reply.
 */
#include "devserver/SubmissionRoutes.h"

#include <charconv>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

namespace devserver {

namespace {
using json = nlohmann::json;

RestReply submissionReply(const json& doc, int status = 200) {
    RestReply r;
    r.status = status;
    // The replace handler puts U+FFFD where text is not valid UTF-8. The default handler would
    // throw here, and replies echo form fields such as courseId as they came.
    r.body = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

RestReply submissionRefusal(const std::string& msg) {
    return submissionReply({{"code", "PARAM_ERROR"}, {"msg", msg}}, 400);
}

// The whole text must be a number that fits 64 bits: "-5" passes, while "", "+5", " 5", "12a" and
// an overflowing value give nullopt.
std::optional<std::int64_t> submissionInteger(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A score sent as a whole or a decimal number ("85", "85.0"), cut to a whole number.
std::optional<std::int64_t> submissionScore(const std::string& text) {
    // Whole numbers go first so that large ones stay exact; a double loses single units above
    // 2^53.
    if (auto whole = submissionInteger(text)) return whole;
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        // A rest after the number, as in "85x", is refused, and "85.9" becomes 85. Text without a
        // number makes stod throw, which ends in nullopt as well.
        if (used == text.size()) return static_cast<std::int64_t>(value);
    } catch (...) {
    }
    return std::nullopt;
}
}  // namespace

struct SubmissionLedger::Impl {
    mutable std::mutex mutex;
    std::vector<HandedInResult> taken;
    std::set<std::string> keys;  // "<student>\n<kind>\n<key>\n<body>" of what was taken
    std::size_t repeats = 0;

    // Takes the result unless the same one was taken before. Call locked.
    bool take(HandedInResult result, bool bodyCounts) {
        // Without bodyCounts the body stays out of the key, so a second practice result with the
        // same course, time and type but score 90 instead of 85 is a repeat, and the ledger keeps
        // 85. The key must be built before result is moved from below.
        const std::string key = result.student + "\n" + result.kind + "\n" + result.key + "\n" +
                                (bodyCounts ? result.body : std::string());
        if (!keys.insert(key).second) {
            ++repeats;
            return false;
        }
        taken.push_back(std::move(result));
        return true;
    }
};

SubmissionLedger::SubmissionLedger() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr can only delete Impl where that type is complete; the header
// just declares it.
SubmissionLedger::~SubmissionLedger() = default;

// Returns a copy made under the lock, so the caller can walk it while requests go on adding
// results.
std::vector<HandedInResult> SubmissionLedger::taken() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->taken;
}

std::size_t SubmissionLedger::repeats() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->repeats;
}

// Empties the list, the keys and the count under one lock; a result sent before the call then
// counts as new.
void SubmissionLedger::clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->taken.clear();
    impl_->keys.clear();
    impl_->repeats = 0;
}

std::vector<RestRoute> submissionRoutes(std::shared_ptr<SubmissionLedger> ledger,
                                        std::shared_ptr<StudentState> students) {
    std::vector<RestRoute> routes;
    const std::string id = R"([A-Za-z0-9_\-]{1,64})";
    // Captures by reference, which is fine only while the table is being built. The handlers
    // outlive this function, so they must capture what they use by value, as they do with the
    // shared pointers and ledgerKind.
    auto route = [&](std::string method, std::string pattern, AccountRestHandler handler) {
        routes.push_back(
            RestRoute{std::move(method), std::move(pattern), true, {}, std::move(handler)});
    };
    auto studentOf = [](const json& account) { return account.value("username", std::string()); };

    route("POST", "/student/collect",
          [ledger, studentOf](const RecordedRequest& rec, const json& account, const json&) {
              const auto score = submissionScore(rec.formValue("score"));
              const auto time = submissionInteger(rec.formValue("timestamp"));
              if (!score || !time) return submissionRefusal("score and timestamp");
              const std::string course = rec.formValue("courseId");
              const std::string type = rec.formValue("type");
              {
                  std::lock_guard lock(ledger->impl_->mutex);
                  // The outcome is ignored on purpose, since a repeat gets the same answer as the
                  // first report.
                  ledger->impl_->take(
                      {studentOf(account), "practice",
                       course + "-" + std::to_string(*time) + "-" + type, std::to_string(*score)},
                      false);
              }
              return submissionReply(
                  {{"courseId", course}, {"timestamp", *time}, {"score", *score}, {"type", type}});
          });

    for (const char* kind : {"challenge", "listening_report"}) {
        const std::string ledgerKind = std::string(kind) == "challenge" ? "exam" : "listening";
        route("POST", "/pebase/lesson/(" + id + ")/" + kind,
              [ledger, studentOf, ledgerKind](const RecordedRequest& rec, const json& account,
                                              const json&) {
                  if (json::parse(rec.body, nullptr, false).is_discarded())
                      return submissionRefusal("body is not JSON");
                  // The lesson is the path's fourth segment: /pebase/lesson/<id>/<kind>.
                  const std::string prefix = "/pebase/lesson/";
                  // For "/pebase/lesson/L7/challenge" rest is "L7/challenge" and lesson becomes
                  // "L7".
                  const std::string rest = rec.path.substr(prefix.size());
                  const std::string lesson = rest.substr(0, rest.find('/'));
                  {
                      std::lock_guard lock(ledger->impl_->mutex);
                      // The body is compared as raw text, so the same answers with other spacing
                      // or key order count as a new result.
                      ledger->impl_->take({studentOf(account), ledgerKind, lesson, rec.body}, true);
                  }
                  return submissionReply({{"code", "success"}, {"lesson", lesson}});
              });
    }

    for (const char* kind : {"exam", "article"}) {
        const std::string ledgerKind = std::string(kind) == "exam" ? "examStatistic" : "article";
        route("POST", std::string("/event/statistic/") + kind,
              [ledger, students, studentOf, ledgerKind](const RecordedRequest& rec,
                                                        const json& account, const json&) {
                  const json body = json::parse(rec.body, nullptr, false);
                  if (body.is_discarded() || !(body.is_object() || body.is_array()))
                      return submissionRefusal("body is not a JSON object or list");
                  const std::string requestId = rec.header("Request-ID");
                  {
                      std::lock_guard lock(ledger->impl_->mutex);
                      // With a Request-ID the id alone decides, even if the body differs; without
                      // one the body does. Student and kind are part of the key too, so one id
                      // used for an exam and an article gives two results.
                      const bool fresh = ledger->impl_->take(
                          {studentOf(account), ledgerKind, requestId, rec.body}, requestId.empty());
                      // Returning here keeps a resent record from adding credits twice.
                      if (!fresh) {
                          RestReply duplicate = submissionReply({{"duplicate-error", true}});
                          duplicate.headers.emplace_back("duplicate-error", "1");
                          return duplicate;
                      }
                  }
                  // Stands when no numeric score came; a sent score of 0 replaces it and adds
                  // nothing.
                  std::int64_t added = 10;
                  if (body.is_object() && body.contains("score") && body["score"].is_number())
                      added = body["score"].get<std::int64_t>();
                  // A lesson's statistics name it: it goes into today's history.
                  std::string lesson;
                  if (body.is_object() && body.contains("lessonId") && body["lessonId"].is_string())
                      lesson = body["lessonId"].get<std::string>();
                  // Called after the ledger's lock is released, so the two locks are never held
                  // together here.
                  const StudentState::StudyFigures figures =
                      students->takeStatistics(account, added, lesson, body);
                  json footprint = json::array();
                  // The first two steps are fixed and only the last is the student's own: with 4
                  // steps today the list reads 3, 5, 4.
                  for (std::int64_t step : {std::int64_t{3}, std::int64_t{5}, figures.steps})
                      footprint.push_back({{"step", step}});
                  std::int64_t words = 0;
                  if (body.is_object() && body.contains("wordCount") &&
                      body["wordCount"].is_number_integer())
                      words = body["wordCount"].get<std::int64_t>();
                  json goal = {{"thisStep", figures.thisStep}, {"finishStep", figures.steps},
                               {"goalStep", figures.goalStep}, {"avgStep", 4},
                               {"stepFootprint", footprint},   {"days", 3}};
                  // Present only with the part that reached the goal: the app shows its goal ring
                  // whenever the key is there, and a tap on the ring leaves the course.
                  if (figures.reachedGoal) goal["goalCompleteMsg"] = "今天的目标完成了！";
                  // With 100 credits before and a part worth 15, score is 115 and theScore 15.
                  json answer = {{"duplicate-error", false},
                                 {"score", figures.credits},
                                 {"theScore", added},
                                 {"goal", goal},
                                 {"learning",
                                  {{"listeningDuration", figures.listeningSeconds},
                                   {"wordCount", words},
                                   {"readWordCount", figures.readWords},
                                   {"recordScore", figures.recordScore},
                                   {"todayScore", figures.todayScore}}},
                                 {"levelUp", false}};
                  if (!figures.level.empty()) answer["level"] = figures.level;
                  return submissionReply(answer);
              });
    }
    return routes;
}

}  // namespace devserver
