#pragma once
// TeacherHomeViewController: the teacher edition's home screen, at the root of the window's
// navigation stack for the life of the process. Without a logged-in user it presents the login
// screen over the login background picture; with one (saved, or just logged in) it runs the
// start-up chain: account information -> chat login -> per-user stores -> resource check -> update
// check -> tab bar. A failed step does not stop the chain: the tab bar is always built.
//
// The tab bar (NoRotateTabBarController, made anew at each start-up) has courses, classes and me on
// tablets, and messages as well on phones. The screen keeps the tab badges (unread chat messages
// from the chat client's store, waiting friend requests), runs the teacher identity verification
// (status request, certificate upload, later notices) and handles logout and an expired login
// ("Unauthorized": the window's stack is rebuilt and the login screen shown over this screen).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "src/account/AccountInfoGetterDelegate.h"
#include "src/account/LoginViewController.h"
#include "src/account/UserAvatarManager.h"
#include "src/shell/HomeViewController.h"
#include "ui/TabBarController.h"

class AccountInfoGetter;
class NoRotateTabBarController;
class TeacherCatalogViewController;
class TeacherConversationViewController;
class TeacherServerCommunicator;
namespace ui {
class AlertView;
class ImageView;
class NavigationController;
}  // namespace ui

class TeacherHomeViewController : public HomeViewController,
                                  public LoginViewControllerDelegate,
                                  public AccountInfoGetterDelegate,
                                  public ui::TabBarControllerDelegate,
                                  public UserAvatarManagerDelegate {
  public:
    // Tags of the identity-verification requests.
    static constexpr std::int64_t kAuthStatusTag = 100;
    static constexpr std::int64_t kAuthUploadTag = 101;
    static constexpr double kTabBarAnimationDuration = 0.3;

    ~TeacherHomeViewController() override;
    std::string className() const override { return "TeacherHomeViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // A current user name (not "") and a saved access token.
    static bool alreadyLogined();
    // The navigation of the selected tab of the teacher home on screen; nullptr when none.
    static std::shared_ptr<ui::NavigationController> currentNavigation();
    void showLogInView(bool animated);
    std::shared_ptr<LoginViewController> loginViewController() const { return loginVC_; }
    void addFakeBk();
    static void createUserInfoPath();
    void addObservers();

    // --- Start-up chain ---
    void getAccountInfo();
    const std::shared_ptr<AccountInfoGetter>& accountInfoGetter() const {
        return accountInfoGetter_;
    }
    void actionsAfterGetAccountInfo();
    void initContainer();
    void checkUpdate();
    void createTabbar();

    // --- Badges and tabs ---
    void setupUnreadMessageCount() override;
    void setManageClassVCBadgeValue();
    void addManageClassNewBadage();
    void hideTabbar() { setTabBarVisible_animated_completion(false, true, {}); }
    void showTabbar() { setTabBarVisible_animated_completion(true, true, {}); }
    void setTabBarVisible_animated_completion(bool visible, bool animated,
                                              std::function<void()> completion);
    bool tabBarIsVisible() const;
    void prefereceSetComplete();
    void registerChatNotifications();
    void unregisterChatNotifications();

    const std::shared_ptr<NoRotateTabBarController>& tabBarController() const {
        return tabBarController_;
    }
    const std::shared_ptr<TeacherCatalogViewController>& catalogChooseVC() const {
        return catalogChooseVC_;
    }
    const std::shared_ptr<ui::ViewController>& classVC() const { return classVC_; }
    const std::shared_ptr<ui::NavigationController>& manageUnc() const { return manageUnc_; }
    const std::shared_ptr<TeacherConversationViewController>& messageVC() const {
        return messageVC_;
    }
    std::int64_t unreadMessageCount() const { return unreadMessageCount_; }
    bool hasNewRelationShip() const { return hasNewRelationShip_; }
    const std::shared_ptr<ui::ImageView>& maskImageView() const { return maskImageView_; }

    // --- Identity verification ---
    void checkAuth(const base::Notification& notification);
    void uploadAuth();
    void didHasVerify(const base::Notification& notification);
    const std::shared_ptr<UserAvatarManager>& avatarManager() const { return avatarManager_; }
    const std::shared_ptr<TeacherServerCommunicator>& authServerCommunicator() const {
        return authServerCommunicator_;
    }
    const std::shared_ptr<ui::AlertView>& authAlertView() const { return authAlertView_; }

    // --- Logout ---
    void didLogout();
    void handleUnauthorized();
    void promptModifyPassword();

    // LoginViewControllerDelegate
    void loginViewControllerWillDismiss() override;
    void didLoginSucceed() override;
    void notifyModifyPassword(const std::string& message) override;
    // AccountInfoGetterDelegate: a failed request goes on as a finished one does.
    void didAllAccountInfoRequestFinished() override;
    void didAccountInfoRequestFailed() override { didAllAccountInfoRequestFinished(); }
    // ui::TabBarControllerDelegate
    void tabBarController_didSelectViewController(ui::TabBarController& tabBarController,
                                                  ui::ViewController& viewController) override;
    // UserAvatarManagerDelegate: the certificate photo is stored; send the verification data.
    void imageDidUploadToAliYun(const base::Value& info) override;
    // ServerCommunicatorDelegate: the verification answers (others go to the base).
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;

  private:
    void hanedleFindNewRelationShip(const base::Notification&);
    void hanedleFindNewRelationShipDone(const base::Notification&);
    void onUnauthorized(const base::Notification&) { handleUnauthorized(); }
    void onLogout(const base::Notification&) { didLogout(); }
    void onHideTabbar(const base::Notification&) { hideTabbar(); }
    void onShowTabbar(const base::Notification&) { showTabbar(); }
    void onPrefereceSetComplete(const base::Notification&) { prefereceSetComplete(); }
    void onAddManageClassNewBadage(const base::Notification&) { addManageClassNewBadage(); }
    std::shared_ptr<ui::ViewController> classTabController() const;
    void prepareAuthCommunicator(std::int64_t tag, const std::shared_ptr<ui::View>& hudView,
                                 const std::string& waitingText);
    void showAuthResult(const std::string& title, const std::string& message);
    void removeTabbar();

    std::shared_ptr<NoRotateTabBarController> tabBarController_;
    std::shared_ptr<TeacherCatalogViewController> catalogChooseVC_;
    std::shared_ptr<ui::ViewController> classVC_;
    std::shared_ptr<ui::NavigationController> manageUnc_;
    std::shared_ptr<TeacherConversationViewController> messageVC_;
    std::int64_t unreadMessageCount_ = 0;
    bool hasNewRelationShip_ = false;
    std::shared_ptr<ui::ImageView> maskImageView_;
    std::shared_ptr<AccountInfoGetter> accountInfoGetter_;
    std::shared_ptr<TeacherServerCommunicator> authServerCommunicator_;
    std::shared_ptr<UserAvatarManager> avatarManager_;
    std::optional<std::int64_t> lockBookNumber_;
    base::Value notificationInfo_;
    std::vector<base::Value> shownVerificationIds_;  // verification results already shown
    std::shared_ptr<ui::AlertView> authAlertView_;
    std::shared_ptr<LoginViewController> loginVC_;
    std::map<std::string, base::ObserverToken> observers_;  // by notification name
    bool loginPending_ = false;                             // shown once the screen is on screen
    bool catalogTagStale_ = false;  // a new login: drop the catalog's tag in the user's store
};
