#pragma once
// CoinReporter: what the achievement record (Achievement) needs of the rewards folder above it,
// which talks to the service and owns the stored-string transform: the check code of an unsent
// coin increment, the tag of the key the codes are made with now, and the report of an increment
// to the service. Rewards implements it and installs it at launch
// (AchievementCoinReporter::registerWithAchievement). With none installed no code is made (so no
// increment is valid) and nothing is reported: the coins stay for a later report.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Installed.h"

class Achievement;

class CoinReporter : public base::Installed<CoinReporter> {
  public:
    // The check code made from an increment; none while no key can be had.
    virtual std::optional<std::string> coinCheckCode(std::int64_t increment) = 0;
    // A tag of the key the codes are made with now (it reveals nothing of the key).
    virtual std::optional<std::string> coinCheckKeyTag() = 0;
    // Reports `report`'s increment for the live record `live`.
    virtual void submitCoinInfo(Achievement& live, const std::shared_ptr<Achievement>& report) = 0;
};
