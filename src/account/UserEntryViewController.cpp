/*
 * Drives the student entry screen, where background pictures rotate behind the buttons for social
 * login, password login and registration. A social login is a chain of requests through one
 * communicator, whose tag tells which answer has come: login, then profile and binding if the
 * account is not bound yet. The result goes to LoginReturnInfoManager. The password and
 * registration forms are presented with this object as both transitioning delegate and animator,
 * sharing animationType_. The rotation timer is paused when a form opens, resumed on dismissal,
 * and dropped once a login succeeds.
 */
#include "src/account/UserEntryViewController.h"

#include <string>

#include "base/Crypto.h"
#include "base/DateFormatter.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/AffineTransform.h"
#include "gfx/Layer.h"
#include "gfx/Transition.h"
#include "net/HttpRequest.h"
#include "services/SocialKit.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/BackgroundPictureLookup.h"
#include "src/account/LoginDelegate.h"
#include "src/account/LoginReturnInfoManager.h"
#include "src/account/LoginViewController.h"
#include "src/account/RegisterViewController.h"
#include "src/account/StudentLoginViewController.h"
#include "src/account/TeacherAppSwitch.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewControllerContextTransitioning.h"
#include "ui/VisualEffectView.h"

namespace {

constexpr const char* kLoginSucceededNotification = notify::kMsgDidLoginSuccessed;

}  // namespace

UserEntryViewController::UserEntryViewController() = default;

// The observer is registered under this object's address, so it has to go before that address can
// be reused, and a repeating timer would go on firing if it were not invalidated. The null checks
// cover a screen whose view was never loaded.
UserEntryViewController::~UserEntryViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (timer_) timer_->invalidate();
}

// Portrait in both directions only, matching setUIPosition, which viewDidLoad runs once and which
// works out fixed positions from the bounds at that moment.
ui::InterfaceOrientationMask UserEntryViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

ui::StatusBarStyle UserEntryViewController::preferredStatusBarStyle() const {
    return ui::StatusBarStyle::LightContent;
}

// --- Building ------------------------------------------------------------------------------------

void UserEntryViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    // The timer may start before the views exist: its first tick comes a full interval later, and
    // changeBackImageView returns while there is no bgView_.
    changeLoginBackgroundBySeconds(kBackgroundInterval);
    serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    std::weak_ptr<UserEntryViewController> weakSelf = sharedAs<UserEntryViewController>();
    // Listens for the notification rather than for one button, so the rotation stops whichever way
    // the login was made. The weak pointer keeps the observer from holding the screen alive.
    base::NotificationCenter::defaultCenter().addObserver(this, kLoginSucceededNotification,
                                                          [weakSelf](const base::Notification&) {
                                                              if (auto screen = weakSelf.lock())
                                                                  screen->stopRotation();
                                                          });
    // The order matters: setUIPosition reads the sizes that buildViews gives to labels and
    // buttons.
    buildViews();
    setUIPosition();
}

