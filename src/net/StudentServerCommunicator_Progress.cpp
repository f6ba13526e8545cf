// Student purchases, coins, finished lessons, the study preference, the study history, the study
// line's recommendations and the teachers' released lessons.

#include "net/HttpRequest.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/net/EndpointAddresses.h"
#include "src/net/StudentServerCommunicator.h"

namespace {
// A list that changes carries a version: with the stored one the service answers only what
// changed since then, without one everything.
std::string studentProgressVersionQuery(const std::optional<std::string>& version) {
    // Both outcomes end so that the token query can follow directly: a stored version "7" gives
    // "?version=7&", no version gives a bare "?". Callers therefore append the token query without
    // a separator of their own. A version that is present but empty still counts as present and
    // gives "?version=&".
    return version ? "?version=" + endpoint::encode(*version) + "&" : "?";
}
// Teacher recommendation pages fill a grid: 12 entries on a tablet, 9 on a phone.
std::string studentProgressPageQuery(std::int64_t page) {
    // The text starts with "&", so it can only be appended to an address that already has a query.
    // Page 2 on a phone gives "&size=9&page=2". The page number is passed on unchanged, with no
    // range check here.
    return "&size=" + endpoint::decimal(DeviceTools::isPad() ? 12 : 9) +
           "&page=" + endpoint::decimal(page);
}
}  // namespace

void StudentServerCommunicator::buyBookCourse(const std::optional<std::string>& bookCourseId) {
    // The token query is fetched before anything is built; when it comes back empty, the method
    // ends without sending the form. Most methods below keep this pattern, so a caller can't count
    // on a request having gone out.
    const auto q = tokenQueryOrUnauthorized();
    if (q) sendForm(endpoint::api() + "/buy?" + *q, {{"id", bookCourseId}});
}

void StudentServerCommunicator::getBoughtCategoryInfo(const std::optional<std::string>& version) {
    const auto q = tokenQueryOrUnauthorized();
    // The token query is already part of the address, and the request is made with false for its
    // need-token argument. The order matters: the version part supplies the "?" and the separator
    // that the token query relies on.
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() + "/buy" + studentProgressVersionQuery(version) + *q, false);
}

void StudentServerCommunicator::setBookCoursePrice_bookCourseId(std::int64_t price,
                                                                const std::string& bookCourseId) {
    const auto q = tokenQueryOrUnauthorized();
    // The book id becomes a path segment, so it is encoded to keep a slash or "?" in it from
    // changing the path. The price goes in the form as decimal text; zero and negative values are
    // not filtered.
    if (q)
        sendForm(endpoint::api() + "/book/" + endpoint::encode(bookCourseId) + "/price?" + *q,
                 {{"price", endpoint::decimal(price)}});
}

void StudentServerCommunicator::updateCoinByOriginalValue_increment(std::int64_t gold,
                                                                    std::int64_t increment) {
    // The empty id makes the longer method skip its "Request-ID" header, so a report sent this way
    // carries nothing that marks a repeat as the same report.
    updateCoinByOriginalValue_increment_requestId(gold, increment, {});
}

void StudentServerCommunicator::updateCoinByOriginalValue_increment_requestId(
    std::int64_t gold, std::int64_t increment, const std::string& requestId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // The steps are done by hand instead of through sendForm because a header has to be added
    // between building and sending. The form request must be made first, since the values and the
    // header are put on that request, and it must be complete before the last call sends it.
    makeFormRequest(endpoint::login() + "/user/profile?" + *q);
    // The two numbers go out separately and are not added up here: a gold of 100 with an increment
    // of 5 is sent as "100" and "5".
    setPostValue_forKey(endpoint::decimal(gold), "gold");
    setPostValue_forKey(endpoint::decimal(increment), "increment");
    if (!requestId.empty()) request()->addRequestHeader("Request-ID", requestId);
    // No address is given because the request prepared above already has one.
    requestAsynchronous(std::nullopt);
}

void StudentServerCommunicator::setCategory_allPartFinished(
    const std::optional<std::string>& lessonId, bool finished) {
    const auto q = tokenQueryOrUnauthorized();
    // The flag is sent in both directions: true as "1" and false as "0", so a finished mark can
    // also be reported as not finished.
    if (q)
        sendForm(endpoint::api() + "/user/lesson/finished?" + *q,
                 {{"id", lessonId}, {"finished", endpoint::flag(finished)}});
}

void StudentServerCommunicator::getAllpartFinishedCategories(
    const std::optional<std::string>& version) {
    const auto q = tokenQueryOrUnauthorized();
    // Reads from the same path that setCategory_allPartFinished posts to, so a change to one
    // address most likely concerns the other.
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() + "/user/lesson/finished" + studentProgressVersionQuery(version) + *q,
            false);
}

