#pragma once
// TeacherTemplateRegistry: tells the teacher page creator how to make the page views of this
// folder. Called once at launch (AppDelegate::registerSubsystems); tests call it directly.
// The records each maker reads (the contract with the page engine):
//   "CourseTitleView"       no record
//   "CourseCover"           {"type": bool}  (missing: true, a lesson)
//   "KeywordCandidateView"  {"info": [keyword strings]}  (entries that are not text are skipped)
//   "CourseCountTemplate"   {"needShowStatistics": bool}

#include <string>

#include "src/pages/TeacherPageCreator.h"

class TeacherTemplateRegistry {
  public:
    static void registerTemplates();
    // The maker of a class of this folder; empty for any other name.
    static TeacherPageCreator::TemplateMaker makerFor(const std::string& className);
};
