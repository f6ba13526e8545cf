// What the teacher's statistics screens read: class and student reports, the class ranking, a
// student's achievements, score and mastered words, and the lesson and release histories by date
// and by book. Ids and dates are texts (a date as the service gave it in a date list).

#include "src/net/TeacherServerCommunicator.h"

#include "src/net/TeacherEndpointAddresses.h"

namespace addr = teacher_addresses;

namespace teacher_reports {
std::string classReport(const std::string& classId) {
    return addr::api() + "/report/group/" + addr::enc(classId);
}
}  // namespace teacher_reports

void TeacherServerCommunicator::getReportByClassId_lessonId(const std::string& classId,
                                                            const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    makePlainRequest(teacher_reports::classReport(classId) + "/lesson/" + addr::enc(lessonId) +
                     "?" + *q);
    requestAsynchronous_needAccessToken(std::nullopt, false);
}

void TeacherServerCommunicator::getLessonLearningByClassId_lessonId(const std::string& classId,
                                                                    const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    makePlainRequest(addr::api() + "/event/statistic/lesson?" + *q +
                     "&groupId=" + addr::enc(classId) + "&lesson=" + addr::enc(lessonId));
    requestAsynchronous_needAccessToken(std::nullopt, false);
}

void TeacherServerCommunicator::getLeaderBoardInfoByClassId(const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            addr::api() + "/rank/group/" + addr::enc(classId) + "/score?" + *q, false);
}

void TeacherServerCommunicator::getAchievementByStudentId(const std::string& studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            addr::event() + "/statistic/achievement?" + *q + "&user_id=" + addr::enc(studentId),
            false);
}

void TeacherServerCommunicator::getScoreByStudentId_lessonId(const std::string& studentId,
                                                             const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(addr::api() + "/report/user/" + addr::enc(studentId) +
                                                "/lesson/" + addr::enc(lessonId) + "/score?" + *q,
                                            false);
}

void TeacherServerCommunicator::getCourseHistoryDateLineByUserId(const std::string& studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            addr::api() + "/course_history/date?user_id=" + addr::enc(studentId) + "&" + *q, false);
}

void TeacherServerCommunicator::getCourseHistoryByDate_userId(const std::string& date,
                                                              const std::string& studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            addr::api() + "/course_history/get_history?date=" + addr::enc(date) +
                "&user_id=" + addr::enc(studentId) + "&" + *q,
            false);
}

void TeacherServerCommunicator::getCourseHistoryByDate_classId(const std::string& date,
                                                               const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            teacher_reports::classReport(classId) + "/lesson/date/" + addr::enc(date) + "?" + *q,
            false);
}

void TeacherServerCommunicator::getRecommendedCourseHistoryByDate_classId(
    const std::string& date, const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(addr::api() + "/course/recommend/teacher/date/" +
                                                addr::enc(date) +
                                                "?group_id=" + addr::enc(classId) + "&" + *q,
                                            false);
}

void TeacherServerCommunicator::getClassCourseHistoryDateLineByClassId(const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            teacher_reports::classReport(classId) + "/lesson/date?size=20&" + *q, false);
}

void TeacherServerCommunicator::getClassRecommendedCourseHistoryDateLineByClassId(
    const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            addr::api() + "/course/recommend/teacher/date?group_id=" + addr::enc(classId) +
                "&size=20&" + *q,
            false);
}

void TeacherServerCommunicator::getStudentWordStatisticByUserId(const std::string& studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            addr::api() + "/event/statistic/word/master?user_id=" + addr::enc(studentId) + "&" + *q,
            false);
}

void TeacherServerCommunicator::getClassBookListByClassId(const std::string& classId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            teacher_reports::classReport(classId) + "/book/list?" + *q, false);
}

void TeacherServerCommunicator::getClassCourseHistoryByClassId_bookId(const std::string& classId,
                                                                      const std::string& bookId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            teacher_reports::classReport(classId) + "/book/" + addr::enc(bookId) + "/lesson?" + *q,
            false);
}
