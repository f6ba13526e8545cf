#pragma once
// CatalogEnvironment: what the catalog screens ask of the subsystems above the course library
// (settings: the teacher's preference wizard and teaching guide; the student shelf), as hooks
// set at launch. Until a hook is set it gives the safe answer written beside it. Main thread.
// The catalog state shared with the rest of the student edition (current catalog, learned-count
// flag, home navigation controller) lives in StudentGlobal.

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}  // namespace ui

class CatalogEnvironment {
  public:
    using ScreenMaker = std::function<std::shared_ptr<ui::ViewController>()>;
    using ShelfMaker =
        std::function<std::shared_ptr<ui::ViewController>(const std::string& catalogName)>;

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
    static void resetForTesting();
};
