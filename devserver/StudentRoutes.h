#pragma once
// The student endpoint families of the local learning service, registered by Server.cpp beside the
// other routes (see RestRoutes.h for how a route is declared and recorded).

#include <vector>

#include "devserver/RestRoutes.h"

namespace devserver {

class ContentStore;

std::vector<RestRoute> studentRoutes(const ContentStore& content);

}  // namespace devserver
