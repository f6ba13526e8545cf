#pragma once
// TeacherNewVersionPromptManager: the teacher edition's new-version guide.

#include "src/shell/NewVersionPromptManager.h"

class TeacherNewVersionPromptManager : public NewVersionPromptManager {
  public:
    static TeacherNewVersionPromptManager& sharedInstance();
};
