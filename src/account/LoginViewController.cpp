/*
 * Drives a login form from loading to a finished login, with side paths for saved names, a
 * forgotten password and registration. viewDidLoad calls the edition hooks around the shared
 * setup, and later steps read sizes, fonts and boxes that earlier hooks may have set. Login and
 * password-reset requests share one communicator, whose tag is set before sending and read by both
 * answer callbacks to choose the path. Keyboard, text and list notifications drive the layout and
 * the button states, and they are suspended while the registration screen is in front. Blocks that
 * may run later hold the screen weakly and do nothing once it is gone.
 */
#include "src/account/LoginViewController.h"

#include "base/Regex.h"
#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/account/EditionCommunicator.h"
#include "src/account/LoginReturnInfoManager.h"
#include "src/account/RegisterViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/View.h"

namespace {

// The saved-names list's single manager.
std::shared_ptr<UserLoginInfoCacheManager> loginScreenSavedNames() {
    return UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager();
}

// The name and password of a saved entry ({name: password}); empty texts for none.
std::pair<std::string, std::string> loginScreenEntryTexts(const base::Value& entry) {
    // Anything that is not a filled dictionary gives two empty strings, so callers can put the
    // result straight into the fields.
    if (!entry.isDictionary() || entry.empty()) return {};
    // Only the first key counts: {"ann": "pw1"} gives "ann" and "pw1", and further keys would be
    // ignored.
    const std::string name = entry.keys().front();
    return {name, entry.get(name).stringValue()};
}

}  // namespace

LoginViewController::LoginViewController() = default;

// Cuts the ties to objects that may outlive the screen. The notification center knows the observer
// by this raw pointer, so the registration has to go before the memory does.
LoginViewController::~LoginViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (usernameTextField_) usernameTextField_->setDelegate({});
    if (passwordTextField_) passwordTextField_->setDelegate({});
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Loading -------------------------------------------------------------------------------------

void LoginViewController::viewDidLoad() {
    // The login counts as "saved" until the user edits or clears a field, which switches it to
    // "manual".
    PLEDataCollectorGlobal::sharedInstance().setLoginMethod("saved");
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);

    initServerCommunicator();
    // Must run before makeTextFields, which reads the field rectangle and font size, and before
    // resetUI, which reads the placeholder style and the final font.
    initVariables();
    listButtonImageName_ = closedListButtonImageName();
    createGetBackPasswordButton();
    // The point where an edition screen can build its base view and the two field boxes. The
    // fields themselves do not exist yet, so code in this hook cannot touch them.
    customInitialize();
    // The edition screen makes the base view in customInitialize; without one the form still
    // needs a place to live.
    if (!baseView_) {
        baseView_ = ui::View::create(view()->bounds());
        view()->addSubview(baseView_);
        originalCenter_ = baseView_->center();
    }
    // From here on both fields exist. showHistoryButton, resetUI and setUIPosition below work on
    // them, and resetUI does so without a null check.
    makeTextFields();

    // The list button is made only if there are saved names at load time. Otherwise listButton_
    // stays null, which is why its other users test it first.
    if (loginScreenSavedNames()->isExistHistory()) {
        const auto self = sharedAs<LoginViewController>();
        listButton_ = ui::Button::create();
        const gfx::ImagePtr picture = listButtonPicture(listButtonImageName_);
        listButton_->setImage_forState(picture, ui::ControlState::Normal);
        // The button takes its size from the picture. Its origin does not matter here, since
        // setUIPosition centers it inside the user-name box.
        if (picture) listButton_->setFrame(gfx::Rect(gfx::Point(), picture->size()));
        // The button belongs to the screen and keeps this block, so a strong pointer here would
        // make a cycle and the screen would never be freed.
        std::weak_ptr<LoginViewController> weakSelf = self;
        listButton_->addAction(
            [weakSelf](ui::Control&) {
                if (auto screen = weakSelf.lock()) screen->showListView();
            },
            ui::ControlEvent::TouchUpInside);
    }

    // Fills the fields from the last saved entry and gives the login button its first visibility.
    showHistoryButton();
    resetUI();
    // Comes after resetUI because the right alignment is worked out from each field's width, which
    // resetUI has just set.
    setUIPosition();

    // A tap on the bare form (and only there) puts the keyboard away.
    std::weak_ptr<LoginViewController> weakSelf = sharedAs<LoginViewController>();
    hideKeyboardTap_ =
        std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
            if (auto screen = weakSelf.lock()) screen->hideKeyboard();
        });
    // The delegate limits which touches the recognizer gets; see
    // gestureRecognizer_shouldReceiveTouch.
    hideKeyboardTap_->setDelegate(
        std::static_pointer_cast<ui::GestureRecognizerDelegate>(sharedAs<LoginViewController>()));
    view()->addGestureRecognizer(hideKeyboardTap_);
    // The form's tilt with the device has nothing to follow here: no motion sensor on this
    // platform.

    addObservers();
}

