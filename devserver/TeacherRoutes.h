#pragma once
// The teacher endpoint families of the local learning service, registered by Server.cpp beside the
// other routes (see RestRoutes.h for how a route is declared and recorded).

#include <vector>

#include "devserver/RestRoutes.h"

namespace devserver {

class ContentStore;

std::vector<RestRoute> teacherRoutes(const ContentStore& content);

}  // namespace devserver
