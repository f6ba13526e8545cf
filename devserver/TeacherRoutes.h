#pragma once
// The teacher endpoint families of the local learning service, registered by Server.cpp beside the
// other routes (see RestRoutes.h for how a route is declared and recorded).

#include <memory>
#include <vector>

#include "devserver/RestRoutes.h"

namespace devserver {

class ContentStore;
class ExamReleases;

// Built exams go to `releases` (none: they are only answered).
std::vector<RestRoute> teacherRoutes(const ContentStore& content,
                                     std::shared_ptr<ExamReleases> releases = {});

}  // namespace devserver
