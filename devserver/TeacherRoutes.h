#pragma once
// The teacher endpoint families of the local learning service, registered by Server.cpp beside the
// other routes (see RestRoutes.h for how a route is declared and recorded).

#include <memory>
#include <vector>

#include "devserver/RestRoutes.h"

namespace devserver {

class ContentStore;
class ExamReleases;
class StudentState;

// Built exams go to `releases` (none: they are only answered). With `students`, the applications
// students make in this run join the sample ones: the teacher sees them among the pending ones
// and answers them like those.
std::vector<RestRoute> teacherRoutes(const ContentStore& content,
                                     std::shared_ptr<ExamReleases> releases = {},
                                     std::shared_ptr<StudentState> students = {});

}  // namespace devserver
