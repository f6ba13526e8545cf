#pragma once
// StudentTemplateRegistry: registers the student page templates of this folder with the student
// page creator (PageTemplateRegistry) by class name. Called once at launch; tests call it too.
// A kind whose class is not registered here shows the creator's fallback page.

class StudentTemplateRegistry {
  public:
    static void registerTemplates();
};
