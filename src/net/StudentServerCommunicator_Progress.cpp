// Student purchases, coins, finished lessons, the study preference, the study history, the study
// line's recommendations and the teachers' released lessons.

#include "src/Common/DeviceTools.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/net/StudentServerCommunicator_Addresses.h"

namespace {
// A list that changes carries a version: with the stored one the service answers only what
// changed since then, without one everything.
std::string studentProgressVersionQuery(const std::optional<std::string>& version) {
    return version ? "?version=" + student_net::encode(*version) + "&" : "?";
}
// Teacher recommendation pages fill a grid: 12 entries on a tablet, 9 on a phone.
std::string studentProgressPageQuery(std::int64_t page) {
    return "&size=" + student_net::number(DeviceTools::isPad() ? 12 : 9) +
           "&page=" + student_net::number(page);
}
}  // namespace

void StudentServerCommunicator::buyBookCourse(const std::optional<std::string>& bookCourseId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) sendForm(student_net::api() + "/buy?" + *q, {{"id", bookCourseId}});
}

void StudentServerCommunicator::getBoughtCategoryInfo(const std::optional<std::string>& version) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            student_net::api() + "/buy" + studentProgressVersionQuery(version) + *q, false);
}

void StudentServerCommunicator::setBookCoursePrice_bookCourseId(std::int64_t price,
                                                                const std::string& bookCourseId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(student_net::api() + "/book/" + student_net::encode(bookCourseId) + "/price?" + *q,
                 {{"price", student_net::number(price)}});
}

void StudentServerCommunicator::updateCoinByOriginalValue_increment(std::int64_t gold,
                                                                    std::int64_t increment) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(
            student_net::login() + "/user/profile?" + *q,
            {{"gold", student_net::number(gold)}, {"increment", student_net::number(increment)}});
}

void StudentServerCommunicator::setCategory_allPartFinished(
    const std::optional<std::string>& lessonId, bool finished) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(student_net::api() + "/user/lesson/finished?" + *q,
                 {{"id", lessonId}, {"finished", student_net::flag(finished)}});
}

void StudentServerCommunicator::getAllpartFinishedCategories(
    const std::optional<std::string>& version) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(student_net::api() + "/user/lesson/finished" +
                                                studentProgressVersionQuery(version) + *q,
                                            false);
}

void StudentServerCommunicator::
    postStudentPreferenceSettingWithGrade_publication_publicationValue_difficulty_goal(
        const std::optional<std::string>& grade, const std::optional<std::string>& publication,
        const std::optional<std::string>& publicationValue,
        const std::optional<std::string>& difficulty, std::int64_t goal) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // A negative goal means "no goal chosen" and is left out.
    sendForm(student_net::api() + "/preference/setting?" + *q,
             {{"grade", grade},
              {"publication", publication},
              {"difficulty", difficulty},
              {"publication_value", publicationValue},
              {"goal",
               goal >= 0 ? std::optional<std::string>(student_net::number(goal)) : std::nullopt}});
}

void StudentServerCommunicator::postCourseHistoryById_finished_skipped(
    const std::optional<std::string>& courseId, bool finished, bool skipped) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(student_net::api() + "/course_history/save_history?" + *q,
                 {{"course_id", courseId},
                  {"finished", student_net::flag(finished)},
                  {"is_skipped", student_net::flag(skipped)}});
}

void StudentServerCommunicator::getCourseHistoryDateLine() {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(student_net::api() + "/course_history/date?" + *q,
                                            false);
}

void StudentServerCommunicator::getDetailCourseHistoryDateLine() {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            student_net::api() + "/course_history/date/lesson?" + *q, false);
}

void StudentServerCommunicator::getCourseHistoryByDate(const std::string& date) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            student_net::api() + "/course_history/get_history?date=" + student_net::encode(date) +
                "&" + *q,
            false);
}

void StudentServerCommunicator::getCourseByRecommenType_lessonId_isSkipped(
    const std::optional<std::string>& type, const std::optional<std::string>& lessonId,
    bool skipped) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    timeOutSeconds_ = 30;
    sendForm(student_net::api() + "/course/recommend?" + *q,
             {{"type", type}, {"lesson_id", lessonId}, {"is_skipped", student_net::flag(skipped)}});
}

void StudentServerCommunicator::deleteCategory_upstreamId(const std::string& lessonId,
                                                          const std::string& upstreamId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken_requestMethod(
            student_net::api() +
                "/course/recommend/manual?lesson_id=" + student_net::encode(lessonId) +
                "&upstream_id=" + student_net::encode(upstreamId) + "&" + *q,
            false, "DELETE");
}

void StudentServerCommunicator::getTeacherRecommendTeacherList() {
    requestAsynchronous(student_net::api() + "/course/recommend/teacher");
}

void StudentServerCommunicator::getTeacherRecommendDateListByTeacherId_page(
    const std::string& teacherId, std::int64_t page) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(student_net::api() + "/course/recommend/teacher/" +
                                                student_net::encode(teacherId) + "/date?" + *q +
                                                studentProgressPageQuery(page),
                                            false);
}

void StudentServerCommunicator::getTeacherRecommendDailyCourseWithTeacherId_date_page(
    const std::string& teacherId, const std::string& date, std::int64_t page) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            student_net::api() + "/course/recommend/teacher/" + student_net::encode(teacherId) +
                "/date/" + student_net::encode(date) + "?" + *q + studentProgressPageQuery(page),
            false);
}
