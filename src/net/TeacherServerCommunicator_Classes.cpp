// The teacher's classes ("group" on the wire), their members, the students' applications and the
// manual release of lessons. Class and student ids are integers written in decimal.

#include "src/net/TeacherServerCommunicator.h"

#include "src/net/TeacherEndpointAddresses.h"

namespace addr = teacher_addresses;

namespace teacher_classes {
constexpr std::int64_t kNoClass = -1;
}  // namespace teacher_classes

void TeacherServerCommunicator::getClassList() {
    requestAsynchronous(addr::api() + "/group");
}

void TeacherServerCommunicator::getStudentListByClassId(std::int64_t classId) {
    requestAsynchronous(addr::api() + "/group/" + addr::decimal(classId));
}

void TeacherServerCommunicator::getNoClassStudentList() {
    requestAsynchronous(addr::login() + "/nogroup");
}

void TeacherServerCommunicator::getNoClassAndNewStudentList() {
    requestAsynchronous(addr::login() + "/group/pending");
}

void TeacherServerCommunicator::changeStudent_fromClass_toClass(std::int64_t studentId,
                                                                std::int64_t sourceClassId,
                                                                std::int64_t targetClassId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    makeFormRequest(addr::login() + "/group/move?" + *q);
    setPostValue_forKey(addr::decimal(studentId), "id");
    if (sourceClassId != teacher_classes::kNoClass)
        setPostValue_forKey(addr::decimal(sourceClassId), "source");
    if (targetClassId != teacher_classes::kNoClass)
        setPostValue_forKey(addr::decimal(targetClassId), "target");
    requestAsynchronous(std::nullopt);
}

void TeacherServerCommunicator::addStudent_toClass(std::int64_t studentId, std::int64_t classId) {
    changeStudent_fromClass_toClass(studentId, teacher_classes::kNoClass, classId);
}

void TeacherServerCommunicator::removeStudent_fromClass(std::int64_t studentId,
                                                        std::int64_t classId) {
    changeStudent_fromClass_toClass(studentId, classId, teacher_classes::kNoClass);
}

void TeacherServerCommunicator::createFriendRelationshipWithStudent_inClass(std::int64_t studentId,
                                                                            std::int64_t classId) {
    // The student cards offer this only inside a class; a classless student has nobody to
    // befriend, and the card starts no waiting state for it, so there is nothing to report.
    if (classId == teacher_classes::kNoClass) return;
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(addr::login() + "/friends_recommend/group?" + *q,
                 {{"user_id", addr::decimal(studentId)}, {"group_id", addr::decimal(classId)}});
    }
}

void TeacherServerCommunicator::addClass(const std::optional<std::string>& name) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) sendForm(addr::login() + "/group?" + *q, {{"name", name}});
}

void TeacherServerCommunicator::renameClass_byName(std::int64_t classId,
                                                   const std::optional<std::string>& name) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(addr::login() + "/group?" + *q, {{"id", addr::decimal(classId)}, {"name", name}});
}

void TeacherServerCommunicator::rebackgroundImageClass_byBackGroundImage_byName(
    std::int64_t classId, const std::optional<std::string>& background,
    const std::optional<std::string>& name) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(addr::login() + "/group?" + *q,
                 {{"id", addr::decimal(classId)}, {"background", background}, {"name", name}});
    }
}

void TeacherServerCommunicator::deleteClass(std::int64_t classId) {
    requestAsynchronous_needAccessToken_requestMethod(
        addr::login() + "/group/" + addr::decimal(classId), true, "DELETE");
}

void TeacherServerCommunicator::getRelationshipInfo() {
    requestAsynchronous(addr::login() + "/user/relationship/invite");
}

void TeacherServerCommunicator::agreeApplicationFrom(std::int64_t studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(addr::login() + "/user/relationship/" + addr::decimal(studentId) + "/accept?" + *q,
                 {});
}

void TeacherServerCommunicator::rejectApplicationFrom_withMessage(
    std::int64_t studentId, const std::optional<std::string>& message) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(addr::login() + "/user/relationship/" + addr::decimal(studentId) + "/reject?" + *q,
                 {{"message", message}});
    }
}

void TeacherServerCommunicator::removeRelationshipWith(std::int64_t studentId) {
    requestAsynchronous_needAccessToken_requestMethod(
        addr::login() + "/user/relationship/" + addr::decimal(studentId), true, "DELETE");
}

void TeacherServerCommunicator::recommendCourses_toStudents(
    const std::vector<std::string>& lessonIds, const std::vector<std::string>& userIds) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // Releasing to a whole class can take the service a while.
    timeOutSeconds_ = 30;
    makeFormRequest(addr::login() + "/course/recommend/manual?" + *q);
    for (const auto& id : lessonIds) setPostValue_forKey(id, "lesson_ids");
    for (const auto& id : userIds) setPostValue_forKey(id, "user_ids");
    requestAsynchronous(std::nullopt);
}
