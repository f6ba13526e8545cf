#pragma once
// GiftChecker: the rewards folder's reading of the gift notice in a student's profile answer,
// which the account information (StudentAccountInfoGetter) asks for. Rewards implements it and
// installs it at launch (ScoreConverter::registerGiftChecker). With none installed a profile
// brings no gift.

#include "base/Installed.h"

namespace base {
class Value;
}

class GiftChecker : public base::Installed<GiftChecker> {
  public:
    // True when the answer offers the conversion of the lesson scores.
    virtual bool checkGiftInfo(const base::Value& profileAnswer) = 0;
};
