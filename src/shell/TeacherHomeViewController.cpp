#include "src/shell/TeacherHomeViewController.h"

#include "src/Common/CommonGlobal.h"
#include "src/Common/CommonInfoPersistenceManager.h"
#include "src/Common/DeviceTools.h"
#include "src/account/AccountInfoGetter.h"
#include "src/chat/PushManager.h"
#include "src/shell/PelinorFactory.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

void TeacherHomeViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    std::weak_ptr<TeacherHomeViewController> weak = sharedAs<TeacherHomeViewController>();
    logoutToken_ = base::NotificationCenter::defaultCenter().addObserver(
        "MsgLogout", [weak](const base::Notification&) {
            auto self = weak.lock();
            if (!self) return;
            CommonGlobal::sharedInstance().handleLogout();
            self->showLoginViewController();
        });
}

void TeacherHomeViewController::viewDidAppear(bool animated) {
    HomeViewController::viewDidAppear(animated);
    if (!hasSavedLogin()) {
        showLoginViewController();
    } else if (!accountInfoGetter_) {
        getAccountInfo();
    }
}

void TeacherHomeViewController::getAccountInfo() {
    if (!accountInfoGetter_) {
        accountInfoGetter_ = AccountInfoGetter::createWithHudContainer(view());
        accountInfoGetter_->setDelegate(std::static_pointer_cast<AccountInfoGetterDelegate>(
            sharedAs<TeacherHomeViewController>()));
    }
    if (auto collector = PLEDataCollector::sharedInstance()) collector->startLoginCollection();
    accountInfoGetter_->getAccountInfo();
}

void TeacherHomeViewController::didAllAccountInfoRequestFinished() {
    if (auto collector = PLEDataCollector::sharedInstance()) collector->recordUserProfileSet();
    PushManager::bindUserAndDevice();
    PushManager::getNotificationList();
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