// Stacks four layers from back to front: picture, blur, dimming and baseView_. Labels and buttons
// go on baseView_ so that a transition can raise and fade them as one while the picture behind
// scales separately. The buttons are created here but added to baseView_ by setUIPosition.
void UserEntryViewController::buildViews() {
    const auto root = view();
    const gfx::Rect bounds = root->bounds();
    root->setBackgroundColor(gfx::Color::black());

    // The pictures of the rotation, in order; one the bundle lacks is left out. Only the one on
    // show is decoded now, the others when their turn comes.
    imageNames_.clear();
    for (int i = 1; i <= 3; ++i) {
        std::string name = "student_entry_Background_" + std::to_string(i);
        if (hasDeviceBackgroundPicture(name)) imageNames_.push_back(std::move(name));
    }
    // Runs parallel to imageNames_: same length, same order, with null for a picture not decoded
    // yet. If the bundle has only pictures 1 and 3, both lists hold two entries and the rotation
    // alternates between them.
    imageArr_.assign(imageNames_.size(), nullptr);
    // Null when no picture was found; the black root background then shows instead.
    loginImage_ = backgroundPicture(0);
    // The home screen behind keeps its mask in step from the first picture on.
    if (const auto home = std::dynamic_pointer_cast<EntryBackgroundFollower>(
            StudentGlobal::sharedInstance().homeViewController())) {
        if (auto mask = home->maskImageView()) mask->setImage(loginImage_);
    }

    // The pictures are drawn for the smallest screen of each class: they fill larger ones.
    bgView_ = ui::ImageView::create(gfx::Rect(gfx::Point(), bounds.size));
    bgView_->setImage(loginImage_);
    bgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    bgView_->setAccessibilityIdentifier("bgView");
    bgView_->setCenter(gfx::Point(bounds.width() / 2, bgView_->frame().height() / 2));
    root->addSubview(bgView_);

    // Without the effect view a black veil of 70 percent takes its place. The transitions touch
    // nothing but its alpha, so they need not know which of the two it is.
    if (PLECommonTools::isAfterIOS8()) {
        blurView_ = ui::VisualEffectView::create(
            ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Dark), bgView_->frame());
    } else {
        blurView_ = ui::View::create(bgView_->frame());
        blurView_->setBackgroundColor(gfx::Color::black().withAlpha(0.7));
    }
    // Hidden at rest; presenting a form raises it to 1 and resetMainViews brings it back to 0.
    blurView_->setAlpha(0);
    blurView_->setAccessibilityIdentifier("blurView");
    root->addSubview(blurView_);

    // A constant 15 percent of black between the pictures and the white text, independent of the
    // blur.
    dimView_ = ui::View::create(bounds);
    dimView_->setBackgroundColor(gfx::Color::black().withAlpha(0.15));
    root->addSubview(dimView_);

    baseView_ = ui::View::create(bounds);
    baseView_->setBackgroundColor(gfx::Color::clear());
    baseView_->setAccessibilityIdentifier("baseView");
    root->addSubview(baseView_);
    // The resting frame of the form. animateTransition computes the raised position from it and
    // showBaseview returns to it; using the live frame instead would add up the shifts of repeated
    // transitions.
    baseViewFrame_ = baseView_->frame();

    titleLabel_ = ui::Label::create();
    titleLabel_->setText(kTitle);
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setFont(gfx::Font("MyriadSetPro-Thin", DeviceTools::scaledValue(106, 54)));
    // Has to follow the text and font, and precede setUIPosition, which uses the label's height
    // for its centre and its lower edge for the subtitle.
    titleLabel_->sizeToFit();
    PLECommonTools::setPelinorDefaultShadowWithLabel(titleLabel_);
    baseView_->addSubview(titleLabel_);

    subtitleLabel_ = ui::Label::create();
    subtitleLabel_->setText(kSubtitle);
    subtitleLabel_->setTextColor(gfx::Color::white());
    subtitleLabel_->setFont(PLECommonTools::pingFangLightFont(DeviceTools::scaledValue(22, 12)));
    subtitleLabel_->sizeToFit();
    PLECommonTools::setPelinorDefaultShadowWithLabel(subtitleLabel_);
    baseView_->addSubview(subtitleLabel_);

    const auto self = sharedAs<UserEntryViewController>();
    qqButton_ = makeSocialButton(kQQTitle, "qq_login_icon");
    qqButton_->setAccessibilityIdentifier("qqButton");
    qqButton_->addTarget_action_forControlEvents(self, &UserEntryViewController::loginByQQ,
                                                 ui::ControlEvent::TouchUpInside);
    wechatButton_ = makeSocialButton(kWechatTitle, "wechat_login_icon");
    wechatButton_->setAccessibilityIdentifier("wechatButton");
    wechatButton_->addTarget_action_forControlEvents(self, &UserEntryViewController::loginByWechat,
                                                     ui::ControlEvent::TouchUpInside);

    loginButton_ = makeTextButton(kLoginTitle);
    loginButton_->setAccessibilityIdentifier("loginButton");
    loginButton_->addTarget_action_forControlEvents(self, &UserEntryViewController::pelinorLogin,
                                                    ui::ControlEvent::TouchUpInside);
    registerButton_ = makeTextButton(kRegisterTitle);
    registerButton_->setAccessibilityIdentifier("registerButton");
    registerButton_->addTarget_action_forControlEvents(
        self, &UserEntryViewController::pelinorRegister, ui::ControlEvent::TouchUpInside);

    // The calls with a zero as first argument sit in branches taken only when isPad() is false;
    // the tablet has its own fixed numbers beside them.
    switchButton_ =
        ui::Button::create(DeviceTools::isPad() ? gfx::Rect(0, 0, 100, 25)
                                                : gfx::Rect(0, 0, DeviceTools::scaledValue(0, 60),
                                                            DeviceTools::scaledValue(0, 20)));
    switchButton_->setTitle_forState(std::string(kSwitchTitle), ui::ControlState::Normal);
    switchButton_->setTitleColor_forState(gfx::Color::white().withAlpha(0.8),
                                          ui::ControlState::Normal);
    switchButton_->titleLabel()->setFont(
        DeviceTools::isPad() ? gfx::Font::systemFont(18)
                             : PLECommonTools::pingFangLightFont(DeviceTools::scaledValue(0, 12)));
    switchButton_->setAccessibilityIdentifier("switchButton");
    switchButton_->addTarget_action_forControlEvents(self, &UserEntryViewController::switchApp,
                                                     ui::ControlEvent::TouchUpInside);
}

