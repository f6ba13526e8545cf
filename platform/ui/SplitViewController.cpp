/*
 * Holds up to two child controllers, a master column and a detail area, and arranges their views
 * side by side, overlaid or with the master hidden. shows() decides which child should be on
 * screen from the device, the display mode and the filled slots; install() puts a child's view
 * into the hierarchy and layoutChildViews() sets the frames. Children enter and leave through
 * replace(), which pairs the containment and appearance callbacks around the view changes. Until
 * the view is loaded, slots and settings are just stored, and loadView() applies them.
 */
#include "ui/SplitViewController.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

std::shared_ptr<SplitViewController> SplitViewController::create() {
    return make<SplitViewController>();
}

SplitViewController::SplitViewController() = default;
SplitViewController::~SplitViewController() = default;

// Empty slots are skipped, so a detail without a master comes back at index 0.
std::vector<std::shared_ptr<ViewController>> SplitViewController::viewControllers() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (master_) out.push_back(master_);
    if (detail_) out.push_back(detail_);
    return out;
}

// Entries after the second are ignored, and a missing one empties its slot.
void SplitViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs) {
    setMasterViewController(vcs.size() > 0 ? vcs[0] : nullptr);
    setDetailViewController(vcs.size() > 1 ? vcs[1] : nullptr);
}

void SplitViewController::setMasterViewController(std::shared_ptr<ViewController> vc) {
    replace(master_, std::move(vc));
}
void SplitViewController::setDetailViewController(std::shared_ptr<ViewController> vc) {
    replace(detail_, std::move(vc));
}

// An explicit preference wins. Automatic shows both columns off the iPad and in landscape, and
// hides the master on an iPad in portrait.
SplitViewControllerDisplayMode SplitViewController::displayMode() const {
    if (preferredMode_ != SplitViewControllerDisplayMode::Automatic) return preferredMode_;
    if (!DeviceProfile::current().isPad()) return SplitViewControllerDisplayMode::AllVisible;
    return isLandscape(Application::sharedApplication().statusBarOrientation())
               ? SplitViewControllerDisplayMode::AllVisible
               : SplitViewControllerDisplayMode::PrimaryHidden;
}

bool SplitViewController::isCollapsed() const {
    return !DeviceProfile::current().isPad();
}

bool SplitViewController::shows(const std::shared_ptr<ViewController>& vc) const {
    if (!vc) return false;
    // Collapsed there is room for one child: the master, or the detail when there is no master.
    // Otherwise the display mode affects just the master.
    if (isCollapsed()) return vc == master_ || (!master_ && vc == detail_);
    if (vc == master_) return displayMode() != SplitViewControllerDisplayMode::PrimaryHidden;
    return true;
}

void SplitViewController::setPreferredDisplayMode(SplitViewControllerDisplayMode mode) {
    if (mode == preferredMode_) return;
    // Holds a reference to this controller, as the delegate or an appearance callback might
    // release the last one.
    auto keep = sharedAs<SplitViewController>();
    if (auto d = delegate()) d->splitViewController_willChangeToDisplayMode(*this, mode);
    // Visibility is sampled on both sides of the assignment, because shows() reads preferredMode_.
    // Appearance callbacks go out just when the two differ, for example from AllVisible to
    // PrimaryHidden on an iPad.
    bool before = shows(master_);
    preferredMode_ = mode;
    bool after = shows(master_);
    bool shown = isVisible() && isViewLoaded();
    if (master_ && before != after && shown) master_->beginAppearanceTransition(after, false);
    if (master_ && after && isViewLoaded()) install(master_);
    if (master_ && !after) {
        // Detaches the view only if it sits directly in this controller's own view.
        if (auto mv = master_->viewIfLoaded(); mv && mv->superview() == viewIfLoaded())
            mv->removeFromSuperview();
    }
    layoutChildViews();
    if (master_ && before != after && shown) master_->endAppearanceTransition();
}

void SplitViewController::setPreferredPrimaryColumnWidthFraction(double f) {
    fraction_ = std::clamp(f, 0.0, 1.0);
    layoutChildViews();
}
void SplitViewController::setMinimumPrimaryColumnWidth(double w) {
    minWidth_ = std::max(0.0, w);
    layoutChildViews();
}
void SplitViewController::setMaximumPrimaryColumnWidth(double w) {
    maxWidth_ = std::max(0.0, w);
    layoutChildViews();
}

// A fraction of 0 selects the default width. With a total of 1000, a fraction of 0.4 and limits of
// 200 and 320, 400 is cut to 320. A minimum above the maximum wins, and the result never exceeds
// the total.
double SplitViewController::primaryColumnWidth() const {
    auto v = viewIfLoaded();
    double total = v ? v->bounds().width() : Screen::mainScreen().bounds().width();
    double w = fraction_ > 0 ? total * fraction_ : kDefaultPrimaryWidth;
    w = std::clamp(w, minWidth_, std::max(minWidth_, maxWidth_));
    return std::min(w, total);
}

