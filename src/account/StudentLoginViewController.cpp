/*
 * Builds the login form in layers and moves it for the entrance, the keyboard and the saved-names
 * list, leaving the login itself to the base class. The steps depend on each other:
 * createGetBackPasswordButton must have run before customInitialize, which places that button, and
 * customInitialize before resetUI, which measures against baseView_ and the avatar. baseFrame_,
 * recorded in customInitialize, is the resting position that the entrance and both keyboard
 * handlers return to. The selected state of listButton_ records whether the saved-names list is
 * open, so code that closes the list has to reset it too.
 */
#include "src/account/StudentLoginViewController.h"

#include <string>

#include "gfx/AffineTransform.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/VisualEffectView.h"

// The picture may be null; customInitialize then keeps the bundled background.
StudentLoginViewController::StudentLoginViewController(gfx::ImagePtr image)
    : bgImage_(std::move(image)) {}

// In points. A phone with a size factor of 1.2 gets a lift of 120.
double StudentLoginViewController::keyboardLift() {
    return DeviceTools::isPad() ? 0 : DeviceTools::phoneSizeFactor() * 100;
}

ui::InterfaceOrientationMask StudentLoginViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

// --- Hooks ---------------------------------------------------------------------------------------

void StudentLoginViewController::initServerCommunicator() {
    // The flag is read once, when the client is made. Changing it afterwards leaves the existing
    // client in place.
    if (isForTeacher_) {
        serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    } else {
        serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    }
}

void StudentLoginViewController::initVariables() {
    inputTextFieldRect_ = DeviceTools::isPad() ? gfx::Rect(0, 0, 330, 40)
                                               : gfx::Rect(0, 0, DeviceTools::scaledValue(330, 200),
                                                           DeviceTools::scaledValue(40, 20));
    inputTextFieldFontSize_ = static_cast<float>(DeviceTools::scaledValue(30, 15));
}

// showListView uses this width as well, to find the left edge of the list on tablets, so a change
// here also moves the list.
double StudentLoginViewController::getTextFieldWidth() {
    return DeviceTools::scaledValue(380, 242.536);
}

double StudentLoginViewController::getLoginButtonBottomOffset() {
    return DeviceTools::scaledValue(250, 98, 10);
}

double StudentLoginViewController::getBackPasswordBottomOffset() {
    return DeviceTools::scaledValue(150, 17, -83);
}

// Makes the button without adding it to a view. Its origin of 0,0 is provisional: customInitialize
// centres it by its 50-point height and puts it into baseView_.
void StudentLoginViewController::createGetBackPasswordButton() {
    getBackPasswordButton_ = ui::Button::create(gfx::Rect(0, 0, 150, 50));
    getBackPasswordButton_->setTitle_forState(std::string(kGetBackPasswordTitle),
                                              ui::ControlState::Normal);
    getBackPasswordButton_->setTitleColor_forState(
        gfx::Color::white().withAlpha(DeviceTools::isPad() ? 0.8 : 1), ui::ControlState::Normal);
    getBackPasswordButton_->titleLabel()->setFont(
        DeviceTools::isPad()
            ? gfx::Font::systemFont(18)
            : PLECommonTools::pingFangLightFont(DeviceTools::scaledValue(18, 11.956)));
    getBackPasswordButton_->setAccessibilityIdentifier("getBackPasswordButton");
    // The target is passed as the base type because the action is a member of LoginViewController.
    // It comes from a shared pointer to this object, so the screen must already be owned by one;
    // this cannot run from the constructor.
    getBackPasswordButton_->addTarget_action_forControlEvents(sharedAs<LoginViewController>(),
                                                              &LoginViewController::getBackPassword,
                                                              ui::ControlEvent::TouchUpInside);
}