// Returns a button that has its size but no position. The icon is a subview instead of the
// button's image, so the title stays centred in the button however wide the icon is.
std::shared_ptr<ui::Button> UserEntryViewController::makeSocialButton(const char* title,
                                                                      const char* iconName) {
    auto button = ui::Button::create(
        gfx::Rect(0, 0, DeviceTools::scaledValue(472, 269.01), DeviceTools::scaledValue(74, 42.7)));
    button->setTitle_forState(std::string(title), ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(DeviceTools::scaledValue(24, 13.664)));
    button->setBackgroundColor(gfx::Color::white().withAlpha(0.3));
    const auto layer = button->layer();
    layer->setShadowColor(gfx::Color::black());
    layer->setShadowOpacity(0.7);
    layer->setShadowRadius(10);
    auto icon =
        ui::ImageView::create(PLECommonTools::getDeviceImageByName_imageType(iconName, "png"));
    // A missing icon leaves an empty image view of no size, and the button still works by its
    // title.
    if (icon->image()) icon->setFrame(gfx::Rect(gfx::Point(), icon->image()->size()));
    // Half the icon's width is added so that its left edge, not its centre, falls on the offset.
    // With an offset of 85.4 and an icon 40 wide, the centre is at 105.4 and the edge at 85.4,
    // which lines up the icons of both social buttons.
    icon->setCenter(gfx::Point(DeviceTools::scaledValue(145, 85.4) + icon->frame().width() / 2,
                               button->frame().height() / 2));
    // Keeps the icon from taking touches meant for the button beneath it.
    icon->setUserInteractionEnabled(false);
    button->addSubview(icon);
    return button;
}

