#pragma once
// UserEntryViewController: the student edition's first screen for a student who is not logged in.
// Four ways in: QQ or WeChat through the social login kit, a user name and password (the student
// login screen), or a new registration followed by a login at once; and a button that switches
// the application to the teacher edition.
//
// While it waits, the full-screen background cross-fades through its pictures every six seconds;
// the rotation pauses while another screen is up or a login is handed on, resumes when a presented
// screen leaves, and stops for good on "MsgDidLoginSuccessed". The screen animates the login and
// registration screens in and out itself: it is their transitioning delegate and animator.
//
// The social login is a chain of tagged requests on the one client: 2 (log in with the platform's
// account), then, for an account the service does not know yet, 3 (the platform's profile) and 4
// (bind it to a new user). The final answer goes to LoginReturnInfoManager as any login does,
// with the platform's user id as the name and no password. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/ViewController.h"
#include "ui/ViewControllerAnimatedTransitioning.h"
#include "ui/ViewControllerTransitioningDelegate.h"

namespace base {
class Timer;
}
namespace services {
struct SocialAccount;
}
namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui
class LoginDelegate;
class LoginReturnInfoManager;
class RegisterViewController;
class StudentLoginViewController;
class StudentServerCommunicator;

// A student home screen that shows the entry screen's current background behind its own mask
// offers this; the entry screen keeps its picture in step.
class EntryBackgroundFollower {
  public:
    virtual ~EntryBackgroundFollower() = default;
    virtual std::shared_ptr<ui::ImageView> maskImageView() const = 0;
};

