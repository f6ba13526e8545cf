/*
 * Builds the teacher login screen by filling in the hooks of LoginViewController with its own
 * views, sizes and positions. Two layers of equal size carry it: loginBk_ shows the background
 * pictures, and the clear baseView_ above it holds the title, the buttons and the input boxes, so
 * the keyboard handlers lift the whole form by moving one view. The boxes and the login button are
 * made once, and the base's text fields are then moved into the boxes. A repeating timer steps
 * flag_ through the pictures, and registration uses the same flag_ to hand on the picture in use.
 */
#include "src/account/TeacherLoginViewController.h"

#include <string>

#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "gfx/Layer.h"
#include "gfx/Transition.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/BackgroundPictureLookup.h"
#include "src/account/RegisterViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/net/TeacherServerCommunicator.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/View.h"

TeacherLoginViewController::~TeacherLoginViewController() {
    // The scheduled timer does not keep the screen alive, so it can still be running when the
    // screen goes; it is stopped here unless a successful login already did so.
    if (timer_) timer_->invalidate();
}

double TeacherLoginViewController::phoneSize(double fourInchValue) {
    // A value of 100 becomes 117.3 on a 4.7-inch phone and 129.4 on a 5.5-inch one; other devices,
    // tablets included, get it back unchanged.
    if (DeviceTools::is4p7InchPhone()) return fourInchValue * 1.173;
    if (DeviceTools::is5p5InchPhone()) return fourInchValue * 1.294;
    return fourInchValue;
}

bool TeacherLoginViewController::needAlter() {
    return DeviceTools::isPad() && !PLECommonTools::isAfterIOS8();
}

