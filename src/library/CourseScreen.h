#pragma once
// CourseScreen: what the course choice needs of the teacher course screen, which lives above the
// course library. The screen navigator makes it (ScreenNavigator::makeCourseScreen).

#include <memory>
#include <string>

#include "src/library/TeacherCategoryViewController.h"

namespace ui {
class ViewController;
}

class CourseScreen {
  public:
    virtual ~CourseScreen() = default;
    virtual void setCourseId(const std::string& courseId) = 0;
    virtual void setFromHistory(bool fromHistory) = 0;
    virtual void setIsCurrentBookOwner(bool owner) = 0;
    virtual void setBookCategoryArray(const TeacherCategoryViewController::CategoryList& list) = 0;
    // Builds the pages from the cached course.
    virtual void initTestViewByCachedData() = 0;
    // Keeps the page types of a course document that get a tab.
    virtual void initPageTypes(const base::Value& courseDocument) = 0;
    virtual void stopPlayers() = 0;
    // The screen's controller, to present and dismiss.
    virtual std::shared_ptr<ui::ViewController> viewController() = 0;
};
