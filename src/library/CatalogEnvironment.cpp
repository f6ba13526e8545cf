/*
 * Keeps three maker functions in one shared state and calls the stored one each time a screen is
 * asked for. Setting a hook replaces the earlier one, and an empty function unsets it, after which
 * the make call returns null.
 */
#include "src/library/CatalogEnvironment.h"

#include "base/TestReset.h"
#include "ui/ViewController.h"

namespace {

struct State {
    CatalogEnvironment::ScreenMaker preferenceWizard;
    CatalogEnvironment::ScreenMaker teachGuide;
    CatalogEnvironment::ShelfMaker studentBookShelf;
};

// Constructed on first use, so a setter that runs during static initialisation of another source
// file still finds a ready state.
State& state() {
    static State s;
    return s;
}

const base::TestResetRegistration kReset("CatalogEnvironment", base::ResetLayer::App,
                                         [] { CatalogEnvironment::resetForTesting(); });

}  // namespace

void CatalogEnvironment::setPreferenceWizardMaker(ScreenMaker make) {
    state().preferenceWizard = std::move(make);
}
std::shared_ptr<ui::ViewController> CatalogEnvironment::makePreferenceWizard() {
    return state().preferenceWizard ? state().preferenceWizard() : nullptr;
}
void CatalogEnvironment::setTeachGuideMaker(ScreenMaker make) {
    state().teachGuide = std::move(make);
}
std::shared_ptr<ui::ViewController> CatalogEnvironment::makeTeachGuide() {
    return state().teachGuide ? state().teachGuide() : nullptr;
}
void CatalogEnvironment::setStudentBookShelfMaker(ShelfMaker make) {
    state().studentBookShelf = std::move(make);
}
std::shared_ptr<ui::ViewController> CatalogEnvironment::makeStudentBookShelf(
    const std::string& name) {
    return state().studentBookShelf ? state().studentBookShelf(name) : nullptr;
}
void CatalogEnvironment::resetForTesting() {
    // Drops all the hooks together, with whatever their closures hold.
    state() = State();
}
