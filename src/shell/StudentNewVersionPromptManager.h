#pragma once
// StudentNewVersionPromptManager: the student edition's new-version guide (its first-run
// preference prompt comes with the student screens).

#include "src/shell/NewVersionPromptManager.h"

class StudentNewVersionPromptManager : public NewVersionPromptManager {
  public:
    static StudentNewVersionPromptManager& sharedInstance();
};