// The order of the addSubview calls is the stacking order: picture, dark cover, form, top bar,
// then back button and title. Adding the cover after the form would dim the form as well.
void StudentLoginViewController::customInitialize() {
    const gfx::Rect bounds = view()->bounds();
    view()->setBackgroundColor(gfx::Color::black());

    // The entry screen's picture, enlarged and blurred: the form reads as lifted off it.
    loginBk_ = ui::ImageView::create(
        PLECommonTools::getDeviceImageByName_imageType("student_entry_Background_1", "jpg"));
    if (bgImage_) loginBk_->setImage(bgImage_);
    // The frame is set before the transform, while it still describes the unscaled picture.
    // Scaling by 1.5 about the centre then makes a 320-point width 480, with 80 points beyond
    // either side of the screen.
    loginBk_->setFrame(gfx::Rect(gfx::Point(), bounds.size));
    loginBk_->setContentMode(ui::ContentMode::ScaleAspectFill);
    loginBk_->setAccessibilityIdentifier("loginBk");
    loginBk_->setTransform(gfx::AffineTransform::makeScale(1.5, 1.5));
    view()->addSubview(loginBk_);
    loginBk_->setCenter(bounds.center());
    std::shared_ptr<ui::View> cover;
    // The blur view needs iOS 8; before that a 70% black layer darkens the picture without
    // blurring it.
    if (PLECommonTools::isAfterIOS8()) {
        cover = ui::VisualEffectView::create(
            ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Dark), bounds);
    } else {
        cover = ui::View::create(bounds);
        cover->setBackgroundColor(gfx::Color::black().withAlpha(0.7));
    }
    view()->addSubview(cover);

    baseView_ = ui::View::create(bounds);
    baseView_->setBackgroundColor(gfx::Color::clear());
    baseView_->setAccessibilityIdentifier("baseView");
    view()->addSubview(baseView_);
    // Must be read while the form is at rest. It equals the screen's bounds here, and a later
    // change of baseView_'s frame does not alter it.
    baseFrame_ = baseView_->frame();
    originalCenter_ = loginBk_->center();

    avatarImageView_ = ui::ImageView::create(
        PLECommonTools::getDeviceImageByName_imageType("login_avatar_1_new", "png"));
    // Without a picture there is no size to take, so the frame stays as created and the centring
    // below works from that height.
    if (avatarImageView_->image())
        avatarImageView_->setFrame(gfx::Rect(gfx::Point(), avatarImageView_->image()->size()));
    // Positions are given as a top edge plus half the height, because the centre is what gets set.
    // With a top of 175 and a picture 100 high, the centre lies at 225.
    avatarImageView_->setCenter(gfx::Point(
        bounds.width() / 2,
        DeviceTools::scaledValue(175, 102.48, 85.4) + avatarImageView_->frame().height() / 2));
    avatarImageView_->setAccessibilityIdentifier("avatarImageView");
    baseView_->addSubview(avatarImageView_);

    const double barHeight = DeviceTools::scaledValue(80, 53.375);
    if (PLECommonTools::isAfterIOS8()) {
        topView_ = ui::VisualEffectView::create(
            ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Light),
            gfx::Rect(0, 0, bounds.width(), barHeight));
    } else {
        // The plain bar has a fixed height of 64; barHeight applies to the blurred bar alone.
        topView_ = ui::View::create(gfx::Rect(0, 0, bounds.width(), 64));
        topView_->setBackgroundColor(gfx::Color::black().withAlpha(0.2));
    }
    topView_->setAccessibilityIdentifier("topView");
    view()->addSubview(topView_);

    baseView_->addSubview(getBackPasswordButton_);
    const gfx::Rect forgot = getBackPasswordButton_->frame();
    // Measured up from the bottom edge: on a screen 1024 high with an offset of 52, the 50-point
    // button is centred at 1024 - 52 - 25 = 947.
    getBackPasswordButton_->setCenter(gfx::Point(
        bounds.width() / 2,
        bounds.height() - DeviceTools::scaledValue(52, 37.576, 10) - forgot.height() / 2));
    // Read after the button has been placed, so that it holds the resting centre and not the
    // provisional one.
    backPasswordCenter_ = getBackPasswordButton_->center();

    backButton_ = ui::Button::create();
    const gfx::ImagePtr back =
        PLECommonTools::getDeviceImageByName_imageType("register_back_to_entry", "png");
    backButton_->setImage_forState(back, ui::ControlState::Normal);
    // The 44 by 44 fallback leaves an area to tap when the picture is missing.
    backButton_->setFrame(gfx::Rect(gfx::Point(), back ? back->size() : gfx::Size(44, 44)));
    double backLeft = DeviceTools::scaledValue(30, 15);
    double backTop = DeviceTools::scaledValue(35, 25);
    // The teacher edition replaces both offsets with fixed values, on phones and tablets alike.
    if (PLECommonTools::isTeacherVersion()) {
        backLeft = 50;
        backTop = 42;
    }
    backButton_->setFrame(gfx::Rect(gfx::Point(backLeft, backTop), backButton_->frame().size));
    backButton_->setAccessibilityLabel("返回");
    backButton_->addTarget_action_forControlEvents(sharedAs<StudentLoginViewController>(),
                                                   &StudentLoginViewController::goBack,
                                                   ui::ControlEvent::TouchUpInside);
    // Added to the screen's own view and not to baseView_, as is the title, so neither fades in
    // with the form nor rises with the keyboard.
    view()->addSubview(backButton_);

    titleLabel_ = ui::Label::create();
    titleLabel_->setText(kTitle);
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setFont(PLECommonTools::pingFangLightFont(DeviceTools::scaledValue(18, 13.664)));
    // The label has to be sized first, since its height enters the centre computed below.
    titleLabel_->sizeToFit();
    // The title hangs from the back button's top edge, so moving the button moves the title. With
    // the button at 35 and an offset of 10, the title starts at 45.
    const double titleTop = backButton_->frame().minY() + DeviceTools::scaledValue(10, 2);
    titleLabel_->setCenter(
        gfx::Point(bounds.width() / 2, titleTop + titleLabel_->frame().height() / 2));
    view()->addSubview(titleLabel_);
}

