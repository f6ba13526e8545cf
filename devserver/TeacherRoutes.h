#pragma once
// The teacher endpoint families of the local learning service, registered by Server.cpp beside the
// other routes (see RestRoutes.h for how a route is declared and recorded).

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

// Built exams go to `releases` (none: they are only answered). With `students`, the applications
// students make in this run join the sample ones: the teacher sees them among the pending ones
// and answers them like those. `accountOfToken` names the owner of a book a teacher makes (none:
// books are made without an owner).
std::vector<RestRoute> teacherRoutes(const ContentStore& content,
                                     std::shared_ptr<ExamReleases> releases = {},
                                     std::shared_ptr<StudentState> students = {},
                                     AccountOfToken accountOfToken = {});

}  // namespace devserver
