#pragma once
// LoginViewController: the base login screen of both editions. It owns the form (a user-name
// field and a password field in two boxes on a base view), checks the user name, sends the login
// request and hands a successful answer to LoginReturnInfoManager, which saves the identity and
// tells the screen's delegate. Around the form it offers the saved-names drop-down list
// (UserLoginInfoCacheManager), the forgotten-password mail and the hand-off to the registration
// screen, after which it logs the new user in.
//
// The base decides behaviour; the look comes from the edition screens through the hook
// operations below (initVariables, customInitialize, resetUI, ...), which run in a fixed order
// while the view loads. The screen never calls its delegate itself: the after-login handler does.
//
// One request at a time on the screen's one request client; the tag tells the callbacks which
// request answered (kLoginTag, kGetBackPasswordTag). Passwords go to the service exactly as typed
// and never reach the log. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "src/account/LoginDelegate.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/GestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class ImageView;
class TapGestureRecognizer;
class View;
}  // namespace ui
class LoginReturnInfoManager;
class RegisterViewController;
class ServerCommunicator;

using LoginViewControllerDelegate = LoginDelegate;

class LoginViewController : public ui::ViewController,
                            public ui::TextFieldDelegate,
                            public ServerCommunicatorDelegate,
                            public ui::GestureRecognizerDelegate {
  public:
    static constexpr std::int64_t kLoginTag = 0;
    static constexpr std::int64_t kGetBackPasswordTag = 1;
    static constexpr double kListAnimationDuration = 0.5;
    static constexpr double kKeyboardAnimationDuration = 0.5;

    static constexpr const char* kUsernamePlaceholder = "邮箱/用户名";
    static constexpr const char* kPasswordPlaceholder = "密   码";
    static constexpr const char* kLoggingInText = "登录中...";
    static constexpr const char* kInvalidNameTitle = "提示";
    static constexpr const char* kInvalidNameMessage = "邮箱格式不符合要求";
    static constexpr const char* kBusyMessage =
        "看起来皮林诺现在有点繁忙，没有成功处理您的请求，请您稍后再试试吧。^_^";
    static constexpr const char* kUnknownAnswerMessage = "返回未知数据。";
    static constexpr const char* kResetSentMessage =
        "请求成功，请到你的邮箱中查看重置密码的具体方法。";
    static constexpr const char* kResetFailedMessage = "请求失败。";
    static constexpr const char* kInvalidAddressMessage = "请输入合法的邮件地址";
    static constexpr const char* kGetBackPasswordTitle = "找回密码";
    static constexpr const char* kAddressPlaceholder = "邮件地址";

    LoginViewController();
    ~LoginViewController() override;
    std::string className() const override { return "LoginViewController"; }

    // --- Properties ------------------------------------------------------------------------------
    std::shared_ptr<LoginViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ui::View>& baseView() const { return baseView_; }
    const std::shared_ptr<ui::TextField>& usernameTextField() const { return usernameTextField_; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
    const std::shared_ptr<ui::Button>& registerButton() const { return registerButton_; }
    const std::shared_ptr<ui::Button>& listButton() const { return listButton_; }
    const std::shared_ptr<ui::Button>& getBackPasswordButton() const {
        return getBackPasswordButton_;
    }
    const std::shared_ptr<ui::View>& usernameView() const { return usernameView_; }
    const std::shared_ptr<ui::View>& passwordView() const { return passwordView_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::ImageView>& loginBk() const { return loginBk_; }
    const std::shared_ptr<ServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    const std::shared_ptr<LoginReturnInfoManager>& loginManager() const { return loginManager_; }
    const std::shared_ptr<RegisterViewController>& registerViewController() const {
        return registerViewController_;
    }
    bool isLoginAfterRegister() const { return isLoginAfterRegister_; }
    gfx::Point originalCenter() const { return originalCenter_; }
    const std::string& listButtonImageName() const { return listButtonImageName_; }
    double listViewHeight() const { return listViewHeight_; }

    // --- Actions ---------------------------------------------------------------------------------
    void login();
    // Checks the user name and sends the login request with both texts as typed.
    void loginIsAfterRegister(bool afterRegister);
    // A name of letters, digits, "_" and "-" only, or an e-mail address.
    static bool validateUsername(const std::string& username);
    // The answer of a completed login request.
    void afterLogin_snsLogin(const base::Value& answer, bool snsLogin);
    // The forgotten-password dialog and its request.
    void getBackPassword();
    void askForGetBackPassword(const std::string& email);
    // Hands over to the registration screen; after it the new user is logged in.
    virtual void registerUser();
    void hideKeyboard();
    void showHistoryButton();
    virtual void movePasswordToBottom();
    void movePasswordToTop();
    void addObservers();
    void removeObservers();
    void setDataCollectionLoginTypeManual();
    // Shakes the login button sideways, then runs the block.
    void animateIncorrectInputWithCompletion(std::function<void()> completion);
    void textFieldDidChange();

    // --- View life -------------------------------------------------------------------------------
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    ui::StatusBarStyle preferredStatusBarStyle() const override;

    // --- Delegates -------------------------------------------------------------------------------
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& textField, base::Range range, const std::string& string) override;
    bool textFieldShouldClear(ui::TextField& textField) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;

  protected:
    // --- Hooks, in the order the view's loading calls them -------------------------------------
    // The request client; base: the edition factory's.
    virtual void initServerCommunicator();
    virtual void initVariables() {}
    virtual void customInitialize() {}
    // Puts each field and the list button at the right edge of its box.
    virtual void setUIPosition();
    virtual double getTextFieldWidth() { return 0; }
    // Base part: fonts, placeholders, text colour and width of both fields.
    virtual void resetUI();
    virtual void createGetBackPasswordButton() {}
    // Opens or closes the saved-names list.
    virtual void showListView() {}
    virtual double getLoginButtonBottomOffset() { return 0; }
    virtual double getBackPasswordBottomOffset() { return 0; }
    virtual std::string getGetbackPasswordMsg();
    virtual void keyboardWasShown(const base::Notification& notification) { (void)notification; }
    virtual void keyboardWillBeHidden() {}
    virtual void actionsAfterLoginSuccessed() {}

    // The login button is shown only while both fields hold text.
    void updateLoginButtonVisibility();
    // The list button's picture for its closed state on this device.
    static std::string closedListButtonImageName();
    static std::string openListButtonImageName();
    // The list button's picture by name: on tablets at half its pixel size.
    static gfx::ImagePtr listButtonPicture(const std::string& name);

    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    gfx::Point originalCenter_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Button> registerButton_;
    std::shared_ptr<ui::TextField> usernameTextField_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::optional<gfx::Color> placeholderColor_;
    std::optional<gfx::Font> placeholderFont_;
    gfx::Font textFieldFont_ = gfx::Font::systemFont(17);
    double listViewHeight_ = 0;
    double belowOffset_ = 0;
    double lineViewHeight_ = 0;
    double lineViewGap_ = 0;
    gfx::Point loginButtonCenter_;
    gfx::Point backPasswordCenter_;
    gfx::Point passwordViewCenter_;
    gfx::Color lineViewBkColor_ = gfx::Color::white();
    std::shared_ptr<ui::Button> listButton_;
    gfx::Rect inputTextFieldRect_;
    float inputTextFieldFontSize_ = 17;
    std::shared_ptr<ui::ImageView> loginBk_;
    std::shared_ptr<RegisterViewController> registerViewController_;
    std::shared_ptr<ui::Button> getBackPasswordButton_;
    std::shared_ptr<ui::View> usernameView_;
    std::shared_ptr<ui::View> passwordView_;
    std::string listButtonImageName_;
    std::shared_ptr<ui::View> lineView_;
    bool isLoginAfterRegister_ = false;
    bool isMovingPasswordToTop_ = false;
    std::shared_ptr<LoginReturnInfoManager> loginManager_;
    std::shared_ptr<ui::View> baseView_;

  private:
    void makeTextFields();
    void showGetBackPasswordResult(const base::Value& answer, int status);

    std::weak_ptr<LoginViewControllerDelegate> delegate_;
    std::shared_ptr<ui::TapGestureRecognizer> hideKeyboardTap_;
    bool observing_ = false;
};