// Fills the two members passed by reference. The box is left at the origin without a parent;
// resetUI centres it and adds it to the form.
void StudentLoginViewController::makeBox(std::shared_ptr<ui::View>& box,
                                         std::shared_ptr<ui::ImageView>& icon,
                                         const char* iconName) {
    box = ui::View::create(
        gfx::Rect(0, 0, DeviceTools::scaledValue(452, 281.82), DeviceTools::scaledValue(68, 42.7)));
    box->setBackgroundColor(gfx::Color::clear());
    const auto layer = box->layer();
    layer->setBorderColor(gfx::Color::white());
    layer->setBorderWidth(DeviceTools::scaledValue(1.5, 0.854));
    layer->setCornerRadius(DeviceTools::scaledValue(10, 5.978));
    icon = ui::ImageView::create(PLECommonTools::getDeviceImageByName_imageType(iconName, "png"));
    if (icon->image()) icon->setFrame(gfx::Rect(gfx::Point(), icon->image()->size()));
    // Centred on the box's resting height, so the icon stays by the field while the box grows
    // for the open list.
    icon->setCenter(gfx::Point(DeviceTools::scaledValue(10, 12) + icon->frame().width() / 2,
                               box->frame().height() / 2));
    box->addSubview(icon);
}

// Can be called repeatedly: the boxes and the login button are built on the first call and kept,
// while the button's visibility, the fonts and the colour are set again on every call.
void StudentLoginViewController::resetUI() {
    if (!usernameView_) {
        makeBox(usernameView_, usernameIcon_, "register_login_username");
        makeBox(passwordView_, passwordIcon_, "register_login_password");
        usernameView_->setAccessibilityIdentifier("usernameView");
        passwordView_->setAccessibilityIdentifier("passwordView");
        const double width = baseView_->bounds().width();
        // Tablets use a fixed top, phones hang the boxes below the avatar. Traced for a tablet:
        // the 68-point username box runs from 384 to 452, the password box from 466 to 534 after a
        // gap of 14, and the 60-point login button starts 44 lower at 578, so its centre is 608.
        const double top = DeviceTools::isPad() ? 384
                                                : avatarImageView_->frame().maxY() +
                                                      DeviceTools::scaledValue(0, 44.408);
        usernameView_->setCenter(gfx::Point(width / 2, top + usernameView_->frame().height() / 2));
        baseView_->addSubview(usernameView_);
        passwordView_->setCenter(gfx::Point(width / 2, usernameView_->frame().maxY() +
                                                           DeviceTools::scaledValue(14, 9.394) +
                                                           passwordView_->frame().height() / 2));
        baseView_->addSubview(passwordView_);
        // Recorded once, at the resting place, and not refreshed by later calls, which may come
        // while the box is elsewhere.
        passwordViewCenter_ = passwordView_->center();
    }

    if (!loginButton_) {
        loginButton_ = ui::Button::create(gfx::Rect(0, 0, DeviceTools::scaledValue(452, 281.82),
                                                    DeviceTools::scaledValue(60, 38.43)));
        loginButton_->setTitle_forState(std::string(kLoginTitle), ui::ControlState::Normal);
        loginButton_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        loginButton_->titleLabel()->setFont(
            PLECommonTools::pingFangLightFont(DeviceTools::scaledValue(22, 16.226)));
        loginButton_->setBackgroundImage_forState(
            PLECommonTools::getDeviceImageByName_imageType("register_login_submit", "png"),
            ui::ControlState::Normal);
        loginButton_->setAccessibilityIdentifier("loginButton");
        loginButton_->addTarget_action_forControlEvents(sharedAs<LoginViewController>(),
                                                        &LoginViewController::login,
                                                        ui::ControlEvent::TouchUpInside);
        loginButton_->setCenter(
            gfx::Point(baseView_->bounds().width() / 2, passwordView_->frame().maxY() +
                                                            DeviceTools::scaledValue(44, 27.328) +
                                                            loginButton_->frame().height() / 2));
        baseView_->addSubview(loginButton_);
        loginButtonCenter_ = loginButton_->center();
    }
    updateLoginButtonVisibility();

    const double textSize = DeviceTools::scaledValue(22, 13.664);
    // These members are set before the base resetUI runs, so that it finds this screen's fonts and
    // colour.
    textFieldFont_ = gfx::Font("Helvetica-Light", textSize);
    placeholderFont_ = PLECommonTools::pingFangLightFont(textSize);
    placeholderColor_ = gfx::Color(0.796, 0.796, 0.796);
    LoginViewController::resetUI();
}

