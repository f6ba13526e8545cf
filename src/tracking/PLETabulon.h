#pragma once
// PLETabulon: the usage-statistics collector. Start-up switches it into message-queue mode with
// the edition's data-collection app key and starts its 60 s flush timer; its store and sender
// grow with behaviour tracking.

#include <string>

class PLETabulon {
  public:
    PLETabulon() = delete;
    static void startForMQS(const std::string& appKey);
    static const std::string& mqsAppKey();
    static void resetForTesting();
};
