#pragma once
// DialogueTextCounter: counts a dialogue text the student learned in the word statistics, as a
// dialogue page's words. The run (TestInfoManager) hears the texts; the statistics stand above it,
// implement this and install it at launch (WordStatisticManager::registerDialogueTextCounter).
// With none installed the text is not counted.

#include <string>

#include "base/Installed.h"

class DialogueTextCounter : public base::Installed<DialogueTextCounter> {
  public:
    virtual void countDialogueText(const std::string& text) = 0;
};
