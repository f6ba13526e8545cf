/*
 * Checks the edition on each call and returns a new client, so callers never share one from here.
 */
#include "src/account/EditionCommunicator.h"

#include "src/Common/tools/PLECommonTools.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"

std::shared_ptr<ServerCommunicator> makeEditionServerCommunicator() {
    if (PLECommonTools::isTeacherVersion()) return std::make_shared<TeacherServerCommunicator>();
    return std::make_shared<StudentServerCommunicator>();
}