// Makes both fields with provisional geometry. The password field takes only the size of
// inputTextFieldRect_, with its origin at zero; setUIPosition later moves each field into its box
// if that box exists. The font set here is replaced by textFieldFont_ in resetUI.
void LoginViewController::makeTextFields() {
    const auto self = sharedAs<LoginViewController>();
    const auto asDelegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    const gfx::Font font = gfx::Font::systemFont(inputTextFieldFontSize_);

    usernameTextField_ = ui::TextField::create(inputTextFieldRect_);
    usernameTextField_->setBackgroundColor(gfx::Color::clear());
    usernameTextField_->setDelegate(asDelegate);
    usernameTextField_->setFont(font);
    // User names are sent as typed, so the keyboard must not capitalize or correct them on its
    // own.
    usernameTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    usernameTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    usernameTextField_->setKeyboardType(ui::KeyboardType::EmailAddress);
    usernameTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    usernameTextField_->setAccessibilityIdentifier("usernameTextField");

    passwordTextField_ = ui::TextField::create(gfx::Rect(gfx::Point(), inputTextFieldRect_.size));
    passwordTextField_->setBackgroundColor(gfx::Color::clear());
    passwordTextField_->setSecureTextEntry(true);
    passwordTextField_->setDelegate(asDelegate);
    passwordTextField_->setFont(font);
    passwordTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    passwordTextField_->setKeyboardType(ui::KeyboardType::ASCIICapable);
    passwordTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    passwordTextField_->setAccessibilityIdentifier("passwordTextField");
}

void LoginViewController::initServerCommunicator() {
    serverCommunicator_ = makeEditionServerCommunicator();
}

// Right-aligns the fields and the list button, with an inset chosen by phone size; a device that
// matches none of the tests gets 0. The specific phone sizes are tested before the general
// isPhone(), which would otherwise catch them first.
void LoginViewController::setUIPosition() {
    double inset = 0;
    if (DeviceTools::is5p5InchPhone()) {
        inset = 6.47;
    } else if (DeviceTools::is4p7InchPhone()) {
        inset = 5.865;
    } else if (DeviceTools::isPhone()) {
        inset = 5;
    }
    // Works by center point: in a box 300 wide with inset 5, a view 200 wide gets center x = 300 -
    // 5 - 100 = 195, so its right edge lies at 295. A missing view or box is skipped, and a view
    // that already sits in its box is not added again.
    auto placeAtRight = [inset](const std::shared_ptr<ui::View>& view,
                                const std::shared_ptr<ui::View>& box) {
        if (!view || !box) return;
        if (view->superview() != box) box->addSubview(view);
        const gfx::Rect bounds = box->bounds();
        view->setCenter(
            gfx::Point(bounds.width() - inset - view->frame().width() / 2, bounds.height() / 2));
    };
    placeAtRight(usernameTextField_, usernameView_);
    placeAtRight(passwordTextField_, passwordView_);
    // The list button shares the right edge with the user-name field and is added after it, so on
    // first placement it lies on top.
    placeAtRight(listButton_, usernameView_);
}

