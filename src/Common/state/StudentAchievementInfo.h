#pragma once
// StudentAchievementInfo: the four counters of one lesson the student is running (words learned,
// speech points, reading and listening), kept as texts the way the lesson screens show them.

#include <string>

#include "base/Value.h"

class StudentAchievementInfo : public base::Object {
  public:
    std::string wordCountString = "0";
    std::string speechCountString = "0";
    std::string readingCountString = "0";
    std::string listeningCountString = "0";
};
