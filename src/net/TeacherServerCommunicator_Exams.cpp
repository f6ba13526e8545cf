// The teacher's exams of a lesson ("challenge" on the wire), on the exam base: the classes an
// exam can go to, the class reports, knowledge points, the item preview with its pages, items by
// id, and releasing an exam to classes or to an e-mail address.

#include "src/net/TeacherServerCommunicator.h"

#include "net/HttpCache.h"
#include "net/HttpRequest.h"
#include "src/net/EndpointAddresses.h"

namespace teacher_exams {
// Builds the exam requests of a lesson, most of them on the address this function returns, with
// the lesson id encoded as one path segment. Reports are plain reads, while previews, items by id
// and releases are posted as forms and the conditions for building an exam as JSON. The shorter
// knowledge point and preview methods fill in defaults and pass on to the longest variant, which
// does the work. Knowledge points are the one request whose start is held back, so that its cache
// can be set up first.
std::string lessonBase(const std::string& lessonId) {
    return endpoint::exam() + "/lesson/" + endpoint::encode(lessonId);
}
}  // namespace teacher_exams

// No token query is added here or in the two report reads below; the URL goes to
// requestAsynchronous without one.
void TeacherServerCommunicator::getClassListByCategoryId(const std::string& lessonId) {
    requestAsynchronous(teacher_exams::lessonBase(lessonId) + "/challenge_group");
}

void TeacherServerCommunicator::getExamResultByCategoryId(const std::string& lessonId) {
    requestAsynchronous(teacher_exams::lessonBase(lessonId) + "/challenge_report");
}

void TeacherServerCommunicator::getListeningResultByCategoryId(const std::string& lessonId) {
    requestAsynchronous(teacher_exams::lessonBase(lessonId) + "/listening_report");
}

void TeacherServerCommunicator::getKnowledgePoints(const std::string& catalogs) {
    getKnowledgePoints_type_difficulty_name(catalogs, std::nullopt, std::nullopt, std::nullopt);
}

void TeacherServerCommunicator::getKnowledgePoints_type_difficulty(
    const std::string& catalogs, const std::optional<std::string>& type,
    const std::optional<std::string>& difficulty) {
    getKnowledgePoints_type_difficulty_name(catalogs, type, difficulty, std::nullopt);
}

// Only filters that hold a value reach the URL, and the token query closes it. Catalogs 5 with
// type 2 and nothing else gives /knowledge?catalogs=5&type=2& and then the token query.
void TeacherServerCommunicator::getKnowledgePoints_type_difficulty_name(
    const std::string& catalogs, const std::optional<std::string>& type,
    const std::optional<std::string>& difficulty, const std::optional<std::string>& name) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    std::string url = endpoint::exam() + "/knowledge?catalogs=" + endpoint::encode(catalogs);
    if (name) url += "&name=" + endpoint::encode(*name);
    if (type) url += "&type=" + endpoint::encode(*type);
    if (difficulty) url += "&difficulty=" + endpoint::encode(*difficulty);
    url += "&" + *q;
    // The last false keeps the request from starting, since the cache and its policy must be in
    // place before startRequest.
    requestAsynchronous_needAccessToken_requestMethod_autoStart(url, false, "GET", false);
    // Without a request object there is nothing to configure or start.
    if (!request()) return;
    // The exam-making screen must still offer knowledge points when the service is out of reach:
    // the answer is kept on disk and revalidated on every request.
    request()->setCache(net::HttpCache::sharedCache());
    request()->setCachePolicy(net::HttpRequest::CachePolicy::RevalidateFallbackToCache);
    startRequest();
}

// The conditions are the request body, so the token has to travel in the URL; jsonData is handed
// on even when it is empty.
void TeacherServerCommunicator::getExamByConditionInfo_categoryId(
    const std::optional<base::Bytes>& jsonData, const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        postJsonData_toUrl(jsonData,
                           teacher_exams::lessonBase(lessonId) + "/build_challenge?" + *q);
}

// Asks for the first page of the preview. The token is already in the URL built here, so
// needAccessToken is false; with true it would be added a second time.
void TeacherServerCommunicator::
    getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs(
        const std::string& knowledgePoint, const std::string& examType,
        const std::optional<std::string>& difficulty, const std::vector<std::string>& excludes,
        std::int64_t count, const std::string& lessonId, const std::string& catalogs) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs_specifiedUrl_needAccessToken(
        knowledgePoint, examType, difficulty, excludes, count, lessonId, catalogs,
        teacher_exams::lessonBase(lessonId) +
            "/challenge_preview?catalogs=" + endpoint::encode(catalogs) + "&" + *q,
        false);
}

// Serves the first page and the following ones alike: the caller supplies the URL and the form
// repeats the same conditions. lessonId and catalogs are not read, so both must already be
// contained in that URL.
void TeacherServerCommunicator::
    getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs_specifiedUrl_needAccessToken(
        const std::string& knowledgePoint, const std::string& examType,
        const std::optional<std::string>& difficulty, const std::vector<std::string>& excludes,
        std::int64_t count, const std::string& /*lessonId*/, const std::string& /*catalogs*/,
        const std::string& url, bool needAccessToken) {
    std::string full = url;
    if (needAccessToken) {
        // The next-page URL from "Link" already holds a query, so the token joins it with "&".
        const auto q = tokenQueryOrUnauthorized();
        // Returning before makeFormRequest means that no half-filled request is left behind by
        // this call.
        if (!q) return;
        full += "&" + *q;
    }
    makeFormRequest(full);
    setPostValue_forKey(knowledgePoint, "name");
    setPostValue_forKey(examType, "type");
    setPostValue_forKey(difficulty, "difficulty");
    // One call per item id to leave out; an empty list adds no "excludes" field.
    for (const auto& id : excludes) setPostValue_forKey(id, "excludes");
    // Zero or a negative count leaves "quantity" out, so the request then names no number of
    // items.
    if (count > 0) setPostValue_forKey(std::to_string(count), "quantity");
    setPostValue_forKey(std::string("1"), "v");
    requestAsynchronous(std::nullopt);
}

// The ids go in the form, one "questionIds" call each, which keeps a long list out of the URL. An
// empty list is still sent.
void TeacherServerCommunicator::getExamItemsByItemIdList(const std::vector<std::string>& itemIds) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    makeFormRequest(endpoint::exam() + "/challenge?" + *q);
    for (const auto& id : itemIds) setPostValue_forKey(id, "questionIds");
    requestAsynchronous(std::nullopt);
}

// Item ids are texts and go out unchanged, while class ids are integers and are turned into
// decimal text. Two items for classes 4 and 6 make two "questions" calls and two "groups" calls.
void TeacherServerCommunicator::releaseExamByItems_classIds_categoryId(
    const std::vector<std::string>& itemIds, const std::vector<std::int64_t>& classIds,
    const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    makeFormRequest(teacher_exams::lessonBase(lessonId) + "/challenge_build?" + *q);
    for (const auto& id : itemIds) setPostValue_forKey(id, "questions");
    for (const auto id : classIds) setPostValue_forKey(std::to_string(id), "groups");
    requestAsynchronous(std::nullopt);
}

void TeacherServerCommunicator::releaseExamByEmail_categoryId(const std::string& address,
                                                              const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(teacher_exams::lessonBase(lessonId) + "/challenge/send?" + *q, {{"to", address}});
}
