/*
 * Opens the mark panel inside a see-through navigation controller and records it as open once the
 * container really presents it. The panel's close callback clears that record, so the next request
 * can go through.
 */
#include "src/pages/MarkPanelManager.h"

#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/MarkPanelViewController.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

void MarkPanelManager::showDrawingPanel() {
    if (isShowingDrawingPanel_) return;
    ++showRequestCount_;
    if (auto audio = PLEAudioManager::sharedInstance())
        audio->playSound_mutedBySystem("slide-release.wav", false);

    gfx::ImagePtr snapshot;
    if (auto screen = TeacherGlobal::sharedInstance().pageContainerViewController())
        snapshot = PLECommonTools::snapshotScreenWithView(screen->view());
    // The snapshot stays null when there is no page container; the panel is built all the same.
    auto panel = MarkPanelViewController::initWithscreenSnapshot(snapshot);
    // The callback holds the manager weakly, so an open panel does not keep it alive and may
    // outlive it.
    std::weak_ptr<MarkPanelManager> weak = weak_from_this();
    panel->setDidClose([weak] {
        if (auto self = weak.lock()) self->isShowingDrawingPanel_ = false;
    });
    auto nav = ui::NavigationController::create(panel);
    nav->setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
    nav->setTransitioningDelegate(
        std::static_pointer_cast<ui::ViewControllerTransitioningDelegate>(panel));

    auto container = drawingPanelContainer_.lock();
    if (!container) return;
    container->presentViewController(nav, false);
    // A presenter that is busy with another screen shows nothing; the next request tries again
    // instead of being refused for a panel that never opened.
    if (container->presentedViewController() != nav) return;
    // Kept weakly: the navigation controller, not the manager, is what keeps the panel alive.
    panel_ = panel;
    isShowingDrawingPanel_ = true;
}