// Needs both fields to exist. An edition that overrides this and still wants the shared look has
// to call the base version.
void LoginViewController::resetUI() {
    // What every edition's fields share; the edition screens build their boxes first.
    usernameTextField_->setFont(textFieldFont_);
    passwordTextField_->setFont(textFieldFont_);
    // Both the color and the font must be set by the edition; with only one of them, no
    // placeholder is put in either field.
    if (placeholderColor_ && placeholderFont_) {
        gfx::TextAttributes attributes;
        attributes.font = *placeholderFont_;
        attributes.foregroundColor = *placeholderColor_;
        usernameTextField_->setAttributedPlaceholder(
            gfx::AttributedString(kUsernamePlaceholder, attributes));
        passwordTextField_->setAttributedPlaceholder(
            gfx::AttributedString(kPasswordPlaceholder, attributes));
    }
    for (const auto& field : {usernameTextField_, passwordTextField_}) {
        field->setTextColor(gfx::Color::white());
        gfx::Rect frame = field->frame();
        // Only the width changes; origin and height stay. The base getTextFieldWidth() returns 0,
        // so an edition screen has to override it for the fields to have any width.
        frame.size.width = getTextFieldWidth();
        field->setFrame(frame);
    }
}

std::string LoginViewController::getGetbackPasswordMsg() {
    return "只对使用邮箱注册的用户或者绑定了邮箱的用户有效，请填写注册时输入的邮箱地址或者绑定的邮"
           "箱"
           "地址";
}

std::string LoginViewController::closedListButtonImageName() {
    return DeviceTools::isPad() ? "listButton_down.png" : "listButton_down_iPhone.png";
}

// Doubling the scale halves the size in points: a picture 60 pixels wide at scale 1 measures 30
// points afterwards. A picture that cannot be found comes back as null, and viewDidLoad then
// leaves the button's frame alone.
gfx::ImagePtr LoginViewController::listButtonPicture(const std::string& name) {
    gfx::ImagePtr picture = gfx::Image::imageNamed(name);
    if (picture && DeviceTools::isPad()) picture = picture->withScale(picture->scale() * 2);
    return picture;
}

std::string LoginViewController::openListButtonImageName() {
    return DeviceTools::isPad() ? "listButton_up.png" : "listButton_up_iPhone.png";
}

