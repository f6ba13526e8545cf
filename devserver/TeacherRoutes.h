#pragma once
// The teacher endpoint families of the local learning service, registered by Server.cpp beside the
// other routes (see RestRoutes.h for how a route is declared and recorded).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devserver/RestRoutes.h"

namespace devserver {

class ContentStore;
class ExamReleases;
class StudentState;

// The account name an access token was issued to ("" for none).
using AccountOfToken = std::function<std::string(const std::string& token)>;

// Whether the teacher with id `teacherId` may read the records of the student `studentId`: he
// teaches him (in one of his classes or among his students in none), or his classes' statistics
// list him.
using TeachesStudent = std::function<bool(std::int64_t teacherId, std::int64_t studentId)>;

// Whether the class `classId` is one of the classes of the teacher with id `teacherId`.
using OwnsClass = std::function<bool(std::int64_t teacherId, std::int64_t classId)>;

// Each teacher sees and changes only his own classes and students (the sample ones are the sample
// teacher's); another teacher's class or student answers 404.
// Built exams go to `releases` (none: they are only answered). With `students`, the applications
// students make in this run join the sample ones: the teacher sees them among the pending ones
// and answers them like those. `accountOfToken` names the owner of a book a teacher makes (none:
// books are made without an owner). `teaches` and `ownsClass`, when given, are set to ask the
// rosters whom a teacher teaches and which classes are his, for routes served elsewhere.
std::vector<RestRoute> teacherRoutes(const ContentStore& content,
                                     std::shared_ptr<ExamReleases> releases = {},
                                     std::shared_ptr<StudentState> students = {},
                                     AccountOfToken accountOfToken = {},
                                     TeachesStudent* teaches = nullptr,
                                     OwnsClass* ownsClass = nullptr);

}  // namespace devserver