// Makes an outlined button that turns 30 percent white while pressed. Releasing outside clears the
// colour through the target added here; releasing inside does not, so the handler the caller
// attaches for that event has to clear it, as pelinorLogin and pelinorRegister do.
std::shared_ptr<ui::Button> UserEntryViewController::makeTextButton(const char* title) {
    auto button = ui::Button::create(gfx::Rect(0, 0, DeviceTools::scaledValue(222, 125.965),
                                               DeviceTools::scaledValue(60, 34.16)));
    button->setTitle_forState(std::string(title), ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(DeviceTools::isPad() ? gfx::Font::systemFont(24)
                                                       : PLECommonTools::pingFangLightFont(
                                                             DeviceTools::scaledValue(0, 13.664)));
    button->setBackgroundColor(gfx::Color::clear());
    const auto layer = button->layer();
    layer->setBorderColor(gfx::Color::white());
    layer->setBorderWidth(DeviceTools::scaledValue(1, 0.5));
    // In the second pair the radius 17.08 is half the height of 34.16, which makes the ends half
    // circles.
    layer->setCornerRadius(DeviceTools::scaledValue(32, 17.08));
    const auto self = sharedAs<UserEntryViewController>();
    button->addTarget_action_forControlEvents(
        self, &UserEntryViewController::changeBtnBackgroundColorWhenTouchDown,
        ui::ControlEvent::TouchDown);
    button->addTarget_action_forControlEvents(
        self, &UserEntryViewController::changeBtnBackgroundColorWhenTouchUpOutside,
        ui::ControlEvent::TouchUpOutside);
    return button;
}

// Places everything from top to bottom, each row measured from the one before. With the unscaled
// first values the upper social button starts at 676, the lower one at 676 + 74 + 10 = 760, and
// the row with login and register at 760 + 74 + 34 = 868.
void UserEntryViewController::setUIPosition() {
    const gfx::Rect base = baseView_->bounds();
    const double middle = base.width() / 2;
    titleLabel_->setCenter(gfx::Point(
        middle, DeviceTools::scaledValue(180, 102.48, 70) + titleLabel_->frame().height() / 2));
    // The negative gap lets the subtitle overlap the lower part of the title's box by 8 or 3
    // before scaling.
    subtitleLabel_->setCenter(gfx::Point(middle, titleLabel_->frame().maxY() +
                                                     DeviceTools::scaledValue(-8, -3) +
                                                     subtitleLabel_->frame().height() / 2));

    const double socialHeight = qqButton_->frame().height();
    const double qqTop = DeviceTools::scaledValue(676, 372.344, 285);
    const double secondTop = qqTop + socialHeight + DeviceTools::scaledValue(10, 5.124);
    // Asked when the layout is made; installing the app while the screen is open changes nothing
    // until setUIPosition runs again.
    const bool wechat = services::SocialKit::sharedInstance().isWXAppInstalled();
    if (wechat) {
        qqButton_->setCenter(gfx::Point(middle, qqTop + socialHeight / 2));
        wechatButton_->setCenter(gfx::Point(middle, secondTop + socialHeight / 2));
        baseView_->addSubview(wechatButton_);
    } else {
        // Without the WeChat app its button is left out and QQ takes the lower place.
        qqButton_->setCenter(
            gfx::Point(middle, qqTop + DeviceTools::scaledValue(84, 47.824) + socialHeight / 2));
        // Matters when the layout is run again after the button had been added.
        wechatButton_->removeFromSuperview();
    }
    baseView_->addSubview(qqButton_);

    // Read after QQ has been placed, since its edges align the next row: login ends at its right
    // edge and register begins at its left. With the first values that leaves 472 - 2 * 222 = 28
    // between them.
    const gfx::Rect social = qqButton_->frame();
    const double rowTop = secondTop + socialHeight + DeviceTools::scaledValue(34, 18.788);
    gfx::Rect login = loginButton_->frame();
    login.origin = gfx::Point(social.maxX() - login.width(), rowTop);
    loginButton_->setFrame(login);
    gfx::Rect reg = registerButton_->frame();
    reg.origin = gfx::Point(social.minX(), rowTop);
    registerButton_->setFrame(reg);
    baseView_->addSubview(loginButton_);
    baseView_->addSubview(registerButton_);

    const gfx::Size switchSize = switchButton_->frame().size;
    // A tablet has the switch centred 28 above the bottom, so a height of 1024 and a button of 25
    // give a centre at 983.5. A phone has it in the lower right corner with the same margin on
    // both sides.
    if (DeviceTools::isPad()) {
        switchButton_->setCenter(gfx::Point(middle, base.height() - 28 - switchSize.height / 2));
    } else {
        const double edge = DeviceTools::scaledValue(0, 20);
        switchButton_->setCenter(gfx::Point(base.width() - edge - switchSize.width / 2,
                                            base.height() - edge - switchSize.height / 2));
    }
    baseView_->addSubview(switchButton_);
}

// --- Background rotation -------------------------------------------------------------------------

void UserEntryViewController::changeLoginBackgroundBySeconds(double seconds) {
    // Restarts the count without touching the picture on show, so the next tick goes to index 1 if
    // there is more than one picture.
    flag_ = 0;
    // Otherwise the old repeating timer would keep running beside the new one and the pictures
    // would change twice as often.
    if (timer_) timer_->invalidate();
    std::weak_ptr<UserEntryViewController> weakSelf = sharedAs<UserEntryViewController>();
    timer_ = base::Timer::scheduledTimer(seconds, true, [weakSelf](base::Timer&) {
        if (auto screen = weakSelf.lock()) screen->changeBackImageView();
    });
}

// One step of the rotation, called by the timer. The check for an empty list also prevents a
// remainder by zero below.
void UserEntryViewController::changeBackImageView() {
    if (imageArr_.empty() || !bgView_) return;
    // Wraps around: with three pictures the index runs 0, 1, 2, 0. With a single one it stays 0
    // and the picture fades into itself.
    flag_ = (flag_ + 1) % static_cast<long>(imageArr_.size());
    gfx::Transition fade(gfx::TransitionType::Fade);
    fade.setDuration(kBackgroundFadeDuration);
    fade.setTimingFunction(gfx::TimingFunction::Name::EaseInEaseOut);
    // The fade is attached to the layer before the picture changes so that it covers the change.
    // The fixed key lets a new fade replace one still running.
    bgView_->layer()->addAnimation(fade, gfx::Transition::Key);
    // Kept in a member because the login and registration forms are created with the picture then
    // on show.
    loginImage_ = backgroundPicture(static_cast<std::size_t>(flag_));
    bgView_->setImage(loginImage_);
    const auto home = std::dynamic_pointer_cast<EntryBackgroundFollower>(
        StudentGlobal::sharedInstance().homeViewController());
    // The home screen may be absent or of a type that follows no background; the cast gives null
    // in both cases.
    if (home) {
        if (auto mask = home->maskImageView()) mask->setImage(loginImage_);
    }
}

// Decodes a picture on first demand and keeps it for later rounds. An index past the end gives
// null, which covers index 0 of an empty list. A picture that fails to decode stays null and is
// tried again when its turn returns.
gfx::ImagePtr UserEntryViewController::backgroundPicture(std::size_t index) {
    if (index >= imageArr_.size()) return nullptr;
    if (!imageArr_[index])
        imageArr_[index] =
            PLECommonTools::getDeviceImageByName_imageType(imageNames_[index], "jpg");
    return imageArr_[index];
}

// Moves the next tick out of reach but leaves the timer valid. That is the difference from
// stopRotation: on dismissal animateTransition resumes a valid timer and leaves an invalidated or
// missing one alone.
void UserEntryViewController::pauseTimer() {
    if (timer_) timer_->setFireDate(base::Timer::distantFuture());
}

// Counts a full interval from now, so the picture does not change the moment the screen comes
// back. Without a timer it starts a new one, which also sets the index to 0.
void UserEntryViewController::resumeTimer() {
    if (!timer_) {
        changeLoginBackgroundBySeconds(kBackgroundInterval);
        return;
    }
    timer_->setFireDate(base::RunLoop::main().now() + kBackgroundInterval);
}

// Ends the rotation for good unless resumeTimer or changeLoginBackgroundBySeconds is called
// explicitly; a later dismissal does not revive it.
void UserEntryViewController::stopRotation() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// --- View resets ---------------------------------------------------------------------------------

void UserEntryViewController::resetMainViews() {
    // Undoes what the presenting animation did to blur, picture scale and form. Called inside the
    // dismiss animation these changes are animated; called from
    // prepareToLoginAfterRegisterWithUserName_password they are not wrapped in one.
    if (blurView_) blurView_->setAlpha(0);
    if (bgView_) bgView_->setTransform(gfx::AffineTransform());
    showBaseview();
}

void UserEntryViewController::showBaseview() {
    if (!baseView_) return;
    // Alpha and frame are restored together because the presenting animation changes both; with
    // either left out the form would stay invisible or 300 too high.
    baseView_->setAlpha(1);
    baseView_->setFrame(baseViewFrame_);
}

// --- Buttons -------------------------------------------------------------------------------------

void UserEntryViewController::changeBtnBackgroundColorWhenTouchDown(ui::Button& sender) {
    sender.setBackgroundColor(gfx::Color::white().withAlpha(0.3));
}

void UserEntryViewController::changeBtnBackgroundColorWhenTouchUpOutside(ui::Button& sender) {
    sender.setBackgroundColor(gfx::Color::clear());
}

void UserEntryViewController::switchApp(ui::Button&) {
    // The switch waits for the completion so that this screen is gone before the other edition
    // takes over. If no switch object is registered, the screen just closes.
    dismissViewControllerAnimated(false, [] {
        if (auto* editions = TeacherAppSwitch::current()) editions->switchToTeacherApp();
    });
}

// --- Social login --------------------------------------------------------------------------------

void UserEntryViewController::loginByQQ() {
    // The two flags are written as a pair so that one login method at most is marked. They are
    // saved before the authorisation, so they name the platform last tried, even if the user then
    // cancels.
    CommonInfoPersistenceManager::saveIsWeChatLogin(false);
    CommonInfoPersistenceManager::saveIsQQLogin(true);
    PLEDataCollectorGlobal::sharedInstance().setLoginMethod("manual");
    loginByPlatFrom(kQQPlatform);
}

void UserEntryViewController::loginByWechat() {
    CommonInfoPersistenceManager::saveIsWeChatLogin(true);
    CommonInfoPersistenceManager::saveIsQQLogin(false);
    PLEDataCollectorGlobal::sharedInstance().setLoginMethod("manual");
    loginByPlatFrom(kWechatPlatform);
}

void UserEntryViewController::loginByPlatFrom(const std::string& platformName) {
    auto& kit = services::SocialKit::sharedInstance();
    const auto self = sharedAs<UserEntryViewController>();
    kit.setUIDelegate(self);
    std::weak_ptr<UserEntryViewController> weakSelf = self;
    // The callback may come long after this method has returned, so it keeps its own copy of the
    // name and only a weak hold on the screen.
    kit.loginWithPlatform_presentingController_completion(
        platformName, self, [weakSelf, platformName](int responseCode) {
            if (auto screen = weakSelf.lock()) screen->onKitLogin(platformName, responseCode);
        });
}

std::optional<std::string> UserEntryViewController::correctedQQAccessToken(
    const std::optional<std::string>& token) {
    // Drops the last character if at least 32 remain: 33 characters become 32, while a token of 32
    // would shrink to 31 and is therefore returned whole. Absent and empty tokens pass through,
    // which also keeps size() - 1 from wrapping around.
    if (!token || token->empty()) return token;
    std::string shortened = token->substr(0, token->size() - 1);
    if (shortened.size() >= 32) return shortened;
    return token;
}

void UserEntryViewController::onKitLogin(const std::string& platformName, int responseCode) {
    // A cancelled or refused authorisation ends here, without a request.
    if (responseCode != services::SocialKit::kResponseSuccess) return;
    auto stored = services::SocialKit::sharedInstance().accountForPlatform(platformName);
    // The kit can report success and still have no account stored for the platform; without one
    // there is nothing to send.
    if (!stored) return;
    auto account = std::make_shared<services::SocialAccount>(std::move(*stored));
    // Makes this object the communicator's delegate before the request goes out, so that the
    // answer reaches handleRequestCompletion.
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<UserEntryViewController>()),
        bgView_);
    // Corrected before the account is shared and encoded, so the stored account, the payload and
    // the request carry the same token.
    if (platformName == kQQPlatform)
        account->accessToken = correctedQQAccessToken(account->accessToken);
    // The pointer itself is shared: onProfile later fills name and picture into the account kept
    // there, and getSNSLoginName reads its usid.
    StudentGlobal::sharedInstance().setSnsAccount(account);
    const std::string payload = getBase64JsonStringFromUMAccount(*account);
    // Set before sending, because handleRequestCompletion tells answers apart by the tag alone.
    serverCommunicator_->setTag(kSocialLoginTag);
    serverCommunicator_->loginWithQQAcount_payload(*account, payload);
}