// The choice depends on the edition, not on the device: the teacher edition is landscape only, and
// otherwise both portrait directions are allowed.
ui::InterfaceOrientationMask LoginViewController::supportedInterfaceOrientations() const {
    if (PLECommonTools::isTeacherVersion()) return ui::OrientationMask::Landscape;
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

ui::StatusBarStyle LoginViewController::preferredStatusBarStyle() const {
    return ui::StatusBarStyle::LightContent;
}

// --- Observers -----------------------------------------------------------------------------------

void LoginViewController::addObservers() {
    // Makes repeated calls harmless. Without the flag, a second call would register every handler
    // twice, and one list notification would then grow the user-name box twice.
    if (observing_) return;
    observing_ = true;
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<LoginViewController> weakSelf = sharedAs<LoginViewController>();
    // Registers one handler under this screen as observer, so a single removeObserver(this) drops
    // them all. The weak pointer is locked for each notification, which keeps the screen alive
    // while the handler runs.
    auto on = [&](const char* name,
                  std::function<void(LoginViewController&, const base::Notification&)> act) {
        center.addObserver(this, name, [weakSelf, act](const base::Notification& n) {
            if (auto screen = weakSelf.lock()) act(*screen, n);
        });
    };
    on(ui::KeyboardDidShowNotification,
       [](LoginViewController& s, const base::Notification& n) { s.keyboardWasShown(n); });
    on(ui::KeyboardWillHideNotification,
       [](LoginViewController& s, const base::Notification&) { s.keyboardWillBeHidden(); });
    on(ui::TextFieldTextDidChangeNotification,
       [](LoginViewController& s, const base::Notification&) { s.textFieldDidChange(); });
    // A switch of the server list reloads the last saved entry, replacing whatever the two fields
    // hold.
    on(notify::kSwitchServerList,
       [](LoginViewController& s, const base::Notification&) { s.showHistoryButton(); });
    on(notify::kMsgLoginListDidShow,
       [](LoginViewController& s, const base::Notification&) { s.movePasswordToBottom(); });
    on(notify::kMsgLoginListDidHide,
       [](LoginViewController& s, const base::Notification&) { s.movePasswordToTop(); });
}

// Clears the flag as well, so that a later addObservers registers again instead of returning
// early.
void LoginViewController::removeObservers() {
    observing_ = false;
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Fields --------------------------------------------------------------------------------------

void LoginViewController::setDataCollectionLoginTypeManual() {
    PLEDataCollectorGlobal::sharedInstance().setLoginMethod("manual");
}

// Runs before the edit is applied and always allows it. Changing "ann" to "anna" therefore empties
// the password field first, while edits to the password leave the name alone.
bool LoginViewController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, base::Range, const std::string&) {
    setDataCollectionLoginTypeManual();
    // A saved password belongs to the saved name: a changed name must not carry it along.
    if (&textField == usernameTextField_.get() && passwordTextField_)
        passwordTextField_->setText("");
    return true;
}

bool LoginViewController::textFieldShouldClear(ui::TextField& textField) {
    setDataCollectionLoginTypeManual();
    if (&textField == usernameTextField_.get() && passwordTextField_)
        passwordTextField_->setText("");
    return true;
}

// Catches an emptied user name by any route that sends the text notification, then updates the
// login button. Since the button needs both texts, an empty name always hides it.
void LoginViewController::textFieldDidChange() {
    if (!usernameTextField_ || !passwordTextField_) return;
    if (usernameTextField_->text().empty()) passwordTextField_->setText("");
    updateLoginButtonVisibility();
}

void LoginViewController::updateLoginButtonVisibility() {
    if (!loginButton_ || !usernameTextField_ || !passwordTextField_) return;
    loginButton_->setHidden(usernameTextField_->text().empty() ||
                            passwordTextField_->text().empty());
}

// Closes the saved-names list and hides its button while the user types. hideKeyboard is the
// counterpart that brings the button back.
void LoginViewController::textFieldDidBeginEditing(ui::TextField&) {
    loginScreenSavedNames()->removeUserListViewFromSuperView();
    if (listButton_) {
        listButton_->setHidden(true);
        listButton_->setSelected(false);
    }
}

// Return in the name field moves on to the password; Return in the password field submits the form
// just as login() does.
bool LoginViewController::textFieldShouldReturn(ui::TextField& textField) {
    if (&textField == usernameTextField_.get()) {
        passwordTextField_->becomeFirstResponder();
    } else if (&textField == passwordTextField_.get()) {
        login();
    }
    return true;
}

// Returns the form to its resting state, not just the keyboard: the list is closed and its button
// shows the closed picture again. The button reappears only if there are saved names. Login and
// registration both start with this.
void LoginViewController::hideKeyboard() {
    if (usernameTextField_) usernameTextField_->resignFirstResponder();
    if (passwordTextField_) passwordTextField_->resignFirstResponder();
    const auto names = loginScreenSavedNames();
    names->removeUserListViewFromSuperView();
    if (listButton_) {
        listButton_->setSelected(false);
        listButton_->setImage_forState(listButtonPicture(closedListButtonImageName()),
                                       ui::ControlState::Normal);
        if (names->isExistHistory()) listButton_->setHidden(false);
    }
}

bool LoginViewController::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                               ui::Touch& touch) {
    // The touched view must be the base view itself, not something inside it. A touch on a field
    // or button therefore never reaches the recognizer and cannot close the keyboard under the
    // user.
    return baseView_ && touch.view() == baseView_;
}

void LoginViewController::showHistoryButton() {
    const auto names = loginScreenSavedNames();
    if (listButton_) listButton_->setHidden(!names->isExistHistory());
    // With no saved entry both texts are empty, so the fields are cleared and the login button is
    // hidden by the update below.
    const auto [name, password] = loginScreenEntryTexts(names->getLastUserInfo());
    if (usernameTextField_) usernameTextField_->setText(name);
    if (passwordTextField_) passwordTextField_->setText(password);
    updateLoginButtonVisibility();
}

// --- Login ---------------------------------------------------------------------------------------

void LoginViewController::login() {
    // Passing false also resets the flag that an earlier login after registration may have left at
    // true.
    loginIsAfterRegister(false);
}

bool LoginViewController::validateUsername(const std::string& username) {
    // Built once and shared by all calls. The whole name has to match: "ann_01" passes here, while
    // "ann.b" and an empty name fall through to the e-mail check.
    static const base::Regex plainName("[A-Z0-9a-z_-]+");
    if (plainName.matchesEntirely(username)) return true;
    return StringTools::isValidateEmail(username);
}