void StudentServerCommunicator::
    postStudentPreferenceSettingWithGrade_publication_publicationValue_difficulty_goal(
        const std::optional<std::string>& grade, const std::optional<std::string>& publication,
        const std::optional<std::string>& publicationValue,
        const std::optional<std::string>& difficulty, std::int64_t goal) {
    const auto q = tokenQueryOrUnauthorized();
    // Zero counts as a chosen goal: 0 is sent as "0", while -1 becomes an empty optional. The form
    // pairs values by key, not by parameter order, and the four text parameters share one type, so
    // the compiler won't notice two swapped arguments in a call.
    if (!q) return;
    // A negative goal means "no goal chosen" and is left out.
    sendForm(
        endpoint::api() + "/preference/setting?" + *q,
        {{"grade", grade},
         {"publication", publication},
         {"difficulty", difficulty},
         {"publication_value", publicationValue},
         {"goal", goal >= 0 ? std::optional<std::string>(endpoint::decimal(goal)) : std::nullopt}});
}

void StudentServerCommunicator::postCourseHistoryById_finished_skipped(
    const std::optional<std::string>& courseId, bool finished, bool skipped) {
    const auto q = tokenQueryOrUnauthorized();
    // The two flags are independent and are not checked against each other; both are sent each
    // time, as "1" or "0".
    if (q)
        sendForm(endpoint::api() + "/course_history/save_history?" + *q,
                 {{"course_id", courseId},
                  {"finished", endpoint::flag(finished)},
                  {"is_skipped", endpoint::flag(skipped)}});
}

void StudentServerCommunicator::getCourseHistoryDateLine() {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/course_history/date?" + *q, false);
}

void StudentServerCommunicator::getDetailCourseHistoryDateLine() {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/course_history/date/lesson?" + *q,
                                            false);
}

void StudentServerCommunicator::getCourseHistoryByDate(const std::string& date) {
    const auto q = tokenQueryOrUnauthorized();
    // The date is opaque text here: it is encoded but its format is not checked, so the caller
    // must pass it in the form the service expects.
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/course_history/get_history?date=" +
                                                endpoint::encode(date) + "&" + *q,
                                            false);
}

void StudentServerCommunicator::getCourseByRecommenType_lessonId_isSkipped(
    const std::optional<std::string>& type, const std::optional<std::string>& lessonId,
    bool skipped) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // The time limit is a member of the client rather than an argument of sendForm, so it has to
    // be set before the form is sent. It is left untouched when there is no token query, because
    // the method has returned by then.
    timeOutSeconds_ = 30;
    sendForm(endpoint::api() + "/course/recommend?" + *q,
             {{"type", type}, {"lesson_id", lessonId}, {"is_skipped", endpoint::flag(skipped)}});
}

void StudentServerCommunicator::deleteCategory_upstreamId(const std::string& lessonId,
                                                          const std::string& upstreamId) {
    const auto q = tokenQueryOrUnauthorized();
    // Both ids travel in the query, each encoded separately, so an "&" inside one can't start a
    // new parameter. The method name is passed explicitly to make this a DELETE.
    if (q)
        requestAsynchronous_needAccessToken_requestMethod(
            endpoint::api() + "/course/recommend/manual?lesson_id=" + endpoint::encode(lessonId) +
                "&upstream_id=" + endpoint::encode(upstreamId) + "&" + *q,
            false, "DELETE");
}

void StudentServerCommunicator::getTeacherRecommendTeacherList() {
    // Unlike its neighbours, this one builds no token query and has no early return, so it goes
    // straight to requestAsynchronous.
    requestAsynchronous(endpoint::api() + "/course/recommend/teacher");
}

void StudentServerCommunicator::getTeacherRecommendDateListByTeacherId_page(
    const std::string& teacherId, std::int64_t page) {
    const auto q = tokenQueryOrUnauthorized();
    // The token query must come before the page part, which begins with "&" and needs a parameter
    // in front of it.
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/course/recommend/teacher/" +
                                                endpoint::encode(teacherId) + "/date?" + *q +
                                                studentProgressPageQuery(page),
                                            false);
}

void StudentServerCommunicator::getTeacherRecommendDailyCourseWithTeacherId_date_page(
    const std::string& teacherId, const std::string& date, std::int64_t page) {
    const auto q = tokenQueryOrUnauthorized();
    // Teacher id and date are both path segments, so each is encoded before the "?" that opens the
    // query; token and page part follow in that order.
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() + "/course/recommend/teacher/" + endpoint::encode(teacherId) +
                "/date/" + endpoint::encode(date) + "?" + *q + studentProgressPageQuery(page),
            false);
}