// Writes the account as a JSON object and encodes it. A field without a value is left out instead
// of being written as null, so an account holding just a usid gives an object with that one key;
// isFirstOauth appears only when true.
std::string UserEntryViewController::getBase64JsonStringFromUMAccount(
    const services::SocialAccount& account) {
    base::Value json = base::Value::dictionary();
    auto put = [&json](const char* key, const std::optional<std::string>& value) {
        if (value) json.set(key, base::Value(*value));
    };
    if (!account.platformName.empty()) json.set("platformName", base::Value(account.platformName));
    put("userName", account.userName);
    put("usid", account.usid);
    put("iconURL", account.iconURL);
    put("accessToken", account.accessToken);
    put("profileURL", account.profileURL);
    if (account.isFirstOauth) json.set("isFirstOauth", base::Value(true));
    put("openId", account.openId);
    if (account.expirationDate) {
        // The fixed GMT zone makes the text independent of the device's time zone.
        const base::DateFormatter rfc822("EEE, dd MMM yyyy HH:mm:ss Z", "GMT");
        json.set("expirationDate", base::Value(rfc822.string(*account.expirationDate)));
    }
    put("refreshToken", account.refreshToken);
    put("unionId", account.unionId);
    const std::string text = base::Json::write(json);
    std::string encoded = base::crypto::base64Encode(base::crypto::ByteView(text));
    // One line, whatever the encoder's line length.
    for (auto at = encoded.find("\r\n"); at != std::string::npos; at = encoded.find("\r\n", at))
        encoded.erase(at, 2);
    return encoded;
}