void LoginViewController::loginIsAfterRegister(bool afterRegister) {
    // Stored in a member because the answer arrives later, in afterLogin_snsLogin, which needs to
    // know how this login began.
    isLoginAfterRegister_ = afterRegister;
    hideKeyboard();
    if (!usernameTextField_ || !passwordTextField_) return;
    const std::string username = usernameTextField_->text();
    // Only the name is checked before sending; a wrong password is left for the service to refuse.
    if (!validateUsername(username)) {
        UIAlertView_Blocks::showMsgBox_title_completion(kInvalidNameMessage, kInvalidNameTitle,
                                                        nullptr);
        return;
    }
    serverCommunicator_->prepare_loadingInView_waitingMessage(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<LoginViewController>()),
        baseView_, std::string(kLoggingInText));
    // The tag has to be in place before the request goes out, because both answer callbacks read
    // it to tell a login from a password reset.
    serverCommunicator_->setTag(kLoginTag);
    serverCommunicator_->loginWithUsername_password(username, passwordTextField_->text());
}

// Routes a completed request by its tag. For a login, a dictionary goes on to afterLogin_snsLogin
// even if it reports a failure; an answer of another type shakes the button and then shows the
// unknown-data message.
void LoginViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    if (serverCommunicator_->tag() == kGetBackPasswordTag) {
        showGetBackPasswordResult(answer, request.responseStatus());
        return;
    }
    if (answer.isDictionary()) {
        afterLogin_snsLogin(answer, false);
        return;
    }
    animateIncorrectInputWithCompletion([] { PLECommonTools::showMsgBox(kUnknownAnswerMessage); });
}

// A failed password reset may still carry a readable body, so body and status go to the same
// result method as a completed one. A failed login shows the general busy message and records an
// event with the typed user name, never the password.
void LoginViewController::handleRequestFail(net::HttpRequest& request) {
    if (serverCommunicator_->tag() == kGetBackPasswordTag) {
        showGetBackPasswordResult(ServerCommunicator::parseObjectFromRequest(request),
                                  request.responseStatus());
        return;
    }
    const std::string typed = usernameTextField_ ? usernameTextField_->text() : std::string();
    animateIncorrectInputWithCompletion([] { PLECommonTools::showMsgBox(kBusyMessage); });
    PLECommonTools::umengEvent_attributes_number(
        "UmLoginFailed", base::Value::dictionary({{"userId", typed}}), base::Value());
}

void LoginViewController::afterLogin_snsLogin(const base::Value& answer, bool snsLogin) {
    // A completed request is not yet a successful login: a code other than "success" shows the
    // service's own message after the shake and leaves the form as it is.
    if (answer.get("code").stringValue() != "success") {
        const std::string message = answer.get("msg").stringValue();
        // The message is captured by value because the block may run after the shake, when this
        // function's locals are gone.
        animateIncorrectInputWithCompletion([message] { PLECommonTools::showMsgBox(message); });
        return;
    }
    const std::string username = usernameTextField_->text();
    if (!loginManager_) loginManager_ = LoginReturnInfoManager::create();
    // The manager is made once and kept, so the delegate is handed over again at every login in
    // case it was changed in between.
    loginManager_->setDelegate(delegate_);
    // After a registration the student edition has no login screen of its own to close.
    std::shared_ptr<ui::ViewController> container = sharedAs<LoginViewController>();
    if (isLoginAfterRegister_ && PLECommonTools::isStudentVersion()) container = nullptr;
    loginManager_->afterLogin_snsLogin_username_password_containerVC_isLoginAfterRegister(
        answer, snsLogin, username, passwordTextField_->text(), container, isLoginAfterRegister_);
    actionsAfterLoginSuccessed();
}

// Without a login button there is nothing to shake, so the completion runs at once and the user
// still gets the message. An empty completion is allowed.
void LoginViewController::animateIncorrectInputWithCompletion(std::function<void()> completion) {
    if (!loginButton_) {
        if (completion) completion();
        return;
    }
    PelinorAnimator::shakeHorizontal_completion(loginButton_, std::move(completion));
}

// --- Forgotten password --------------------------------------------------------------------------