// --- Entrance and back ---------------------------------------------------------------------------

void StudentLoginViewController::showContentViewAnimations() {
    // Does nothing until customInitialize has created both views.
    if (!baseView_ || !topView_) return;
    gfx::Rect start = baseFrame_;
    start.origin.y = kEntranceStartTop;
    baseView_->setFrame(start);
    baseView_->setAlpha(0);
    gfx::Rect bar = topView_->frame();
    // Starts the bar wholly above the screen with 50 points to spare: a bar 80 high begins at
    // -130.
    bar.origin.y = -bar.height() - 50;
    topView_->setFrame(bar);
    // The block holds its own shared pointers and a copy of the resting frame, so it does not
    // depend on this controller still existing.
    auto form = baseView_;
    auto barView = topView_;
    const gfx::Rect rest = baseFrame_;
    ui::View::animate(kEntranceDuration, [form, barView, rest] {
        form->setFrame(rest);
        form->setAlpha(1);
        gfx::Rect frame = barView->frame();
        frame.origin.y = 0;
        barView->setFrame(frame);
    });
}

// The focus is given up before the dismissal starts, so the keyboard is told to leave first.
// Either field may be missing.
void StudentLoginViewController::goBack() {
    if (usernameTextField_) usernameTextField_->resignFirstResponder();
    if (passwordTextField_) passwordTextField_->resignFirstResponder();
    dismissViewControllerAnimated(true);
}

// --- Keyboard ------------------------------------------------------------------------------------