// The usid serves as the user name handed to the login manager; with no account stored there is
// none.
std::optional<std::string> UserEntryViewController::getSNSLoginName() const {
    const auto& account = StudentGlobal::sharedInstance().snsAccount();
    if (!account) return std::nullopt;
    return account->usid;
}

// Steps through the social login. The tag still names the request sent last, so each step sets the
// next tag before sending, and one request at a time may be under way on this communicator.
void UserEntryViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    switch (serverCommunicator_->tag()) {
        case kSocialLoginTag: {
            // The code need_bind means the social account has no user yet, so its profile is
            // fetched and a binding follows. Any other answer is passed on as the final result of
            // the login.
            if (answer.get("code").stringValue() != "need_bind") {
                afterLogin_snsLogin(answer, true);
                return;
            }
            const auto account = StudentGlobal::sharedInstance().snsAccount();
            if (!account) return;
            serverCommunicator_->setTag(kSocialProfileTag);
            if (account->platformName == kQQPlatform) {
                serverCommunicator_->getQQAcountInfo(*account);
            } else if (account->platformName == kWechatPlatform) {
                serverCommunicator_->getWeixinAcountInfo(*account);
            }
            return;
        }
        case kSocialProfileTag:
            onProfile(answer);
            return;
        case kSocialBindTag:
            // The last argument marks this as a login right after registration, since the binding
            // has just created the user; the direct path above passes false.
            afterLogin_snsLogin_isLoginAfterRegister(answer, true, true);
            return;
        default:
            return;
    }
}

void UserEntryViewController::onProfile(const base::Value& profile) {
    const auto account = StudentGlobal::sharedInstance().snsAccount();
    if (!account) return;
    // A profile that is no object names nobody: binding would make a user without a name.
    if (!profile.isDictionary()) {
        PLECommonTools::showMsgBox(LoginViewController::kUnknownAnswerMessage);
        return;
    }
    // Gives a value just for strings. A missing key or a number yields nullopt, which then
    // overwrites the old field of the account instead of leaving a stale one.
    auto text = [&profile](const char* key) -> std::optional<std::string> {
        const base::Value value = profile.get(key);
        if (!value.isString()) return std::nullopt;
        return value.string();
    };
    account->userName = text("nickname");
    // The two platforms name the avatar address differently in their answers, so the key depends
    // on the account's platform.
    account->iconURL = text(account->platformName == kQQPlatform ? "figureurl_qq_1" : "headimgurl");
    // An address that is present but empty counts as no avatar.
    PLEDataCollectorGlobal::sharedInstance().setRegisterUserInfoByNickname_hasAvatar(
        account->userName, account->iconURL.has_value() && !account->iconURL->empty());
    serverCommunicator_->setTag(kSocialBindTag);
    serverCommunicator_->bindQQAccout(*account);
}