void LoginViewController::getBackPassword() {
    // The dialog can stay open longer than the screen lives, so its answer block checks that the
    // screen still exists.
    std::weak_ptr<LoginViewController> weakSelf = sharedAs<LoginViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_placeHolder_keyboardType_onDismissWithTextField_onCancel(
            kGetBackPasswordTitle, getGetbackPasswordMsg(), std::string("取消"), {"确定"},
            std::string(kAddressPlaceholder),
            static_cast<std::int64_t>(ui::KeyboardType::EmailAddress),
            [weakSelf](long, const std::shared_ptr<ui::TextField>& field) {
                auto screen = weakSelf.lock();
                if (!screen) return;
                const std::string address = field ? field->text() : std::string();
                // An address that is not a valid e-mail stops here with a short message; no
                // request is sent.
                if (!StringTools::isValidateEmail(address)) {
                    AutoRemoveMessageView::show_withContainerView_completion(
                        kInvalidAddressMessage, screen->view(), nullptr);
                    return;
                }
                screen->askForGetBackPassword(address);
            },
            nullptr);
}

// Uses the same communicator as the login, so the tag is what keeps this answer from being treated
// as a login result.
void LoginViewController::askForGetBackPassword(const std::string& email) {
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<LoginViewController>()),
        view());
    serverCommunicator_->setTag(kGetBackPasswordTag);
    serverCommunicator_->getBackPassword(email);
}

void LoginViewController::showGetBackPasswordResult(const base::Value& answer, int status) {
    // The service refuses an address it does not know in the answer itself ("code" other than
    // "success", or an "error" text), also behind a 2xx status: only a 2xx answer without a
    // refusal means the mail went out. A body that is no answer at all confirms nothing.
    std::optional<std::string> refusal;
    // Collects the service's refusal, if any. A non-empty "error" text wins over "code"; a missing
    // code is no refusal; a code other than "success" uses "msg", or the general failure text if
    // that is empty.
    if (answer.isDictionary()) {
        const base::Value error = answer.get("error");
        const base::Value code = answer.get("code");
        if (error.isString() && !error.string().empty()) {
            refusal = error.string();
        } else if (!code.isNilOrNull() && code.stringValue() != "success") {
            const std::string message = answer.get("msg").stringValue();
            refusal = message.empty() ? std::string(kResetFailedMessage) : message;
        }
    }
    const bool answered = status >= 200 && status < 300;
    // Decides by status what the user sees. 200 with {"code": "success"} reports the mail as sent,
    // and 200 with a body that is no dictionary reports failure. 404 with an "error" text shows
    // that text, while 500 with the same body shows only the general failure text.
    if (answered) {
        if (!answer.isDictionary()) refusal = kResetFailedMessage;
    } else if (!(status >= 400 && status < 500 && refusal)) {
        // No answer, or the service's own trouble: the general message, not its inner text.
        refusal = kResetFailedMessage;
    }
    PLECommonTools::showMsgBox(refusal ? *refusal : std::string(kResetSentMessage));
}

// --- Registration --------------------------------------------------------------------------------

void LoginViewController::registerUser() {
    // Called directly because the observers are removed below, after which a keyboard notification
    // would no longer reach this hook.
    keyboardWillBeHidden();
    hideKeyboard();
    if (baseView_) baseView_->setHidden(true);
    // While registration is in front, its keyboard and text notifications must not move or change
    // this form. Both callbacks below register the observers again.
    removeObservers();
    // The registration screen is made on first use and reused afterwards, with this screen's
    // background picture if there is one. The callbacks are set anew each time.
    if (!registerViewController_) {
        registerViewController_ = ui::ViewController::make<RegisterViewController>(
            loginBk_ ? loginBk_->image() : nullptr);
    }
    // This screen owns the registration screen, which keeps the callbacks; a strong pointer in
    // them would keep both alive forever.
    std::weak_ptr<LoginViewController> weakSelf = sharedAs<LoginViewController>();
    registerViewController_->setRegisterFinished(
        [weakSelf](const std::string& username, const std::string& password) {
            auto screen = weakSelf.lock();
            if (!screen) return;
            if (screen->baseView_) screen->baseView_->setHidden(false);
            screen->addObservers();
            // The new name and password must be in the fields before the login starts, since
            // loginIsAfterRegister reads them from there.
            screen->usernameTextField_->setText(username);
            screen->passwordTextField_->setText(password);
            screen->updateLoginButtonVisibility();
            screen->loginIsAfterRegister(true);
        });
    registerViewController_->setRegisterReturn([weakSelf] {
        auto screen = weakSelf.lock();
        if (!screen) return;
        screen->addObservers();
        if (screen->baseView_) screen->baseView_->setHidden(false);
    });
    auto navigation = ui::NavigationController::create(registerViewController_);
    presentViewController(navigation, true);
}