void SplitViewController::loadView() {
    auto v = makeDefaultView();
    v->setBackgroundColor(gfx::Color::white());
    // The view has to be set before the children are installed, since install() and
    // layoutChildViews() reach it through viewIfLoaded(). The divider must also exist before the
    // first layout, which uses it directly.
    setView(v);
    divider_ = View::create();
    divider_->setBackgroundColor(gfx::Color::fromWhite(0.75));
    v->addSubview(divider_);
    if (shows(master_)) install(master_);
    if (shows(detail_)) install(detail_);
    layoutChildViews();
}

void SplitViewController::install(const std::shared_ptr<ViewController>& vc) {
    auto v = viewIfLoaded();
    if (!v || !vc) return;
    auto cv = vc->view();
    // Index 0 places the child behind the divider and what is already there. A view already in
    // place keeps its position, so calling this again is harmless.
    if (cv->superview() != v) v->insertSubview_atIndex(cv, 0);
}

void SplitViewController::layoutChildViews() {
    auto v = viewIfLoaded();
    if (!v) return;
    gfx::Rect b = v->bounds();
    bool masterShown = shows(master_);
    bool overlay = displayMode() == SplitViewControllerDisplayMode::PrimaryOverlay;
    double w = primaryColumnWidth();
    if (isCollapsed()) {
        if (master_ && master_->viewIfLoaded()) master_->viewIfLoaded()->setFrame(b);
        divider_->setHidden(true);
        return;
    }
    // The master takes space from the detail only when it is shown beside it, not when it overlays
    // it.
    bool side = masterShown && !overlay;
    if (masterShown && master_->viewIfLoaded())
        master_->viewIfLoaded()->setFrame({b.minX(), b.minY(), w, b.height()});
    // install() inserts at the back, so an overlaid master has to be raised above the detail.
    if (masterShown && overlay && master_->viewIfLoaded())
        v->bringSubviewToFront(master_->viewIfLoaded());
    divider_->setHidden(!side);
    divider_->setFrame({b.minX() + w, b.minY(), 1, b.height()});
    if (detail_ && detail_->viewIfLoaded()) {
        // One point is left for the divider. In a view 1024 wide with a column of 320, the detail
        // starts at 321 and is 703 wide; without a side column it gets the full width.
        double x = side ? w + 1 : 0;
        detail_->viewIfLoaded()->setFrame(
            {b.minX() + x, b.minY(), std::max(0.0, b.width() - x), b.height()});
    }
}

// Lists the children whose loaded views are inside this view, so a master hidden by the display
// mode is left out.
std::vector<std::shared_ptr<ViewController>> SplitViewController::appearanceForwardTargets() const {
    std::vector<std::shared_ptr<ViewController>> out;
    auto v = viewIfLoaded();
    for (auto& vc : {master_, detail_})
        if (vc && v && vc->isViewLoaded() && vc->viewIfLoaded()->isDescendantOfView(v.get()))
            out.push_back(vc);
    return out;
}

// Swaps the child in master_ or detail_, which slot refers to. Setting the same child again does
// nothing, and a new child is refused if it is this controller, already fills a slot or has a
// parent.
void SplitViewController::replace(std::shared_ptr<ViewController>& slot,
                                  std::shared_ptr<ViewController> vc) {
    if (slot == vc) return;
    if (vc && (vc.get() == this || vc == master_ || vc == detail_)) return;
    if (vc && vc->parentViewController()) return;
    auto keep = sharedAs<SplitViewController>();
    // The copy keeps the outgoing child alive once slot is overwritten, as its callbacks still
    // follow.
    auto old = slot;
    bool shown = isVisible() && isViewLoaded();
    if (old) old->willMoveToParentViewController(nullptr);
    if (vc) addChildViewController(vc);
    // Must come before shows(vc), which compares against master_ and detail_. For a null vc that
    // returns false, so the calls on vc below are skipped.
    slot = vc;
    bool oldWasShown = old && old->isVisible();
    bool newShows = shows(vc);
    // Both transitions begin before the views change and end after the new layout, so each child's
    // callbacks enclose its change on screen.
    if (shown && oldWasShown) old->beginAppearanceTransition(false, false);
    if (shown && newShows) vc->beginAppearanceTransition(true, false);
    if (old) {
        if (auto ov = old->viewIfLoaded(); ov && ov->superview() == viewIfLoaded())
            ov->removeFromSuperview();
    }
    if (newShows) install(vc);
    layoutChildViews();
    if (shown && oldWasShown) old->endAppearanceTransition();
    if (shown && newShows) vc->endAppearanceTransition();
    // Containment is completed last, once the views and appearance calls are settled.
    if (old) old->removeFromParentViewController();
    if (vc) vc->didMoveToParentViewController(this);
}

// The detail decides the orientations when there is one, even where only the master is on screen.
InterfaceOrientationMask SplitViewController::supportedInterfaceOrientations() const {
    if (detail_) return detail_->supportedInterfaceOrientations();
    return ViewController::supportedInterfaceOrientations();
}

}  // namespace ui