void UserEntryViewController::handleRequestFail(net::HttpRequest&) {
    // The client's own failure handling tells the user; the social login simply ends here.
}

void UserEntryViewController::afterLogin_snsLogin(const base::Value& answer, bool snsLogin) {
    afterLogin_snsLogin_isLoginAfterRegister(answer, snsLogin, false);
}

void UserEntryViewController::afterLogin_snsLogin_isLoginAfterRegister(const base::Value& answer,
                                                                       bool snsLogin,
                                                                       bool isLoginAfterRegister) {
    // Keeps the background still while the login result is being handled.
    pauseTimer();
    // Created on first use and held in a member, so the manager outlives this call. The delegate
    // is passed anew each time, as delegate_ may have been set or changed in between.
    if (!loginManager_) loginManager_ = LoginReturnInfoManager::create();
    loginManager_->setDelegate(delegate_);
    // A social login has no password to hand over, hence the nullopt; the name comes from the
    // stored account.
    loginManager_->afterLogin_snsLogin_username_password_containerVC_isLoginAfterRegister(
        answer, snsLogin, getSNSLoginName(), std::nullopt, nullptr, isLoginAfterRegister);
}

// --- Password login and registration -------------------------------------------------------------

void UserEntryViewController::pelinorLogin(ui::Button& sender) {
    // Clears the pressed colour set on touch down, which a release inside the button does not
    // clear by itself.
    sender.setBackgroundColor(gfx::Color::clear());
    pelinorLoginWithAnimated_completion(true, nullptr);
}

void UserEntryViewController::pelinorLoginWithAnimated_completion(
    bool animated, std::function<void()> completion) {
    // Paused first, so the picture handed to the form stays the one behind it during the
    // transition.
    pauseTimer();
    stulVC_ = ui::ViewController::make<StudentLoginViewController>(loginImage_);
    // The student home screen hears of the login; without one, whoever listens to this screen.
    std::shared_ptr<LoginDelegate> home = std::dynamic_pointer_cast<LoginDelegate>(
        StudentGlobal::sharedInstance().homeViewController());
    stulVC_->setDelegate(home ? std::weak_ptr<LoginDelegate>(home) : delegate_);
    // The custom style and the transitioning delegate belong together: they bring the presentation
    // to animateTransition of this object.
    stulVC_->setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
    stulVC_->setTransitioningDelegate(
        std::static_pointer_cast<ui::ViewControllerTransitioningDelegate>(
            sharedAs<UserEntryViewController>()));
    presentViewController(stulVC_, animated, std::move(completion));
    // The delayed call holds the form weakly, so a form closed before the delay is over is not
    // kept alive and nothing runs.
    std::weak_ptr<StudentLoginViewController> weakLogin = stulVC_;
    base::RunLoop::main().postDelayed(kEntranceDelay, [weakLogin] {
        if (auto login = weakLogin.lock()) login->showContentViewAnimations();
    });
}

// Opens the registration form in the same way as the login form. When registration finishes, its
// callback leads on to the login form with the new credentials.
void UserEntryViewController::pelinorRegister(ui::Button& sender) {
    pauseTimer();
    registerVC_ = ui::ViewController::make<RegisterViewController>(loginImage_);
    registerVC_->setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
    registerVC_->setTransitioningDelegate(
        std::static_pointer_cast<ui::ViewControllerTransitioningDelegate>(
            sharedAs<UserEntryViewController>()));
    // This screen owns the form and the form keeps the callback, so a strong capture would tie the
    // two into a cycle.
    std::weak_ptr<UserEntryViewController> weakSelf = sharedAs<UserEntryViewController>();
    registerVC_->setRegisterFinished(
        [weakSelf](const std::string& username, const std::string& password) {
            if (auto screen = weakSelf.lock())
                screen->actionAfterRegisterFinshed_password(username, password);
        });
    sender.setBackgroundColor(gfx::Color::clear());
    presentViewController(registerVC_, true);
    std::weak_ptr<RegisterViewController> weakRegister = registerVC_;
    base::RunLoop::main().postDelayed(kEntranceDelay, [weakRegister] {
        if (auto registration = weakRegister.lock()) registration->showContentViewAnimations();
    });
}

void UserEntryViewController::actionAfterRegisterFinshed_password(const std::string& username,
                                                                  const std::string& password) {
    std::weak_ptr<UserEntryViewController> weakSelf = sharedAs<UserEntryViewController>();
    // The credentials are filled in from the completion, once the login form has been presented.
    // They are captured by value because the references need not last until then.
    pelinorLoginWithAnimated_completion(true, [weakSelf, username, password] {
        if (auto screen = weakSelf.lock())
            screen->prepareToLoginAfterRegisterWithUserName_password(username, password);
    });
}