void StudentLoginViewController::keyboardWasShown(const base::Notification&) {
    // The tablet's form leaves room for the keyboard; a phone's is lifted, once.
    if (DeviceTools::isPad() || !baseView_) return;
    // A form away from its resting frame counts as already lifted. With a lift of 100 the first
    // notification moves it from 0 to -100; a repeated one finds -100, differs from baseFrame_ and
    // returns, so lifts do not add up.
    if (baseView_->frame() != baseFrame_) return;
    gfx::Rect raised = baseFrame_;
    raised.origin.y -= keyboardLift();
    auto form = baseView_;
    ui::View::animate(kKeyboardAnimationDuration, [form, raised] { form->setFrame(raised); });
}

// Has no tablet check: there the form is already at rest and the animation changes nothing, but
// the saved-names list still has to be closed.
void StudentLoginViewController::keyboardWillBeHidden() {
    if (!baseView_) return;
    auto form = baseView_;
    const gfx::Rect rest = baseFrame_;
    ui::View::animate(kKeyboardAnimationDuration, [form, rest] { form->setFrame(rest); });
    closeSavedNamesList();
}

// --- Saved names ---------------------------------------------------------------------------------

void StudentLoginViewController::closeSavedNamesList() {
    // Removal is requested whether or not the button shows the list as open; the button's state
    // and picture are touched only if it was selected.
    UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->removeUserListViewFromSuperView();
    if (listButton_ && listButton_->isSelected()) {
        listButton_->setSelected(false);
        listButton_->setImage_forState(listButtonPicture(closedListButtonImageName()),
                                       ui::ControlState::Normal);
    }
}

void StudentLoginViewController::showListView() {
    if (!listButton_ || !usernameView_ || !usernameTextField_) return;
    const auto names = UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager();
    // The button works as a toggle: a tap while the list is open closes it and stops here.
    if (listButton_->isSelected()) {
        closeSavedNamesList();
        return;
    }
    const gfx::Rect box = usernameView_->frame();
    gfx::Rect frame;
    if (DeviceTools::isPad()) {
        // The list starts at the lower edge of the box with a height of 0. Its left edge is
        // counted back from the box's right: with a right edge of 610 and a field width of 380, it
        // is 610 - 380 - 12 = 218.
        frame = gfx::Rect(box.maxX() - getTextFieldWidth() - 12, box.maxY(), 406, 0);
    } else {
        // The field's left edge is counted from the box, so the box's own left edge is added to
        // get a position in baseView_, where the list is shown. The tablet value of 0 in the width
        // below is not used, as tablets took the other branch.
        const double fieldLeft = box.minX() + usernameTextField_->frame().minX();
        frame = gfx::Rect(fieldLeft + 5, box.maxY(), DeviceTools::scaledValue(0, 245), 0);
    }
    // A weak pointer, so the callback does not keep the screen alive by itself and does nothing
    // once the screen is gone.
    std::weak_ptr<StudentLoginViewController> weakSelf = sharedAs<StudentLoginViewController>();
    names->createUserListViewWithFrame_showInView_withCallback(
        frame, baseView_, [weakSelf](const base::Value& entry) {
            auto screen = weakSelf.lock();
            if (!screen) return;
            // An entry maps one user name to its password, so the first key is the name and its
            // value goes into the password field. An empty entry, or one that is no dictionary,
            // clears both fields and, at the end, hides the list button.
            const bool none = !entry.isDictionary() || entry.empty();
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
            if (none) screen->listButton_->setHidden(true);
        });
    // Marks the list as open, which sends the next tap to the closing branch above.
    listButton_->setSelected(true);
    listButton_->setImage_forState(listButtonPicture(openListButtonImageName()),
                                   ui::ControlState::Normal);
}

// Sets the measures for the opened list first and calls the base method last, so that they are in
// place when it runs. The separator's height stays 1 on every device, while the other measures are
// scaled.
void StudentLoginViewController::movePasswordToBottom() {
    lineViewGap_ = DeviceTools::scaledValue(6, 3);
    lineViewHeight_ = 1;
    belowOffset_ = DeviceTools::scaledValue(10, 9.394);
    listViewHeight_ = DeviceTools::scaledValue(150, 92.232);
    lineViewBkColor_ = gfx::Color::white();
    LoginViewController::movePasswordToBottom();
}
