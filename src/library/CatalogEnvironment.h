#pragma once
// CatalogEnvironment: what the catalog screens ask of the subsystems above the course library
// (settings: the teacher's preference wizard and teaching guide; the student shelf), as hooks
// set at launch, and the student-side catalog state they share with the rest of the student
// edition. Until a hook is set it gives the safe answer written beside it. Main thread.

#include <functional>
#include <memory>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

class CatalogEnvironment {
  public:
    using ScreenMaker = std::function<std::shared_ptr<ui::ViewController>()>;
    using ShelfMaker =
        std::function<std::shared_ptr<ui::ViewController>(const std::string& catalogName)>;
    using NavigationFinder = std::function<std::shared_ptr<ui::NavigationController>()>;

    // settings: the teacher's first-time preference wizard, full screen, in its first-set-up
    // mode; it posts "MsgPrefereceSetComplete" once the preference is saved. Unset: none, and
    // the catalog loads without a preference.
    static void setPreferenceWizardMaker(ScreenMaker make);
    static std::shared_ptr<ui::ViewController> makePreferenceWizard();
    // settings: the teaching-guide screen. Unset: none, the button does nothing.
    static void setTeachGuideMaker(ScreenMaker make);
    static std::shared_ptr<ui::ViewController> makeTeachGuide();
    // The student bookshelf of a catalog, titled with its name. Unset: none, nothing opens.
    static void setStudentBookShelfMaker(ShelfMaker make);
    static std::shared_ptr<ui::ViewController> makeStudentBookShelf(const std::string& name);
    // The student home screen's navigation controller. Unset: none (the catalog screen then
    // uses its own).
    static void setHomeNavigationControllerFinder(NavigationFinder find);
    static std::shared_ptr<ui::NavigationController> homeNavigationController();

    // The catalog the user last opened from a tile (both editions).
    static const std::string& currentCatalogId();
    static void setCurrentCatalogId(std::string id);
    // Set when a student finished a course, so the catalog screen asks for fresh counts when it
    // comes back into view.
    static bool hasChangedCourseLearndCount();
    static void setHasChangedCourseLearndCount(bool changed);

    static void resetForTesting();
};
