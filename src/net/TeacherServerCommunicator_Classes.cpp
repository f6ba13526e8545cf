// The teacher's classes ("group" on the wire), their members, the students' applications and the
// manual release of lessons. Class and student ids are integers written in decimal.

#include "src/net/TeacherServerCommunicator.h"

#include "src/net/EndpointAddresses.h"

namespace teacher_classes {
// Builds the requests for classes, their members and the students' applications. Simple reads and
// the two DELETE calls hand over a URL without a token and leave adding it to the request call,
// while the form posts fetch the token query first and stop if there is none. Adding, moving and
// removing a student all pass through changeStudent_fromClass_toClass. There kNoClass marks a
// missing side of the move, so it must stay a value that no real class uses as its id.
constexpr std::int64_t kNoClass = -1;
}  // namespace teacher_classes

void TeacherServerCommunicator::getClassList() {
    requestAsynchronous(endpoint::api() + "/group");
}

void TeacherServerCommunicator::getStudentListByClassId(std::int64_t classId) {
    requestAsynchronous(endpoint::api() + "/group/" + endpoint::decimal(classId));
}

void TeacherServerCommunicator::getNoClassStudentList() {
    requestAsynchronous(endpoint::login() + "/nogroup");
}

void TeacherServerCommunicator::getNoClassAndNewStudentList() {
    requestAsynchronous(endpoint::login() + "/group/pending");
}

// Moves a student between classes, with either side optional. Moving student 42 from class 7 to
// class 9 posts id=42, source=7 and target=9.
void TeacherServerCommunicator::changeStudent_fromClass_toClass(std::int64_t studentId,
                                                                std::int64_t sourceClassId,
                                                                std::int64_t targetClassId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    makeFormRequest(endpoint::login() + "/group/move?" + *q);
    setPostValue_forKey(endpoint::decimal(studentId), "id");
    // With kNoClass the field is left out, so -1 is not posted as if it were a class id.
    if (sourceClassId != teacher_classes::kNoClass)
        setPostValue_forKey(endpoint::decimal(sourceClassId), "source");
    // A removal from class 7 therefore posts id and source=7 only. Nothing here stops a call with
    // kNoClass on both sides, which would post the id alone.
    if (targetClassId != teacher_classes::kNoClass)
        setPostValue_forKey(endpoint::decimal(targetClassId), "target");
    requestAsynchronous(std::nullopt);
}

void TeacherServerCommunicator::addStudent_toClass(std::int64_t studentId, std::int64_t classId) {
    changeStudent_fromClass_toClass(studentId, teacher_classes::kNoClass, classId);
}

void TeacherServerCommunicator::removeStudent_fromClass(std::int64_t studentId,
                                                        std::int64_t classId) {
    changeStudent_fromClass_toClass(studentId, classId, teacher_classes::kNoClass);
}

// The kNoClass test comes before the token lookup, so a classless call returns without touching
// the session or the network.
void TeacherServerCommunicator::createFriendRelationshipWithStudent_inClass(std::int64_t studentId,
                                                                            std::int64_t classId) {
    // The student cards offer this only inside a class; a classless student has nobody to
    // befriend, and the card starts no waiting state for it, so there is nothing to report.
    if (classId == teacher_classes::kNoClass) return;
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(
            endpoint::login() + "/friends_recommend/group?" + *q,
            {{"user_id", endpoint::decimal(studentId)}, {"group_id", endpoint::decimal(classId)}});
    }
}

// Posts to the same address as renameClass_byName; the missing "id" field is what sets a new class
// apart from a change to an existing one.
void TeacherServerCommunicator::addClass(const std::optional<std::string>& name) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) sendForm(endpoint::login() + "/group?" + *q, {{"name", name}});
}

void TeacherServerCommunicator::renameClass_byName(std::int64_t classId,
                                                   const std::optional<std::string>& name) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(endpoint::login() + "/group?" + *q,
                 {{"id", endpoint::decimal(classId)}, {"name", name}});
}

// Uses the same form address as a rename, with the background as an extra field; the name is
// handed on too, even when it is empty.
void TeacherServerCommunicator::rebackgroundImageClass_byBackGroundImage_byName(
    std::int64_t classId, const std::optional<std::string>& background,
    const std::optional<std::string>& name) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(endpoint::login() + "/group?" + *q,
                 {{"id", endpoint::decimal(classId)}, {"background", background}, {"name", name}});
    }
}

// The URL carries no token here, so needAccessToken is true, unlike in the methods that append the
// token query themselves.
void TeacherServerCommunicator::deleteClass(std::int64_t classId) {
    requestAsynchronous_needAccessToken_requestMethod(
        endpoint::login() + "/group/" + endpoint::decimal(classId), true, "DELETE");
}

void TeacherServerCommunicator::getRelationshipInfo() {
    requestAsynchronous(endpoint::login() + "/user/relationship/invite");
}

// The student is named in the path, so the form has no fields.
void TeacherServerCommunicator::agreeApplicationFrom(std::int64_t studentId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(endpoint::login() + "/user/relationship/" + endpoint::decimal(studentId) +
                     "/accept?" + *q,
                 {});
}

// The optional message is passed on as it is; an empty one does not stop the rejection from being
// sent.
void TeacherServerCommunicator::rejectApplicationFrom_withMessage(
    std::int64_t studentId, const std::optional<std::string>& message) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(endpoint::login() + "/user/relationship/" + endpoint::decimal(studentId) +
                     "/reject?" + *q,
                 {{"message", message}});
    }
}

void TeacherServerCommunicator::removeRelationshipWith(std::int64_t studentId) {
    requestAsynchronous_needAccessToken_requestMethod(
        endpoint::login() + "/user/relationship/" + endpoint::decimal(studentId), true, "DELETE");
}

void TeacherServerCommunicator::recommendCourses_toStudents(
    const std::vector<std::string>& lessonIds, const std::vector<std::string>& userIds) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // Releasing to a whole class can take the service a while.
    timeOutSeconds_ = 30;
    makeFormRequest(endpoint::login() + "/course/recommend/manual?" + *q);
    // Lessons and students are two independent lists, not pairs: 2 lessons and 3 students make
    // five calls, two for "lesson_ids" and three for "user_ids".
    for (const auto& id : lessonIds) setPostValue_forKey(id, "lesson_ids");
    for (const auto& id : userIds) setPostValue_forKey(id, "user_ids");
    requestAsynchronous(std::nullopt);
}
