#pragma once
// TeacherLoginViewController: the teacher edition's login screen, presented by the teacher home
// screen (cross-dissolve) while nobody is logged in. It dresses the base form with full-screen
// background pictures that cross-fade every six seconds, the product title and slogan, a
// registration button for new teachers, a guide picture on the very first start, and the teacher
// request client. Everything the base decides (checks, requests, answers, messages, the saved-names
// list) applies unchanged; this class gives the hooks' values: one column of sizes for tablets
// and one for phones, the phone values made for the 4-inch class and scaled up on larger phones.
//
// The background timer runs from loading until a login succeeds.

#include <memory>
#include <vector>

#include "gfx/Image.h"
#include "src/account/LoginViewController.h"

namespace base {
class Timer;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TeacherLoginViewController : public LoginViewController {
  public:
    // Application-wide user default: the first-start guide has been shown on this installation.
    static constexpr const char* kConnectGuideKey = "TeacherConnectGuide";
    static constexpr const char* kTitle = "PELiNOR";
    static constexpr const char* kSlogan = "正在改变千千万万个英语课堂";
    static constexpr const char* kRegisterTitle = "新老师注册";
    static constexpr const char* kLoginTitle = "登 录";
    static constexpr const char* kGetBackPasswordTitle = "忘记密码?";
    static constexpr const char* kGuideStartTitle = "开始";
    static constexpr double kBackgroundInterval = 6;
    static constexpr double kBackgroundFadeDuration = 1.5;

    ~TeacherLoginViewController() override;
    std::string className() const override { return "TeacherLoginViewController"; }

    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    void showTeacherConnectScreenGuide();
    void hideGuide();
    void changeLoginBackgroundBySeconds(int seconds);
    void changeBackImageView();
    void createTitle();
    // Tablets before system version 8 lay out landscape with width and height swapped.
    static bool needAlter();
    void registerUser() override;
    void showListView() override;
    void movePasswordToBottom() override;

    // --- Properties ------------------------------------------------------------------------------
    const std::shared_ptr<ui::ImageView>& guideView() const { return guideView_; }
    const std::shared_ptr<ui::Button>& guideStartButton() const { return guideStartButton_; }
    const std::shared_ptr<ui::ImageView>& usernameIcon() const { return usernameIcon_; }
    const std::shared_ptr<ui::ImageView>& passwordIcon() const { return passwordIcon_; }
    const std::shared_ptr<base::Timer>& timer() const { return timer_; }
    // One entry per background picture the bundle holds, in order; each is decoded when it
    // first comes on screen (null until then).
    const std::vector<gfx::ImagePtr>& imageArr() const { return imageArr_; }
    long flag() const { return flag_; }
    gfx::Rect bottomButtonFrame() const { return bottomButtonFrame_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& sloganLabel() const { return sloganLabel_; }

    // A phone size of the 4-inch class on the running phone (x1.173 on 4.7-inch, x1.294 on
    // 5.5-inch phones); tablets take their own values.
    static double phoneSize(double fourInchValue);

  protected:
    void initServerCommunicator() override;
    void initVariables() override;
    void customInitialize() override;
    void setUIPosition() override;
    double getTextFieldWidth() override;
    void resetUI() override;
    void createGetBackPasswordButton() override;
    double getLoginButtonBottomOffset() override { return -27; }
    double getBackPasswordBottomOffset() override { return -80; }
    std::string getGetbackPasswordMsg() override;
    void keyboardWasShown(const base::Notification& notification) override;
    void keyboardWillBeHidden() override;
    void actionsAfterLoginSuccessed() override;

  private:
    void makeBox(std::shared_ptr<ui::View>& box, std::shared_ptr<ui::ImageView>& icon,
                 const char* iconName);

    std::shared_ptr<ui::ImageView> guideView_;
    std::shared_ptr<ui::Button> guideStartButton_;
    std::shared_ptr<ui::ImageView> usernameIcon_;
    std::shared_ptr<ui::ImageView> passwordIcon_;
    std::shared_ptr<base::Timer> timer_;
    // The background picture at `index`, decoded on first use.
    gfx::ImagePtr backgroundPicture(std::size_t index);

    std::vector<std::string> imageNames_;  // of the pictures in imageArr_
    std::vector<gfx::ImagePtr> imageArr_;
    long flag_ = 0;
    gfx::Rect bottomButtonFrame_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> sloganLabel_;
    std::shared_ptr<ui::ImageView> newRegisterIcon_;
};
