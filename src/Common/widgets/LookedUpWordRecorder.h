#pragma once
// LookedUpWordRecorder: keeps the words a student looks up in a page text
// (PLTextViewWithDictionaryView). The behaviour collector above implements it and installs it at
// launch (PLEDataCollector::registerLookedUpWords); with none installed a look-up is not kept.

#include <string>

#include "base/Installed.h"

class LookedUpWordRecorder : public base::Installed<LookedUpWordRecorder> {
  public:
    virtual void recordLookedUpWord(const std::string& word) = 0;
};
