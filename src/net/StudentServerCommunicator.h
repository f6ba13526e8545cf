#pragma once
// StudentServerCommunicator: the student side's REST client: its edition's product name, its
// address {API}/student and a course's resources under publication/<course id>/data, and the
// behaviour upload of the upload queue.

#include <optional>
#include <string>

#include "src/net/ServerCommunicator.h"

class StudentServerCommunicator : public ServerCommunicator {
  public:
    std::string getBundleId() override;
    std::string getServerAddress() override;
    std::string getGetDataUrl(const std::optional<std::string>& courseId) override;

    // POST behaviour intervals (a JSON text) with its record id. Sends nothing and answers false
    // when no access token is saved; then no callback follows.
    bool postUserBehavior_infoId(const std::string& jsonString, const std::string& infoId);
};
