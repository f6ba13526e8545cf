#include "src/net/StudentServerCommunicator.h"

#include "net/URL.h"
#include "src/net/ServerManager.h"

std::string StudentServerCommunicator::getBundleId() {
    return "com.pelinoredu.student";
}

std::string StudentServerCommunicator::getServerAddress() {
    return ServerManager::sharedInstance().getBaseServerAddress() + "/student";
}

std::string StudentServerCommunicator::getGetDataUrl(const std::optional<std::string>& courseId) {
    return "publication/" + net::percentEncode(courseId.value_or(std::string())) + "/data";
}

bool StudentServerCommunicator::postUserBehavior_infoId(const std::string& jsonString,
                                                        const std::string& infoId) {
    return postJsonString_toPath_infoId(jsonString, "/event/behavior/push", infoId);
}