ui::InterfaceOrientationMask TeacherLoginViewController::supportedInterfaceOrientations() const {
    // Landscape needs both a device that is not a phone and the teacher edition; a tablet running
    // another edition stays in portrait.
    if (DeviceTools::isPhone() || !PLECommonTools::isTeacherVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

// --- Hooks ---------------------------------------------------------------------------------------

void TeacherLoginViewController::initServerCommunicator() {
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
}

void TeacherLoginViewController::initVariables() {
    // Only the size matters here, since customInitialize() sets the centre of the button made from
    // this frame.
    bottomButtonFrame_ = DeviceTools::isPad() ? gfx::Rect(0, 0, 100, 25)
                                              : gfx::Rect(0, 0, phoneSize(60), phoneSize(20));
    inputTextFieldRect_ = gfx::Rect(0, 0, 234, 30);
    inputTextFieldFontSize_ = 26;
}

double TeacherLoginViewController::getTextFieldWidth() {
    return DeviceTools::scaledValue(380, 216.916);
}

std::string TeacherLoginViewController::getGetbackPasswordMsg() {
    // Tells the user that recovery works only for accounts registered by e-mail, and asks for the
    // address given at registration.
    return "只对使用邮箱注册的用户有效，请填写注册时输入的邮箱地址";
}

void TeacherLoginViewController::createGetBackPasswordButton() {
    // Makes and styles the button but does not place it. customInitialize() reads its frame and
    // adds it to baseView_ without a null check, so this hook must have run before that one.
    getBackPasswordButton_ = ui::Button::create(bottomButtonFrame_);
    getBackPasswordButton_->setTitle_forState(std::string(kGetBackPasswordTitle),
                                              ui::ControlState::Normal);
    getBackPasswordButton_->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    getBackPasswordButton_->titleLabel()->setFont(
        DeviceTools::isPad() ? gfx::Font::systemFont(18)
                             : PLECommonTools::pingFangLightFont(phoneSize(12)));
    getBackPasswordButton_->addTarget_action_forControlEvents(sharedAs<LoginViewController>(),
                                                              &LoginViewController::getBackPassword,
                                                              ui::ControlEvent::TouchUpInside);
}

// Works from back to front, and the order matters: baseView_ copies the frame of loginBk_, and
// createTitle() needs both baseView_ and registerButton_ to exist.
void TeacherLoginViewController::customInitialize() {
    // The background pictures in order; missing ones are skipped. Only the one on show is
    // decoded now, the others when their turn comes.
    imageNames_.clear();
    // Positions in the list are not the numbers in the names: if only pictures 1 and 3 are found,
    // index 1 stands for picture 3. flag_ counts positions in this list.
    for (int i = 1; i <= 3; ++i) {
        std::string name = "teacher_entry_Background_" + std::to_string(i);
        if (hasDeviceBackgroundPicture(name)) imageNames_.push_back(std::move(name));
    }
    // Gives every name an empty slot, so that one index serves both vectors; backgroundPicture()
    // checks its index against imageArr_ alone and relies on the equal length.
    imageArr_.assign(imageNames_.size(), nullptr);
    gfx::ImagePtr first = imageArr_.empty() ? nullptr : backgroundPicture(0);
    if (first && DeviceTools::isPad()) {
        const double height = first->size().height;
        // Keeps the top part and the bottom 40 points at their own size and leaves a band 10
        // points high to stretch: for a height of 768 the top inset is 718, and 768 - 718 - 40 =
        // 10.
        first = first->resizable(gfx::EdgeInsets(height - 50, 0, 40, 0));
    }
    gfx::Rect whole = view()->bounds();
    // Swaps the sides where the view reports them the other way round: bounds of 768 by 1024 give
    // a picture area of 1024 by 768, which is then centred on the middle of the view.
    if (needAlter()) whole = gfx::Rect(0, 0, whole.height(), whole.width());
    loginBk_ = ui::ImageView::create(whole);
    loginBk_->setImage(first);
    loginBk_->setContentMode(ui::ContentMode::ScaleToFill);
    loginBk_->setClipsToBounds(true);
    loginBk_->setAccessibilityIdentifier("loginBk");
    loginBk_->setCenter(view()->bounds().center());
    // A thin black veil over the picture. As a sublayer of loginBk_ it stays in place when the
    // image is changed, and it does not darken the form, which lies in a separate view.
    auto shade = gfx::Layer::create();
    shade->setFrame(loginBk_->bounds());
    shade->setBackgroundColor(gfx::Color::black());
    shade->setOpacity(0.1);
    loginBk_->layer()->addSublayer(shade);
    view()->setBackgroundColor(gfx::Color::black());
    view()->addSubview(loginBk_);

    // Called once the first picture is set, because it puts flag_ back to 0, the index of that
    // picture.
    changeLoginBackgroundBySeconds(static_cast<int>(kBackgroundInterval));

    baseView_ = ui::View::create(loginBk_->frame());
    baseView_->setBackgroundColor(gfx::Color::clear());
    baseView_->setCenter(loginBk_->center());
    baseView_->setAccessibilityIdentifier("baseView");
    view()->addSubview(baseView_);
    // The resting place of the form. keyboardWasShown() compares against it and
    // keyboardWillBeHidden() returns to it, so code that moves baseView_ for good must update this
    // value too.
    originalCenter_ = baseView_->center();

    registerButton_ =
        ui::Button::create(DeviceTools::isPad() ? gfx::Rect(0, 0, 200, 50)
                                                : gfx::Rect(0, 0, phoneSize(125), phoneSize(35)));
    registerButton_->setTitle_forState(std::string(kRegisterTitle), ui::ControlState::Normal);
    registerButton_->setTitleColor_forState(gfx::Color(1, 0.847, 0.341), ui::ControlState::Normal);
    registerButton_->titleLabel()->setFont(gfx::Font::systemFont(DeviceTools::scaledValue(24, 15)));
    registerButton_->addTarget_action_forControlEvents(sharedAs<TeacherLoginViewController>(),
                                                       &TeacherLoginViewController::registerUser,
                                                       ui::ControlEvent::TouchUpInside);
    if (auto badge =
            PLECommonTools::getDeviceImageByName_imageType("teacher_new_register", "png")) {
        newRegisterIcon_ = ui::ImageView::create(badge);
        const gfx::Rect button = registerButton_->bounds();
        // Puts the badge's right edge 10 points inside the button: with a button 200 wide and a
        // badge 40 wide, the centre is at 200 - 10 - 20 = 170.
        newRegisterIcon_->setCenter(
            gfx::Point(button.width() - 10 - badge->size().width / 2, button.height() / 2));
        registerButton_->addSubview(newRegisterIcon_);
        // The title keeps clear of the badge: it is centred in what the badge leaves.
        registerButton_->setTitleEdgeInsets(gfx::EdgeInsets(0, 0, 0, badge->size().width + 10));
    }

    createTitle();

    baseView_->addSubview(getBackPasswordButton_);
    const gfx::Rect base = baseView_->bounds();
    const gfx::Rect frame = getBackPasswordButton_->frame();
    // Tablets centre the button with its lower edge 26 points above the bottom. Phones put it in
    // the lower left corner: on a 4-inch phone the margin is 20 and the button 60 by 20, so its
    // centre is 50 from the left and 30 from the bottom.
    if (DeviceTools::isPad()) {
        getBackPasswordButton_->setCenter(
            gfx::Point(base.width() / 2, base.height() - 26 - frame.height() / 2));
    } else {
        const double edge = phoneSize(20);
        getBackPasswordButton_->setCenter(
            gfx::Point(edge + frame.width() / 2, base.height() - edge - frame.height() / 2));
    }
    // Recorded only after the button has its final place; resetUI() does the same for the password
    // box and the login button.
    backPasswordCenter_ = getBackPasswordButton_->center();
}

// Stacks title, slogan and registration button from top to bottom, each measured from the lower
// edge of the one before. Moving the title therefore moves all three. Each label is sized to its
// text before it is centred, because the centre is worked out from its height.
void TeacherLoginViewController::createTitle() {
    const double width = baseView_->bounds().width();
    titleLabel_ = ui::Label::create();
    titleLabel_->setText(kTitle);
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setFont(gfx::Font("MyriadSetPro-Thin", DeviceTools::scaledValue(100, 54)));
    titleLabel_->sizeToFit();
    double top = DeviceTools::isPad() ? 140 : phoneSize(100.772);
    // The shorter screen gets a fixed top instead of the scaled one, which leaves more room for
    // the form below.
    if (DeviceTools::is3p5InchPhone()) top = 70;
    titleLabel_->setCenter(gfx::Point(width / 2, top + titleLabel_->frame().height() / 2));
    baseView_->addSubview(titleLabel_);

    sloganLabel_ = ui::Label::create();
    sloganLabel_->setText(kSlogan);
    sloganLabel_->setTextColor(gfx::Color::white());
    sloganLabel_->setFont(PLECommonTools::pingFangLightFont(DeviceTools::scaledValue(22, 12)));
    sloganLabel_->sizeToFit();
    // The gap is negative, so the slogan's frame slightly overlaps the lower edge of the title's
    // frame.
    sloganLabel_->setCenter(gfx::Point(width / 2, titleLabel_->frame().maxY() +
                                                      DeviceTools::scaledValue(-5, -3) +
                                                      sloganLabel_->frame().height() / 2));
    baseView_->addSubview(sloganLabel_);

    registerButton_->setCenter(gfx::Point(width / 2, sloganLabel_->frame().maxY() +
                                                         DeviceTools::scaledValue(18, 10) +
                                                         registerButton_->frame().height() / 2));
    baseView_->addSubview(registerButton_);

    PLECommonTools::setPelinorDefaultShadowWithLabel(titleLabel_);
    PLECommonTools::setPelinorDefaultShadowWithLabel(sloganLabel_);
    const auto layer = registerButton_->layer();
    layer->setShadowColor(gfx::Color::black());
    layer->setShadowOpacity(0.7);
    layer->setShadowRadius(10);
}

// Writes the new views into the caller's own pointers. The box is neither placed nor added to a
// parent here; resetUI() does both.
void TeacherLoginViewController::makeBox(std::shared_ptr<ui::View>& box,
                                         std::shared_ptr<ui::ImageView>& icon,
                                         const char* iconName) {
    const gfx::Rect frame = DeviceTools::isPad()
                                ? gfx::Rect(0, 0, 472, 74)
                                : gfx::Rect(0, 0, phoneSize(269.01), phoneSize(42.7));
    box = ui::View::create(frame);
    // The transparency belongs to the colour and not to the view, so the icon and the text field
    // inside the box are not faded with it.
    box->setBackgroundColor(gfx::Color::white().withAlpha(0.2));
    const auto layer = box->layer();
    layer->setShadowColor(gfx::Color::black());
    layer->setShadowOpacity(0.7);
    layer->setShadowRadius(10);
    icon = ui::ImageView::create(PLECommonTools::getDeviceImageByName_imageType(iconName, "png"));
    // Without a picture the icon keeps the frame it was created with, and the box can still be
    // used.
    if (icon->image()) icon->setFrame(gfx::Rect(gfx::Point(), icon->image()->size()));
    icon->setCenter(gfx::Point(DeviceTools::scaledValue(26, 17) + icon->frame().width() / 2,
                               frame.height() / 2));
    box->addSubview(icon);
}

// Can be called again: the boxes and the login button are built only while they are missing,
// whereas the button's visibility, the fonts and the base's own step are renewed on each call.
void TeacherLoginViewController::resetUI() {
    if (!usernameView_) {
        makeBox(usernameView_, usernameIcon_, "teacher_register_login_username");
        makeBox(passwordView_, passwordIcon_, "teacher_register_login_password");
        usernameView_->setAccessibilityIdentifier("usernameView");
        passwordView_->setAccessibilityIdentifier("passwordView");
        const double width = baseView_->bounds().width();
        double top = DeviceTools::isPad() ? 399 : phoneSize(361);
        // On a 3.5-inch phone the name box then runs from 270 to 312.7, and the password box
        // starts a small gap below that.
        if (DeviceTools::is3p5InchPhone()) top = 270;
        usernameView_->setCenter(gfx::Point(width / 2, top + usernameView_->frame().height() / 2));
        baseView_->addSubview(usernameView_);
        passwordView_->setCenter(gfx::Point(width / 2, usernameView_->frame().maxY() +
                                                           DeviceTools::scaledValue(10, 7) +
                                                           passwordView_->frame().height() / 2));
        baseView_->addSubview(passwordView_);
        passwordViewCenter_ = passwordView_->center();
    }

    // Tested separately from the boxes, but placed under passwordView_, so the block above has to
    // come first.
    if (!loginButton_) {
        loginButton_ = ui::Button::create();
        loginButton_->setTitle_forState(std::string(kLoginTitle), ui::ControlState::Normal);
        loginButton_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        loginButton_->titleLabel()->setFont(
            gfx::Font::systemFont(DeviceTools::scaledValue(26, 16)));
        if (DeviceTools::isPad()) {
            loginButton_->setFrame(gfx::Rect(0, 0, 472, 64));
            loginButton_->setBackgroundImage_forState(
                PLECommonTools::getDeviceImageByName_imageType("teacher_register_login_submit",
                                                               "png"),
                ui::ControlState::Normal);
        } else {
            const auto picture = PLECommonTools::getDeviceImageByName_imageType(
                "teacher_login_button_background", "png");
            loginButton_->setBackgroundImage_forState(picture, ui::ControlState::Normal);
            // On phones the button takes the size of its picture; if there is none, it falls back
            // to the width of the input boxes, so that it still has an area to press.
            const gfx::Size size =
                picture ? picture->size() : gfx::Size(phoneSize(269.01), phoneSize(40));
            loginButton_->setFrame(gfx::Rect(gfx::Point(), size));
        }
        loginButton_->addTarget_action_forControlEvents(sharedAs<LoginViewController>(),
                                                        &LoginViewController::login,
                                                        ui::ControlEvent::TouchUpInside);
        loginButton_->setCenter(
            gfx::Point(baseView_->bounds().width() / 2, passwordView_->frame().maxY() +
                                                            DeviceTools::scaledValue(28, 19) +
                                                            loginButton_->frame().height() / 2));
        baseView_->addSubview(loginButton_);
        loginButtonCenter_ = loginButton_->center();
    }
    updateLoginButtonVisibility();

    textFieldFont_ = gfx::Font::systemFont(DeviceTools::scaledValue(22, 16));
    placeholderFont_ = textFieldFont_;
    placeholderColor_ = gfx::Color::white();
    // Comes last so that the base finds this screen's fonts, placeholder colour and boxes already
    // set.
    LoginViewController::resetUI();
}

void TeacherLoginViewController::setUIPosition() {
    // Moves a field into its box, 16 points to the right of the icon and centred in height,
    // keeping the field's size. With an icon ending at 50, a box 74 high and a field 30 high, the
    // origin becomes (66, 22).
    auto besideIcon = [](const std::shared_ptr<ui::View>& field,
                         const std::shared_ptr<ui::View>& icon,
                         const std::shared_ptr<ui::View>& box) {
        if (!field || !box) return;
        // A field already in its box is not added again, so repeated calls only renew the
        // position.
        if (field->superview() != box) box->addSubview(field);
        gfx::Rect frame = field->frame();
        frame.origin.x = (icon ? icon->frame().maxX() : 0) + 16;
        frame.origin.y = (box->bounds().height() - frame.height()) / 2;
        field->setFrame(frame);
    };
    besideIcon(usernameTextField_, usernameIcon_, usernameView_);
    besideIcon(passwordTextField_, passwordIcon_, passwordView_);
    if (listButton_ && usernameView_) {
        if (listButton_->superview() != usernameView_) usernameView_->addSubview(listButton_);
        const gfx::Rect box = usernameView_->bounds();
        // Centred on the box's resting height, so the button stays by the field while the box
        // grows for the open list.
        const double restingHeight = DeviceTools::isPad() ? 74 : phoneSize(42.7);
        // Leaves 16 points between the button and the right edge: in a box 472 wide and 74 high, a
        // button 30 wide is centred at (441, 37).
        listButton_->setCenter(
            gfx::Point(box.width() - 16 - listButton_->frame().width() / 2, restingHeight / 2));
    }
}

void TeacherLoginViewController::viewDidLoad() {
    auto& defaults = base::UserDefaults::standard();
    // The guide's picture is decoded on a worker while the form and its background are built.
    if (!defaults.boolForKey(kConnectGuideKey))
        prefetchDevicePicture("teacher_connect_screen_guide", "png");
    // Has to run before the guide is shown, so that the guide is added on top of the finished form
    // and covers it.
    LoginViewController::viewDidLoad();
    if (!defaults.boolForKey(kConnectGuideKey)) {
        showTeacherConnectScreenGuide();
        // Set at once, so an application closed before the guide's button was pressed does not
        // show it again.
        defaults.setBool_forKey(true, kConnectGuideKey);
    }
}

// --- First-start guide ---------------------------------------------------------------------------

void TeacherLoginViewController::showTeacherConnectScreenGuide() {
    // Does nothing while a guide is on show. hideGuide() clears the pointer, after which the guide
    // can be built again.
    if (guideView_) return;
    guideView_ = ui::ImageView::create(
        PLECommonTools::getDeviceImageByName_imageType("teacher_connect_screen_guide", "png"));
    // One phone picture serves every phone size: it is stretched over the whole view so that its
    // window stays over the form (which grows with the phone) and nothing shows around it.
    guideView_->setFrame(view()->bounds());
    guideView_->setContentMode(ui::ContentMode::ScaleToFill);
    guideView_->setAccessibilityIdentifier("teacherConnectGuide");
    view()->addSubview(guideView_);

    const gfx::Rect frame = DeviceTools::isPad() ? gfx::Rect(0, 0, 60, 25)
                                                 : gfx::Rect(0, 0, phoneSize(40), phoneSize(22));
    guideStartButton_ = ui::Button::create(frame);
    guideStartButton_->setTitle_forState(std::string(kGuideStartTitle), ui::ControlState::Normal);
    guideStartButton_->setTitleColor_forState(gfx::Color(0.941, 0.722, 0),
                                              ui::ControlState::Normal);
    guideStartButton_->titleLabel()->setFont(DeviceTools::isPad()
                                                 ? PLECommonTools::pingFangLightFont(24)
                                                 : gfx::Font::systemFont(phoneSize(15)));
    double top = DeviceTools::isPad() ? 170 : phoneSize(120);
    if (DeviceTools::is3p5InchPhone()) top = 85;
    guideStartButton_->setCenter(
        gfx::Point(view()->bounds().width() / 2, top + frame.height() / 2));
    guideStartButton_->addTarget_action_forControlEvents(sharedAs<TeacherLoginViewController>(),
                                                         &TeacherLoginViewController::hideGuide,
                                                         ui::ControlEvent::TouchUpInside);
    // Added to the main view after the picture, and not inside it, so the button lies on top; this
    // is why hideGuide() removes the two separately.
    view()->addSubview(guideStartButton_);
}

void TeacherLoginViewController::hideGuide() {
    if (guideStartButton_) guideStartButton_->removeFromSuperview();
    if (guideView_) guideView_->removeFromSuperview();
    guideStartButton_.reset();
    guideView_.reset();
}

// --- Background ----------------------------------------------------------------------------------

void TeacherLoginViewController::changeLoginBackgroundBySeconds(int seconds) {
    flag_ = 0;
    // Two running timers would both advance flag_ and skip pictures, so the earlier one is stopped
    // first.
    if (timer_) timer_->invalidate();
    // The screen owns the timer and the timer owns its block, so a strong reference in the block
    // would close a circle and the destructor would not run.
    std::weak_ptr<TeacherLoginViewController> weakSelf = sharedAs<TeacherLoginViewController>();
    timer_ = base::Timer::scheduledTimer(seconds, true, [weakSelf](base::Timer&) {
        if (auto screen = weakSelf.lock()) screen->changeBackImageView();
    });
}

void TeacherLoginViewController::changeBackImageView() {
    // The check for an empty list also protects the remainder below from a division by zero.
    if (imageArr_.empty() || !loginBk_) return;
    // Three pictures give 0, 1, 2, 0 and so on; a single picture stays at 0 and fades into itself.
    flag_ = (flag_ + 1) % static_cast<long>(imageArr_.size());
    gfx::Transition fade(gfx::TransitionType::Fade);
    fade.setDuration(kBackgroundFadeDuration);
    fade.setTimingFunction(gfx::TimingFunction::Name::EaseInEaseOut);
    // The fade is attached before the image changes, so that the change is what it animates.
    loginBk_->layer()->addAnimation(fade, gfx::Transition::Key);
    loginBk_->setImage(backgroundPicture(static_cast<std::size_t>(flag_)));
}

gfx::ImagePtr TeacherLoginViewController::backgroundPicture(std::size_t index) {
    if (index >= imageArr_.size()) return nullptr;
    // A picture that could not be loaded leaves its slot null, so loading is tried again the next
    // time its turn comes.
    if (!imageArr_[index])
        imageArr_[index] =
            PLECommonTools::getDeviceImageByName_imageType(imageNames_[index], "jpg");
    return imageArr_[index];
}

void TeacherLoginViewController::actionsAfterLoginSuccessed() {
    // Stops the picture changes; the picture on show stays, and flag_ keeps its index.
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// --- Saved names ---------------------------------------------------------------------------------

void TeacherLoginViewController::showListView() {
    if (!listButton_ || !usernameView_) return;
    const auto names = UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager();
    // The button's selected state is the record of whether the list is open, so one press opens
    // the list and the next closes it. Every path that removes the list must also clear this
    // state, or the next press would try to close a list that is gone.
    if (listButton_->isSelected()) {
        names->removeUserListViewFromSuperView();
        listButton_->setSelected(false);
        listButton_->setImage_forState(listButtonPicture(closedListButtonImageName()),
                                       ui::ControlState::Normal);
        return;
    }
    const gfx::Rect box = usernameView_->frame();
    const double inset = DeviceTools::scaledValue(72, 40);
    // Measured from the name box's frame in baseView_, because the list is added there and not
    // inside the box. It starts at the box's lower edge with no height: a box at x 100 ending at y
    // 473, with an inset of 72, gives a start at (172, 473).
    const gfx::Rect frame(box.minX() + inset, box.maxY(),
                          getTextFieldWidth() + DeviceTools::scaledValue(10, 12), 0);
    // The list is handled by a shared manager, so its callback holds the screen weakly and does
    // nothing once the screen is gone.
    std::weak_ptr<TeacherLoginViewController> weakSelf = sharedAs<TeacherLoginViewController>();
    names->createUserListViewWithFrame_showInView_withCallback(
        frame, baseView_, [weakSelf](const base::Value& entry) {
            auto screen = weakSelf.lock();
            if (!screen) return;
            // An entry that is empty or not a dictionary hides the list button and clears both
            // fields. Otherwise the first key is the name and its value fills the password field,
            // so further keys would be ignored.
            const bool none = !entry.isDictionary() || entry.empty();
            if (none) screen->listButton_->setHidden(true);
            const std::string name = none ? std::string() : entry.keys().front();
            screen->usernameTextField_->setText(name);
            screen->passwordTextField_->setText(none ? std::string()
                                                     : entry.get(name).stringValue());
            screen->listButton_->setSelected(false);
            screen->listButton_->setImage_forState(listButtonPicture(closedListButtonImageName()),
                                                   ui::ControlState::Normal);
            screen->loginButton_->setHidden(false);
            UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()
                ->removeUserListViewFromSuperView();
        });
    listButton_->setSelected(true);
    listButton_->setImage_forState(listButtonPicture(openListButtonImageName()),
                                   ui::ControlState::Normal);
}

void TeacherLoginViewController::movePasswordToBottom() {
    // These inherited measures are set before the base call, so that the base works with this
    // screen's values.
    lineViewGap_ = 0;
    lineViewHeight_ = 2.5;
    belowOffset_ = 10;
    listViewHeight_ = DeviceTools::scaledValue(150, 92.232);
    lineViewBkColor_ = gfx::Color::white().withAlpha(0.4);
    LoginViewController::movePasswordToBottom();
}

// --- Registration and keyboard -------------------------------------------------------------------

void TeacherLoginViewController::registerUser() {
    // Hands the register screen the picture that flag_ points to, or null when no background was
    // found.
    const gfx::ImagePtr shown =
        imageArr_.empty() ? nullptr : backgroundPicture(static_cast<std::size_t>(flag_));
    registerViewController_ = ui::ViewController::make<RegisterViewController>(shown);
    // The base continues from registerViewController_, so the screen has to be made before this
    // call.
    LoginViewController::registerUser();
}

void TeacherLoginViewController::keyboardWasShown(const base::Notification& notification) {
    if (!baseView_ || !loginBk_ || !loginButton_) return;
    // Only a form at rest is lifted. Further notifications while it is up are ignored until
    // keyboardWillBeHidden() has brought it back.
    if (baseView_->center() != originalCenter_) return;
    const gfx::Rect keyboard = ui::Keyboard::frameEnd(notification);
    const gfx::Rect bounds = view()->bounds();
    const bool alter = needAlter();
    // Where the sides are swapped, the keyboard's width is its height on screen, and the same
    // holds for the view below.
    const double keyboardHeight = alter ? keyboard.width() : keyboard.height();
    const double viewHeight = alter ? bounds.width() : bounds.height();
    // The button's frame is relative to baseView_, which at rest shares the frame of loginBk_, so
    // adding that view's top gives the button's place on screen. For a view 568 high, a top of 0
    // and a button ending at 500, 68 points are free; a keyboard of 216 then gives a shift of 148.
    const double freeBelowButton =
        viewHeight - loginBk_->frame().minY() - loginButton_->frame().maxY();
    const double shift = keyboardHeight - freeBelowButton;
    // A keyboard that leaves the button in sight moves nothing (never down, away from it).
    if (shift <= 0) return;
    // The lift is taken from the centre of loginBk_, which stays still, so only the form moves and
    // the background does not.
    const gfx::Point centre = loginBk_->center();
    ui::View::animate(kKeyboardAnimationDuration,
                      [&] { baseView_->setCenter(gfx::Point(centre.x, centre.y - shift)); });
}

void TeacherLoginViewController::keyboardWillBeHidden() {
    if (!baseView_) return;
    // Goes back to exactly the stored centre, since keyboardWasShown() tests for equality before
    // it lifts the form again.
    ui::View::animate(kKeyboardAnimationDuration, [&] { baseView_->setCenter(originalCenter_); });
}