class UserEntryViewController : public ui::ViewController,
                                public ServerCommunicatorDelegate,
                                public ui::ViewControllerTransitioningDelegate,
                                public ui::ViewControllerAnimatedTransitioning {
  public:
    static constexpr std::int64_t kSocialLoginTag = 2;
    static constexpr std::int64_t kSocialProfileTag = 3;
    static constexpr std::int64_t kSocialBindTag = 4;
    static constexpr double kBackgroundInterval = 6;
    static constexpr double kBackgroundFadeDuration = 2;
    static constexpr double kPresentDuration = 1.5;
    static constexpr double kDismissDuration = 0.7;
    // The presented screen's entrance starts this long after the presentation.
    static constexpr double kEntranceDelay = 0.3;

    static constexpr const char* kQQPlatform = "qzone";
    static constexpr const char* kWechatPlatform = "wxsession";
    static constexpr const char* kTitle = "PELiNOR";
    static constexpr const char* kSubtitle = "正在改变千千万万个英语课堂";
    static constexpr const char* kQQTitle = "   QQ登录";
    static constexpr const char* kWechatTitle = "    微信登录";
    static constexpr const char* kLoginTitle = "登录";
    static constexpr const char* kRegisterTitle = "注册";
    static constexpr const char* kSwitchTitle = "切换为老师";

    UserEntryViewController();
    ~UserEntryViewController() override;
    std::string className() const override { return "UserEntryViewController"; }

    std::shared_ptr<LoginDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginDelegate> d) { delegate_ = std::move(d); }

    // --- Button actions --------------------------------------------------------------------------
    void loginByQQ();
    void loginByWechat();
    void loginByPlatFrom(const std::string& platformName);
    void pelinorLogin(ui::Button& sender);
    void pelinorRegister(ui::Button& sender);
    void switchApp(ui::Button& sender);
    void changeBtnBackgroundColorWhenTouchDown(ui::Button& sender);
    void changeBtnBackgroundColorWhenTouchUpOutside(ui::Button& sender);

    // Presents the student login screen over this one; its entrance follows 0.3 s later.
    void pelinorLoginWithAnimated_completion(bool animated, std::function<void()> completion);
    // The registration screen's hand-back: the login screen comes up and logs the new user in.
    void actionAfterRegisterFinshed_password(const std::string& username,
                                             const std::string& password);
    void prepareToLoginAfterRegisterWithUserName_password(const std::string& username,
                                                          const std::string& password);
    void afterLogin_snsLogin_isLoginAfterRegister(const base::Value& answer, bool snsLogin,
                                                  bool isLoginAfterRegister);
    void afterLogin_snsLogin(const base::Value& answer, bool snsLogin);
    // The social account's user id at its platform.
    std::optional<std::string> getSNSLoginName() const;
    // The login payload: the account's members as a JSON object, Base64 on one line.
    static std::string getBase64JsonStringFromUMAccount(const services::SocialAccount& account);
    // The QQ token rule: the last character goes when at least 32 remain.
    static std::optional<std::string> correctedQQAccessToken(
        const std::optional<std::string>& token);

    // --- Background rotation ---------------------------------------------------------------------
    void changeLoginBackgroundBySeconds(double seconds);
    void changeBackImageView();
    void pauseTimer();
    void resumeTimer();

    // --- View resets -----------------------------------------------------------------------------
    void resetMainViews();
    void showBaseview();

    // --- View life -------------------------------------------------------------------------------
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    ui::StatusBarStyle preferredStatusBarStyle() const override;

    // --- Transitions -----------------------------------------------------------------------------
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
    animationControllerForPresentedController_presentingController_sourceController(
        ui::ViewController& presented, ui::ViewController& presenting,
        ui::ViewController& source) override;
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
    animationControllerForDismissedController(ui::ViewController& dismissed) override;
    double transitionDuration(const ui::ViewControllerContextTransitioning& context) const override;
    void animateTransition(
        const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) override;

    // --- Client callbacks ------------------------------------------------------------------------
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // --- Properties ------------------------------------------------------------------------------
    const std::shared_ptr<StudentServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    const std::shared_ptr<LoginReturnInfoManager>& loginManager() const { return loginManager_; }
    const std::shared_ptr<ui::ImageView>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::View>& blurView() const { return blurView_; }
    const std::shared_ptr<ui::View>& dimView() const { return dimView_; }
    const std::shared_ptr<ui::View>& baseView() const { return baseView_; }
    gfx::Rect baseViewFrame() const { return baseViewFrame_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<ui::Button>& qqButton() const { return qqButton_; }
    const std::shared_ptr<ui::Button>& wechatButton() const { return wechatButton_; }
    const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
    const std::shared_ptr<ui::Button>& registerButton() const { return registerButton_; }
    const std::shared_ptr<ui::Button>& switchButton() const { return switchButton_; }
    // One entry per background picture the bundle holds, in order; each is decoded when it
    // first comes on screen (null until then).
    const std::vector<gfx::ImagePtr>& imageArr() const { return imageArr_; }
    long flag() const { return flag_; }
    const gfx::ImagePtr& loginImage() const { return loginImage_; }
    const std::shared_ptr<base::Timer>& timer() const { return timer_; }
    const std::shared_ptr<StudentLoginViewController>& stulVC() const { return stulVC_; }
    const std::shared_ptr<RegisterViewController>& registerVC() const { return registerVC_; }
    int animationType() const { return animationType_; }

  private:
    void buildViews();
    void setUIPosition();
    void onKitLogin(const std::string& platformName, int responseCode);
    void onProfile(const base::Value& profile);
    void stopRotation();
    std::shared_ptr<ui::Button> makeSocialButton(const char* title, const char* iconName);
    std::shared_ptr<ui::Button> makeTextButton(const char* title);

    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::shared_ptr<LoginReturnInfoManager> loginManager_;
    std::weak_ptr<LoginDelegate> delegate_;
    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::View> blurView_;
    std::shared_ptr<ui::View> dimView_;
    std::shared_ptr<ui::View> baseView_;
    gfx::Rect baseViewFrame_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subtitleLabel_;
    std::shared_ptr<ui::Button> qqButton_;
    std::shared_ptr<ui::Button> wechatButton_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Button> registerButton_;
    std::shared_ptr<ui::Button> switchButton_;
    // The background picture at `index`, decoded on first use.
    gfx::ImagePtr backgroundPicture(std::size_t index);
    std::vector<std::string> imageNames_;  // of the pictures in imageArr_
    std::vector<gfx::ImagePtr> imageArr_;
    long flag_ = 0;
    gfx::ImagePtr loginImage_;
    std::shared_ptr<base::Timer> timer_;
    std::shared_ptr<StudentLoginViewController> stulVC_;
    std::shared_ptr<RegisterViewController> registerVC_;
    int animationType_ = 0;
};
