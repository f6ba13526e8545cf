#pragma once
// ScoreConversion: the one-time conversion of earlier learning into score (rewards, above this
// folder), which the student's synchronisation (DataSynchronizer) starts or asks for once it has
// finished. Rewards implements it and installs it at launch (ScoreConverter::registerConversion).
// With none installed the conversion counts as done and nothing is started.

#include "base/Installed.h"

class ScoreConversion : public base::Installed<ScoreConversion> {
  public:
    // Whether the conversion was done on this device.
    virtual bool isEverConvertScore() = 0;
    // The conversion itself, when the profile said it is offered.
    virtual void convertScore() = 0;
    // The question whether the conversion is offered (which then starts it).
    virtual void checkConvertScore() = 0;
};
