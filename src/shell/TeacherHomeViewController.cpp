#include "src/shell/TeacherHomeViewController.h"

#include "src/Common/CommonInfoPersistenceManager.h"
#include "src/Common/DeviceTools.h"
#include "src/shell/PelinorFactory.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

void TeacherHomeViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
}

void TeacherHomeViewController::viewDidAppear(bool animated) {
    HomeViewController::viewDidAppear(animated);
    if (!hasSavedLogin()) showLoginViewController();
}

ui::InterfaceOrientationMask TeacherHomeViewController::supportedInterfaceOrientations() const {
    return DeviceTools::isPad()
               ? ui::OrientationMask::Landscape
               : (ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown);
}

bool TeacherHomeViewController::hasSavedLogin() {
    const auto name = CommonInfoPersistenceManager::getSavedUsername();
    const auto token = CommonInfoPersistenceManager::getTokenId();
    return name && !name->empty() && token && !token->empty();
}

void TeacherHomeViewController::showLoginViewController() {
    if (presentedViewController()) return;
    auto factory = PelinorFactory::getFactory();
    if (!factory) return;
    loginVC_ = factory->createLoginViewController();
    if (!loginVC_) return;
    loginVC_->setDelegate(std::static_pointer_cast<LoginViewControllerDelegate>(
        sharedAs<TeacherHomeViewController>()));
    loginVC_->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    presentViewController(loginVC_, false);
}

void TeacherHomeViewController::loginViewControllerWillDismiss() {
    loginVC_.reset();
}