void UserEntryViewController::prepareToLoginAfterRegisterWithUserName_password(
    const std::string& username, const std::string& password) {
    // The presentation that has just finished left the entry screen blurred, enlarged and without
    // its form; this puts it back to rest behind the login form.
    resetMainViews();
    if (!stulVC_) return;
    // The text fields are reached through the form's view, so it has to be loaded before they are
    // used.
    stulVC_->loadViewIfNeeded();
    stulVC_->usernameTextField()->setText(username);
    stulVC_->passwordTextField()->setText(password);
    // Comes last, when both fields already hold the new user's data.
    stulVC_->loginIsAfterRegister(true);
}

// --- Transitions ---------------------------------------------------------------------------------

std::shared_ptr<ui::ViewControllerAnimatedTransitioning> UserEntryViewController::
    animationControllerForPresentedController_presentingController_sourceController(
        ui::ViewController&, ui::ViewController&, ui::ViewController&) {
    // 0 stands for presenting and 1 for dismissing. It is set here, before transitionDuration and
    // animateTransition read it, because the same object animates both directions.
    animationType_ = 0;
    return std::static_pointer_cast<ui::ViewControllerAnimatedTransitioning>(
        sharedAs<UserEntryViewController>());
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
UserEntryViewController::animationControllerForDismissedController(ui::ViewController&) {
    animationType_ = 1;
    return std::static_pointer_cast<ui::ViewControllerAnimatedTransitioning>(
        sharedAs<UserEntryViewController>());
}

double UserEntryViewController::transitionDuration(
    const ui::ViewControllerContextTransitioning&) const {
    // Any value other than 1 counts as presenting.
    return animationType_ == 1 ? kDismissDuration : kPresentDuration;
}

void UserEntryViewController::animateTransition(
    const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) {
    const auto container = context->containerView();
    if (animationType_ == 0) {
        // The form rises and fades, the picture grows under a blur, then the new screen appears.
        const auto presented = context->viewForKey(ui::TransitionContextKey::To);
        if (presented) {
            // Added only if it has no superview yet, so a form already placed keeps its position
            // in the hierarchy.
            if (!presented->superview() && container) container->addSubview(presented);
            presented->setAlpha(0);
            // Runs for 0.1 seconds after a delay of 0.7, so the form appears just as the two
            // animations of 0.8 seconds end.
            ui::View::animate(0.1, 0.7, ui::AnimationOption::None,
                              [presented] { presented->setAlpha(1); });
        }
        // The blocks hold the views themselves, not the screen, and test them because either may
        // be missing.
        const auto base = baseView_;
        const auto blur = blurView_;
        gfx::Rect raised = baseViewFrame_;
        // Measured from the resting frame: a form at y = 0 rises to -300 however often this runs.
        raised.origin.y -= 300;
        ui::View::animate(0.8, [base, blur, raised] {
            if (base) {
                base->setFrame(raised);
                base->setAlpha(0);
            }
            if (blur) blur->setAlpha(1);
        });
        const auto background = bgView_;
        ui::View::animate(
            0.8,
            [background] {
                if (background) background->setTransform(gfx::AffineTransform::makeScale(1.5, 1.5));
            },
            [context](bool) {
                // The transition is completed from the end of this second, empty animation, which
                // starts when the scaling is done. Without the call to completeTransition the
                // transition would never finish.
                ui::View::animate(
                    0.5, [] {}, [context](bool) { context->completeTransition(true); });
            });
        return;
    }

    // The check keeps resumeTimer from starting a new timer: after a successful login stopRotation
    // has dropped the old one, and the rotation is to stay off.
    if (timer_ && timer_->isValid()) resumeTimer();
    const auto leaving = context->viewForKey(ui::TransitionContextKey::From);
    // Needed when the entry view was taken out of the hierarchy during the presentation. It goes
    // beneath the leaving form so that the fade uncovers it; if the form is not in the container,
    // it is simply added.
    if (container && view() && !view()->superview()) {
        if (leaving && leaving->superview() == container) {
            container->insertSubview_belowSubview(view(), leaving);
        } else {
            container->addSubview(view());
        }
    }
    if (leaving) ui::View::animate(0.5, [leaving] { leaving->setAlpha(0); });
    std::weak_ptr<UserEntryViewController> weakSelf = sharedAs<UserEntryViewController>();
    // Blur, picture and form return to rest together in this animation. The screen is held weakly
    // but the context strongly, so the transition is completed even if the screen has gone.
    ui::View::animate(
        kDismissDuration,
        [weakSelf] {
            if (auto screen = weakSelf.lock()) screen->resetMainViews();
        },
        [context](bool) { context->completeTransition(true); });
}
