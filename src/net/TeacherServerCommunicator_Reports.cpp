// What the teacher's statistics screens read: class and student reports, the class ranking, a
// student's achievements, score and mastered words, and the lesson and release histories by date
// and by book. Ids and dates are texts (a date as the service gave it in a date list).

#include "src/net/TeacherServerCommunicator.h"

#include "src/net/EndpointAddresses.h"

namespace teacher_reports {
// Builds the read requests behind the statistics screens. Each request method takes the token
// query first and returns without sending anything if there is none; otherwise it puts that query
// into the URL and passes needAccessToken as false, so the token is not asked for twice. Ids and
// dates go through endpoint::encode before they join a path or query. This function gives the
// common start of the class report addresses, to which the methods add a lesson, date or book
// part.
std::string classReport(const std::string& classId) {
    return endpoint::api() + "/report/group/" + endpoint::encode(classId);
}
}  // namespace teacher_reports

void TeacherServerCommunicator::getReportByClassId_lessonId(const std::string& classId,
                                                            const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // Here the request is made first and started in a second step, whereas most methods below hand
    // their URL straight to the start call.
    makePlainRequest(teacher_reports::classReport(classId) + "/lesson/" +
                     endpoint::encode(lessonId) + "?" + *q);
    // nullopt in place of a URL starts the request that makePlainRequest has just set up.
    requestAsynchronous_needAccessToken(std::nullopt, false);
}

// The token query comes first in this URL, directly after "?", so each id after it needs its own
// "&". Class and lesson are query values here, not path segments as in
// getReportByClassId_lessonId.
void TeacherServerCommunicator::getLessonLearningByClassId_lessonId(const std::string& classId,
                                                                    const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    makePlainRequest(endpoint::api() + "/event/statistic/lesson?" + *q + "&groupId=" +
                     endpoint::encode(classId) + "&lesson=" + endpoint::encode(lessonId));
    requestAsynchronous_needAccessToken(std::nullopt, false);
}

// The class id is part of the path, which leaves the token query as the whole query.
void TeacherServerCommunicator::getLeaderBoardInfoByClassId(const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() + "/rank/group/" + endpoint::encode(classId) + "/score?" + *q, false);
}

// Goes to the event base, unlike the other reads here, which use the API base.
void TeacherServerCommunicator::getAchievementByStudentId(const std::string& studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(endpoint::event() + "/statistic/achievement?" + *q +
                                                "&user_id=" + endpoint::encode(studentId),
                                            false);
}

// Both ids are path segments: student 42 and lesson 8 give /report/user/42/lesson/8/score.
void TeacherServerCommunicator::getScoreByStudentId_lessonId(const std::string& studentId,
                                                             const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/report/user/" +
                                                endpoint::encode(studentId) + "/lesson/" +
                                                endpoint::encode(lessonId) + "/score?" + *q,
                                            false);
}

// Fetches the dates of one student's history; a date from such a list is what
// getCourseHistoryByDate_userId takes.
void TeacherServerCommunicator::getCourseHistoryDateLineByUserId(const std::string& studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/course_history/date?user_id=" +
                                                endpoint::encode(studentId) + "&" + *q,
                                            false);
}

// The date is sent back as the text it came in, only encoded, so this code neither parses nor
// reformats it.
void TeacherServerCommunicator::getCourseHistoryByDate_userId(const std::string& date,
                                                              const std::string& studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() + "/course_history/get_history?date=" + endpoint::encode(date) +
                "&user_id=" + endpoint::encode(studentId) + "&" + *q,
            false);
}

// The class counterpart of the student history by date. The date is the last path segment here,
// not a query value.
void TeacherServerCommunicator::getCourseHistoryByDate_classId(const std::string& date,
                                                               const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(teacher_reports::classReport(classId) +
                                                "/lesson/date/" + endpoint::encode(date) + "?" + *q,
                                            false);
}

// Asks for what was released to the class on that date, as opposed to the lessons in its report.
// The date sits in the path, while the class is the group_id value in the query.
void TeacherServerCommunicator::getRecommendedCourseHistoryByDate_classId(
    const std::string& date, const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/course/recommend/teacher/date/" +
                                                endpoint::encode(date) +
                                                "?group_id=" + endpoint::encode(classId) + "&" + *q,
                                            false);
}

// The size is fixed at 20 in the URL and no page or offset is sent, so a caller cannot ask for
// more dates or a later part of the list through this method.
void TeacherServerCommunicator::getClassCourseHistoryDateLineByClassId(const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            teacher_reports::classReport(classId) + "/lesson/date?size=20&" + *q, false);
}

// Carries the same fixed size of 20 as the class lesson dates; change both together if the two
// date lists should stay equally long.
void TeacherServerCommunicator::getClassRecommendedCourseHistoryDateLineByClassId(
    const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() +
                                                "/course/recommend/teacher/date?group_id=" +
                                                endpoint::encode(classId) + "&size=20&" + *q,
                                            false);
}

// The path already names the mastered words, so the student id is the only value to add besides
// the token.
void TeacherServerCommunicator::getStudentWordStatisticByUserId(const std::string& studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() +
                "/event/statistic/word/master?user_id=" + endpoint::encode(studentId) + "&" + *q,
            false);
}

// Lists the books of a class; the id of one of them can then go to
// getClassCourseHistoryByClassId_bookId.
void TeacherServerCommunicator::getClassBookListByClassId(const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            teacher_reports::classReport(classId) + "/book/list?" + *q, false);
}

// Narrows the class history to one book: class 3 and book 12 give /report/group/3/book/12/lesson.
void TeacherServerCommunicator::getClassCourseHistoryByClassId_bookId(const std::string& classId,
                                                                      const std::string& bookId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(teacher_reports::classReport(classId) + "/book/" +
                                                endpoint::encode(bookId) + "/lesson?" + *q,
                                            false);
}
