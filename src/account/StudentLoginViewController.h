#pragma once
// StudentLoginViewController: the student edition's password login, presented by the student
// entry screen. It dresses the base form in a portrait layout over an enlarged, blurred copy of
// the entry screen's current background: an avatar picture above two bordered boxes, a
// translucent top bar with a back button and the title, and an entrance animation the presenter
// starts once the screen is up. Checks, requests, answers, messages and the saved-names list are
// the base class's; this class gives the hooks' values from one size table (tablet, and the
// 4-inch phone scaled up on larger phones).
//
// The student request client is used unless isForTeacher is set before the view loads.

#include <memory>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "src/account/LoginViewController.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class StudentLoginViewController : public LoginViewController {
  public:
    static constexpr const char* kTitle = "登录";
    static constexpr const char* kLoginTitle = "登 录";
    static constexpr const char* kGetBackPasswordTitle = "忘记密码?";
    static constexpr double kEntranceDuration = 1;
    // Where the entrance starts the form: this far below the top, invisible.
    static constexpr double kEntranceStartTop = 100;

    // `image`: the presenter's current background picture.
    explicit StudentLoginViewController(gfx::ImagePtr image);
    std::string className() const override { return "StudentLoginViewController"; }

    bool isForTeacher() const { return isForTeacher_; }
    void setIsForTeacher(bool forTeacher) { isForTeacher_ = forTeacher; }

    // The entrance: the form fades in from near the top and the top bar slides down, over 1 s.
    void showContentViewAnimations();
    // The back button: the fields give up the focus and the screen closes.
    void goBack();

    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    void showListView() override;
    void movePasswordToBottom() override;

    // --- Properties ------------------------------------------------------------------------------
    const std::shared_ptr<ui::View>& topView() const { return topView_; }
    const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& usernameIcon() const { return usernameIcon_; }
    const std::shared_ptr<ui::ImageView>& passwordIcon() const { return passwordIcon_; }
    const gfx::ImagePtr& bgImage() const { return bgImage_; }
    gfx::Rect baseFrame() const { return baseFrame_; }
    // How far the keyboard lifts the form on phones (none on tablets).
    static double keyboardLift();

  protected:
    void initServerCommunicator() override;
    void initVariables() override;
    void createGetBackPasswordButton() override;
    void customInitialize() override;
    double getTextFieldWidth() override;
    void resetUI() override;
    double getLoginButtonBottomOffset() override;
    double getBackPasswordBottomOffset() override;
    void keyboardWasShown(const base::Notification& notification) override;
    void keyboardWillBeHidden() override;

  private:
    void makeBox(std::shared_ptr<ui::View>& box, std::shared_ptr<ui::ImageView>& icon,
                 const char* iconName);
    void closeSavedNamesList();

    std::shared_ptr<ui::View> topView_;
    std::shared_ptr<ui::ImageView> avatarImageView_;
    gfx::ImagePtr bgImage_;
    gfx::Rect baseFrame_;
    bool isForTeacher_ = false;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> usernameIcon_;
    std::shared_ptr<ui::ImageView> passwordIcon_;
};
