#pragma once
// StudentPageCreator: decides which student page view shows the current item of the student's
// course run (the run's testItemInfo) and makes it, and makes the course cover. The
// student templates stand above the page engine and register their makers by class name
// (PageTemplateRegistry); a page kind whose class is not registered, or that this version does
// not know, gets the fallback page, so a page never comes up blank and never blocks the run.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

namespace ui {
class View;
}

class CourseRun;

class StudentPageCreator {
  public:
    // Pages for `run` (the engine's); none: the app's current run.
    explicit StudentPageCreator(std::shared_ptr<CourseRun> run = nullptr);

    // The class that shows an item: an exam item ("type" a text) by its kind, nullopt for an exam
    // kind this version does not know; any other item by its integer "type" and "type_string".
    static std::optional<std::string> templateClassNameForItem(const base::Value& item);

    // A new page view for the run's current item, kept as info(); nullptr for an unknown exam kind.
    std::shared_ptr<ui::View> getTestView();
    // A new exam page view of the kind for the run's current item (kept as info()), or nullptr.
    std::shared_ptr<ui::View> createExamTemplate(const std::string& examKind);
    // The maker of the choice page in exam mode whatever its record says.
    static constexpr const char* kExamModeSelectWordsMaker = "SelectWordsTemplate(exam mode)";
    // A new course cover.
    std::shared_ptr<ui::View> getTestViewCover();
    bool isCourseCover(const std::shared_ptr<ui::View>& view) const;

    const base::Value& info() const { return info_; }

  private:
    std::shared_ptr<ui::View> make(const std::string& className);

    std::shared_ptr<CourseRun> run_;
    base::Value info_;
    // The covers this creator made (a fallback cover is not of the cover's class).
    std::weak_ptr<ui::View> lastCover_;
};
