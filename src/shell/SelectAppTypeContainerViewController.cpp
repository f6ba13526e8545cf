/*
 * Puts up a start-up guide over an empty panel and, once the guide ends, stores an edition number
 * and has AppSwitcher apply it. showPanel begins the path; the guide's end callback leads through
 * selectTeacherApp to saveAppType. Both select methods take the panel down before saving.
 */
#include "src/shell/SelectAppTypeContainerViewController.h"

#include "base/UserDefaults.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/shell/AppSwitcher.h"
#include "src/shell/CommonGuideManager.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

std::shared_ptr<SelectAppTypeContainerViewController> SelectAppTypeContainerViewController::create(
    bool isHorizontal) {
    auto vc = make<SelectAppTypeContainerViewController>();
    vc->isHorizontal_ = isHorizontal;
    return vc;
}

void SelectAppTypeContainerViewController::viewDidLoad() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    textColor_ = gfx::Color::black();
    textFont_ = DeviceTools::isPad()
                    ? gfx::Font::systemFont(18)
                    : gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 12);
}

ui::InterfaceOrientationMask SelectAppTypeContainerViewController::supportedInterfaceOrientations()
    const {
    return isHorizontal_ ? ui::OrientationMask::Landscape : ui::OrientationMask::Portrait;
}

void SelectAppTypeContainerViewController::showPanel() {
    // A repeated call reuses a panel still up, while the guide manager below is made anew each
    // time.
    if (!selectPanel_) {
        selectPanel_ = ui::View::create(view()->frame());
        view()->addSubview(selectPanel_);
    }
    commonGuideManager_ = std::make_shared<CommonGuideManager>();
    commonGuideManager_->initContent();
    commonGuideManager_->showGuide(view());
    // This controller owns the manager that is given the callback, so a strong capture could keep
    // both alive.
    std::weak_ptr<SelectAppTypeContainerViewController> weak =
        sharedAs<SelectAppTypeContainerViewController>();
    commonGuideManager_->setDidGuideEnded([weak] {
        auto self = weak.lock();
        if (!self) return;
        PLECommonTools::showStatusBar();
        self->actionsAfterShowGuide();
    });
}

void SelectAppTypeContainerViewController::selectTeacherApp() {
    destorySelectPanel();
    saveAppType(1);
}

void SelectAppTypeContainerViewController::selectStudentApp() {
    destorySelectPanel();
    saveAppType(0);
}

// 1 is the teacher edition, 0 the student one. The value is written before switchApp runs, so a
// read of AppType during the switch finds the new choice.
void SelectAppTypeContainerViewController::saveAppType(int appType) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger_forKey(appType, "AppType");
    defaults.synchronize();
    AppSwitcher::sharedInstance().switchApp();
}

// With no panel up this changes nothing; the reset lets a later showPanel build a new one.
void SelectAppTypeContainerViewController::destorySelectPanel() {
    if (selectPanel_) selectPanel_->removeFromSuperview();
    selectPanel_.reset();
}

void SelectAppTypeContainerViewController::actionsAfterShowGuide() {
    selectTeacherApp();
}