// --- Room for the open list ----------------------------------------------------------------------

void LoginViewController::movePasswordToBottom() {
    // Makes room for the open list by growing the user-name box and pushing the password box down.
    // It needs both boxes and the base view, and does nothing if one is missing.
    if (!usernameView_ || !passwordView_ || !baseView_) return;
    // The dividing line is made on first use and then kept as a child of the user-name box. It
    // stays hidden until the animation block shows it.
    if (!lineView_) {
        lineView_ = ui::View::create(
            gfx::Rect(0, 0, usernameView_->frame().width() - lineViewGap_, lineViewHeight_));
        lineView_->setBackgroundColor(lineViewBkColor_);
        lineView_->setHidden(true);
        usernameView_->addSubview(lineView_);
    }
    const auto self = sharedAs<LoginViewController>();
    ui::View::animate(kListAnimationDuration, [&] {
        gfx::Rect box = usernameView_->frame();
        // With the box at y 100 and 40 high, a list height of 120 and an offset of 10, the box
        // becomes 160 high, its lower edge is at 260 and the password box starts at 270.
        box.size.height += listViewHeight_;
        usernameView_->setFrame(box);
        gfx::Rect password = passwordView_->frame();
        password.origin.y = box.maxY() + belowOffset_;
        passwordView_->setFrame(password);
        // Reads the bounds after the box has grown, so the line ends flush with the new lower
        // edge.
        lineView_->setCenter(gfx::Point(usernameView_->bounds().width() / 2,
                                        usernameView_->bounds().height() - lineViewHeight_ / 2));
        lineView_->setHidden(false);
        const gfx::Rect base = baseView_->bounds();
        if (loginButton_) {
            const double height = loginButton_->frame().height();
            // The offset is the gap below the button: in a base 400 high, offset 20 and button
            // height 40 give center y 360, so the button ends at 380.
            loginButton_->setCenter(gfx::Point(
                base.width() / 2, base.height() - getLoginButtonBottomOffset() - height / 2));
        }
        if (getBackPasswordButton_) {
            gfx::Rect frame = getBackPasswordButton_->frame();
            // Here the offset is measured up to the button's top edge, unlike the login button's
            // offset, which ends at its lower edge.
            frame.origin.y = base.height() - getBackPasswordBottomOffset();
            getBackPasswordButton_->setFrame(frame);
        }
    });
}

void LoginViewController::movePasswordToTop() {
    // A second call during the animation returns at once; otherwise the list height would be taken
    // off the user-name box twice.
    if (isMovingPasswordToTop_ || !usernameView_ || !passwordView_) return;
    isMovingPasswordToTop_ = true;
    std::weak_ptr<LoginViewController> weakSelf = sharedAs<LoginViewController>();
    ui::View::animate(
        kListAnimationDuration,
        [&] {
            gfx::Rect password = passwordView_->frame();
            // The box still has its open height here, so the list height is subtracted by hand:
            // with the lower edge at 260, height 120 and offset 10, the password box goes to 150.
            // This must stay ahead of the shrinking below, or the height would be subtracted
            // twice.
            password.origin.y = usernameView_->frame().maxY() - listViewHeight_ + belowOffset_;
            passwordView_->setFrame(password);
            gfx::Rect box = usernameView_->frame();
            box.size.height -= listViewHeight_;
            usernameView_->setFrame(box);
            if (loginButton_) loginButton_->setCenter(loginButtonCenter_);
            // The stored center has the last word on where the password box ends up. This class
            // never sets the three stored centers, so the edition screen must record them before
            // the list first closes.
            passwordView_->setCenter(passwordViewCenter_);
            if (getBackPasswordButton_) getBackPasswordButton_->setCenter(backPasswordCenter_);
        },
        [weakSelf](bool) {
            auto screen = weakSelf.lock();
            if (!screen) return;
            // The line is hidden only after the animation, so it stays visible while the box
            // closes. Clearing the flag then allows the next close.
            if (screen->lineView_) screen->lineView_->setHidden(true);
            screen->isMovingPasswordToTop_ = false;
        });
}
