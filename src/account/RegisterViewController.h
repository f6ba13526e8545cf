#pragma once
// RegisterViewController: the screen on which a new user creates an account (e-mail address as
// user name, nickname, password; in the student edition an optional avatar). It is shown modally
// over the screen that opened it and hands the typed name and password back on success; the
// opener logs in with them. The screen never logs in by itself and stores nothing.
//
// Submitting checks the three texts in a fixed order (the first refusal shows its alert and stops),
// then lays the busy overlay over the screen with user interaction off until the attempt ends:
// a picked avatar goes up first (UserAvatarManager, kind 1), then the sign-up request. Every way
// the attempt can end gives the screen back: accepted (the screen closes, then registerFinished
// runs), refused by the service (its "msg"), failed ("注册失败": no connection, an error status,
// an avatar upload that failed or could not start), or answered with no JSON object (nothing shown,
// the screen is given back for another try).
//
// The blocks are copied out before the dismissal, so they run after the screen has closed even
// when nothing holds the screen any more. The password is never logged.

#include <functional>
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "gfx/Geometry.h"
#include "src/account/UserAvatarManagerDelegate.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace gfx {
class Image;
using ImagePtr = std::shared_ptr<const Image>;
}  // namespace gfx
namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui
class ProgressWrapper;
class ServerCommunicator;
class UserAvatarManager;

class RegisterViewController : public ui::ViewController,
                               public ui::TextFieldDelegate,
                               public ServerCommunicatorDelegate,
                               public UserAvatarManagerDelegate {
  public:
    using FinishedBlock =
        std::function<void(const std::string& username, const std::string& password)>;
    using ReturnBlock = std::function<void()>;

    // Typing limits in UTF-16 units (an emoji counts two); the nickname is limited on submit.
    static constexpr std::size_t kMaxUsernameLength = 64;
    static constexpr std::size_t kMaxPasswordLength = 32;
    static constexpr std::size_t kMinPasswordLength = 6;
    static constexpr std::int64_t kNicknameLimit = 10;
    static constexpr double kKeyboardMoveDuration = 0.5;

    // `image`: the opener's current background picture.
    explicit RegisterViewController(gfx::ImagePtr image);
    ~RegisterViewController() override;
    std::string className() const override { return "RegisterViewController"; }

    const FinishedBlock& registerFinished() const { return registerFinished_; }
    void setRegisterFinished(FinishedBlock block) { registerFinished_ = std::move(block); }
    const ReturnBlock& registerReturn() const { return registerReturn_; }
    void setRegisterReturn(ReturnBlock block) { registerReturn_ = std::move(block); }

    // Entrance animation of the student edition: the form fades in from 100 points below the top
    // and the top bar slides down, over 1 s. Does nothing in the teacher edition.
    void showContentViewAnimations();

    // --- Actions ---------------------------------------------------------------------------------
    // The submit button and the password field's return key: the checks, then the attempt.
    void doRegister();
    // The back button: closes the keyboard and the screen, then runs registerReturn.
    void goBack();
    // The avatar (student edition): the photo-source sheet of a kind-1 UserAvatarManager.
    void chooseAvatar();

    // How far the form moves up while the keyboard is shown, by device class and edition.
    static double keyboardMoveDistance();

    // --- What the screen shows (tests read it) ---------------------------------------------------
    const std::shared_ptr<ui::View>& registerView() const { return registerView_; }
    const std::shared_ptr<ui::View>& topView() const { return topView_; }
    const std::shared_ptr<ui::TextField>& usernameTextField() const { return usernameTextField_; }
    const std::shared_ptr<ui::TextField>& nickNameTextField() const { return nickNameTextField_; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<UserAvatarManager>& userAvatarManager() const {
        return userAvatarManager_;
    }
    const std::shared_ptr<ServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    gfx::Point originalCenter() const { return originalCenter_; }
    bool hasSetAvatar() const { return hasSetAvatar_; }
    // True from the overlay until the attempt has ended.
    bool isBusy() const { return busy_; }

    // --- View life -------------------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    // --- Text fields -----------------------------------------------------------------------------
    bool textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& textField, base::Range range, const std::string& string) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

    // --- The avatar upload and the sign-up request -----------------------------------------------
    void imageDidUploadToAliYun(const base::Value& info) override;
    void imageDidUploadToAliYunFailed() override;
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }
    // The sign-up carries no token, but a 401 must still end the attempt.
    void handleRequestUnauthorized(net::HttpRequest& request) override {
        handleRequestFail(request);
    }

  private:
    void buildBackground();
    void buildForm();
    void buildTitle();
    void buildStudentParts();
    std::shared_ptr<ui::TextField> makeRow(const std::shared_ptr<ui::View>& form, double top,
                                           const std::string& icon, const std::string& placeholder);
    void updateSubmitButton();
    void keyboardDidShow();
    void keyboardWillHide();
    void signUpWithAvatar(const std::optional<std::string>& avatarKey);
    void showBusy();
    void endBusy();
    void failRegistration();
    void setInteraction(bool enabled);
    void detachFields();
    // The first check the typed texts fail, shown as its alert; false when they all pass.
    bool refuseTypedTexts();

    std::shared_ptr<ui::View> registerView_;
    std::shared_ptr<ui::View> topView_;
    std::shared_ptr<ui::TextField> usernameTextField_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::shared_ptr<ui::TextField> nickNameTextField_;
    std::shared_ptr<ui::Button> submitButton_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Label> titleLabel_;
    gfx::Point originalCenter_;
    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    std::shared_ptr<UserAvatarManager> userAvatarManager_;
    std::shared_ptr<ui::ImageView> avatarImageView_;
    std::shared_ptr<ui::View> bkView_;
    gfx::ImagePtr bgImage_;
    gfx::ImagePtr avatarImage_;
    bool hasSetAvatar_ = false;
    bool busy_ = false;
    std::shared_ptr<ProgressWrapper> progressWrapper_;
    double scale_ = 1;
    ReturnBlock registerReturn_;
    FinishedBlock registerFinished_;
    base::ObserverToken keyboardShowToken_, keyboardHideToken_, textChangeToken_;
};
