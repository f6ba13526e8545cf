/*
 * Builds the sign-up form in code, checks what was typed and registers the user. doRegister marks
 * the attempt with busy_ and goes straight to signUpWithAvatar, or first uploads a chosen avatar
 * and continues from the manager's answer. Each attempt ends through endBusy, which gives the
 * screen back; a success also dismisses it and passes the name and password to registerFinished_.
 * originalCenter_, taken once the form stands at rest, is the home position for the entrance and
 * the keyboard moves. The building order matters, since the title and the student parts attach to
 * views that buildForm makes.
 */
#include "src/account/RegisterViewController.h"

#include <cmath>

#include "base/RunLoop.h"
#include "base/Strings.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/tools/StringTools.h"
#include "src/account/EditionCommunicator.h"
#include "src/account/UserAvatarManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/VisualEffectView.h"

namespace {

// The form's measures on this device: rows, the submit button and the parts above the rows.
struct RegisterLayout {
    // rowsTop is the y of the first row, rowGap the space between rows, and submitGap the space
    // between the last row and the submit button.
    double rowWidth, rowHeight, rowGap, rowsTop, submitGap;
    double fontSize;
    double backSize, backLeft, backTop;
    double titleTop, titleFontSize, sloganFontSize;  // the teacher edition's brand lines
    double avatarSize;                               // the student edition's avatar
    double topBarHeight;
};

// The braces fill the struct by position, so a field added or moved there must be added or moved
// in both lists here.
RegisterLayout registerLayoutFor(gfx::Size screen) {
    if (DeviceTools::isPad()) {
        const bool teacher = PLECommonTools::isTeacherVersion();
        // Landscape for the teacher, portrait for the student: the rows sit where the keyboard's
        // move (290 points for the teacher) leaves them in sight.
        return {400, 50,  20, teacher ? 330.0 : std::round(screen.height * 0.42),
                30,  18,  44, 30,
                30,  120, 80, 22,
                120, 64};
    }
    // At least 25 points stay free on each side, up to a row width of 300. A 320-point screen
    // gives 270, a 375-point one 300. At a height of 667 the rows start at round(266.8) = 267.
    const double width = std::min(300.0, screen.width - 50);
    return {width, 42, 14, std::round(screen.height * 0.40), 22, 15,
            36,    12, 24, std::round(screen.height * 0.14), 44, 14,
            80,    64};
}

// The edition prefix goes on before the device lookup, so "register_login_username" is looked up
// as "teacher_register_login_username" in the teacher edition.
std::string registerPictureName(const std::string& name) {
    const std::string prefix = PLECommonTools::isTeacherVersion() ? "teacher_" : "";
    return PLECommonTools::getImageNameByDeviceBasedOnPad(prefix + name);
}

void registerShowAlert(const std::string& title, const std::string& message) {
    ui::AlertView::create(title, message, {}, "OK")->show();
}

constexpr const char* kRegisterFailedMessage = "注册失败";
}  // namespace

RegisterViewController::RegisterViewController(gfx::ImagePtr image) : bgImage_(std::move(image)) {}

// By now the weak pointers held by the callbacks no longer lock, so none of them can come back
// into the screen. The members tested for null are the ones made on demand, and the screen may
// close before an attempt was made.
RegisterViewController::~RegisterViewController() {
    detachFields();
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (progressWrapper_) progressWrapper_->hide();
}

// --- Building ------------------------------------------------------------------------------------

void RegisterViewController::viewDidLoad() {
    scale_ = DeviceTools::getUIScale();
    // While this is false, doRegister skips the upload and signs up without an avatar.
    hasSetAvatar_ = false;
    auto root = view();
    root->setBackgroundColor(gfx::Color::black());
    // Views added later lie on top, so the background has to come first. buildTitle puts the
    // teacher's brand into registerView_, and buildStudentParts inserts below backButton_ and uses
    // titleLabel_, so both must follow buildForm, in this order.
    buildBackground();
    buildForm();
    buildTitle();
    if (!PLECommonTools::isTeacherVersion()) buildStudentParts();
    // The form carries no tilt effect: the desktop and headless hosts have no motion sensor.

    // A tap anywhere outside the inputs and buttons closes the keyboard (controls win their own
    // taps over this recogniser).
    std::weak_ptr<RegisterViewController> weak = sharedAs<RegisterViewController>();
    root->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->view()->endEditing(true);
        }));

    // The three observers hold the screen weakly: a notification arriving after its end finds
    // nothing to lock and does nothing.
    auto& center = base::NotificationCenter::defaultCenter();
    keyboardShowToken_ =
        center.addObserver(ui::KeyboardDidShowNotification, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->keyboardDidShow();
        });
    keyboardHideToken_ =
        center.addObserver(ui::KeyboardWillHideNotification, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->keyboardWillHide();
        });
    // The sender is not looked at. updateSubmitButton reads all three fields again, so it does not
    // matter which one changed.
    textChangeToken_ = center.addObserver(ui::TextFieldTextDidChangeNotification,
                                          [weak](const base::Notification&) {
                                              if (auto self = weak.lock())
                                                  self->updateSubmitButton();
                                          });
}

void RegisterViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Opened inside a navigation controller, the screen shows no bar of its own.
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setTranslucent(true);
        navigation->setNavigationBarHidden(true);
    }
}

void RegisterViewController::buildBackground() {
    auto root = view();
    const gfx::Rect bounds = root->bounds();
    bkView_ = ui::ImageView::create(bgImage_);
    bkView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    bkView_->setClipsToBounds(true);
    gfx::Rect frame = bounds;
    if (!PLECommonTools::isTeacherVersion()) {
        // The student's background is shown enlarged, centred.
        frame =
            gfx::Rect(bounds.midX() - bounds.width() * 0.75, bounds.midY() - bounds.height() * 0.75,
                      bounds.width() * 1.5, bounds.height() * 1.5);
    }
    bkView_->setFrame(frame);
    bkView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                 ui::Autoresizing::FlexibleHeight);
    root->addSubview(bkView_);

    // Darkens the picture so that the white texts stay readable: a dark blur where the system has
    // it, otherwise plain black at 70 percent.
    std::shared_ptr<ui::View> cover;
    if (PLECommonTools::isAfterIOS8()) {
        cover = ui::VisualEffectView::create(
            ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Dark), bounds);
    } else {
        cover = ui::View::create(bounds);
        cover->setBackgroundColor(gfx::Color(0, 0, 0, 0.7));
    }
    cover->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    root->addSubview(cover);
}

// Builds one outlined row with an icon and a text field and returns the field. The row and the
// icon are kept by the view tree alone; the caller stores the field and sets what differs, such as
// the keyboard and the return key.
std::shared_ptr<ui::TextField> RegisterViewController::makeRow(
    const std::shared_ptr<ui::View>& form, double top, const std::string& icon,
    const std::string& placeholder) {
    const RegisterLayout m = registerLayoutFor(view()->bounds().size);
    const double left = (form->bounds().width() - m.rowWidth) / 2;
    auto row = ui::View::create(gfx::Rect(left, top, m.rowWidth, m.rowHeight));
    row->layer()->setBorderColor(gfx::Color::white());
    row->layer()->setBorderWidth(1);
    // Half of the row's height turns both ends into half circles.
    row->layer()->setCornerRadius(m.rowHeight / 2);
    form->addSubview(row);

    const double iconSize = std::round(m.rowHeight * 0.5);
    const double inset = m.rowHeight * 0.4;
    auto iconView = ui::ImageView::create(gfx::Image::imageNamed(registerPictureName(icon)));
    iconView->setContentMode(ui::ContentMode::ScaleAspectFit);
    iconView->setFrame(gfx::Rect(inset, (m.rowHeight - iconSize) / 2, iconSize, iconSize));
    row->addSubview(iconView);

    // The field takes what the icon and the insets leave. In a row of 300 by 42 the icon is 21
    // wide at 16.8, so the field starts at 16.8 + 21 + 12 = 49.8 and is 300 - 49.8 - 16.8 = 233.4
    // wide.
    const double fieldLeft = inset + iconSize + 12;
    auto field =
        ui::TextField::create(gfx::Rect(fieldLeft, 0, m.rowWidth - fieldLeft - inset, m.rowHeight));
    field->setFont(gfx::Font::systemFont(m.fontSize));
    field->setTextColor(gfx::Color::white());
    field->setTintColor(gfx::Color::white());
    gfx::TextAttributes placeholderLook;
    placeholderLook.font = gfx::Font::systemFont(m.fontSize);
    placeholderLook.foregroundColor = gfx::Color(0.8, 0.8, 0.8);
    field->setPlaceholder(placeholder);
    field->setAttributedPlaceholder(gfx::AttributedString(placeholder, placeholderLook));
    field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    // Makes the screen answer for the length limits and the return key, both of which tell the
    // fields apart by address.
    field->setDelegate(sharedAs<RegisterViewController>());
    row->addSubview(field);
    return field;
}

void RegisterViewController::buildForm() {
    auto root = view();
    const gfx::Rect bounds = root->bounds();
    const RegisterLayout m = registerLayoutFor(bounds.size);
    // The form spans the screen, so that moving it for the keyboard moves everything on it.
    registerView_ = ui::View::create(bounds);
    registerView_->setBackgroundColor(gfx::Color::clear());
    root->addSubview(registerView_);

    // Distance from one row's top to the next. On a phone 667 points high it is 42 + 14 = 56, so
    // the rows start at 267, 323 and 379, and the submit button at 267 + 112 + 42 + 22 = 443.
    const double step = m.rowHeight + m.rowGap;
    usernameTextField_ = makeRow(registerView_, m.rowsTop, "register_login_username", "邮箱");
    usernameTextField_->setKeyboardType(ui::KeyboardType::EmailAddress);
    usernameTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    usernameTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    usernameTextField_->setReturnKeyType(ui::ReturnKeyType::Next);
    nickNameTextField_ =
        makeRow(registerView_, m.rowsTop + step, "register_login_nickname", "昵称，1-10字");
    nickNameTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    nickNameTextField_->setReturnKeyType(ui::ReturnKeyType::Next);
    passwordTextField_ =
        makeRow(registerView_, m.rowsTop + 2 * step, "register_login_password", "密码，6-32位");
    passwordTextField_->setSecureTextEntry(true);
    passwordTextField_->setKeyboardType(ui::KeyboardType::ASCIICapable);
    passwordTextField_->setReturnKeyType(ui::ReturnKeyType::Done);

    // The teacher's tablet has a submit picture of its own, named directly; the other cases go
    // through the device lookup, without the edition prefix that registerPictureName would add.
    const bool teacherTablet = PLECommonTools::isTeacherVersion() && DeviceTools::isPad();
    const std::string submitPicture =
        teacherTablet ? std::string("teacher_register_register_submit.png")
                      : PLECommonTools::getImageNameByDeviceBasedOnPad("register_login_submit");
    const double submitTop = m.rowsTop + 2 * step + m.rowHeight + m.submitGap;
    submitButton_ = ui::Button::create(
        gfx::Rect((bounds.width() - m.rowWidth) / 2, submitTop, m.rowWidth, m.rowHeight),
        ui::ButtonType::Custom);
    submitButton_->setBackgroundImage_forState(gfx::Image::imageNamed(submitPicture),
                                               ui::ControlState::Normal);
    submitButton_->setTitle_forState("提 交", ui::ControlState::Normal);
    submitButton_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    submitButton_->titleLabel()->setFont(gfx::Font::systemFont(m.fontSize + 2));
    // The buttons belong to the screen's view tree and store these actions, so a strong pointer
    // would form a cycle.
    std::weak_ptr<RegisterViewController> weak = sharedAs<RegisterViewController>();
    submitButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->doRegister();
        },
        ui::ControlEvent::TouchUpInside);
    // Starts hidden because the fields are empty; updateSubmitButton shows it once all three hold
    // text.
    submitButton_->setHidden(true);
    registerView_->addSubview(submitButton_);
    // Must be read before anything moves the form, since keyboardDidShow takes a centre equal to
    // this one to mean that the form is at rest.
    originalCenter_ = registerView_->center();

    // The back button stays where it is while the form moves.
    const std::string backPicture = registerPictureName("register_back_to_entry");
    backButton_ = ui::Button::create(gfx::Rect(m.backLeft, m.backTop, m.backSize, m.backSize),
                                     ui::ButtonType::Custom);
    backButton_->setBackgroundImage_forState(gfx::Image::imageNamed(backPicture),
                                             ui::ControlState::Normal);
    backButton_->setAccessibilityLabel("返回");
    backButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->goBack();
        },
        ui::ControlEvent::TouchUpInside);
    root->addSubview(backButton_);
}

void RegisterViewController::buildTitle() {
    const gfx::Rect bounds = view()->bounds();
    const RegisterLayout m = registerLayoutFor(bounds.size);
    if (!PLECommonTools::isTeacherVersion()) {
        // Leaves the top 20 points of the bar free, so the text is centred in the 44 points below
        // them.
        titleLabel_ = ui::Label::create(gfx::Rect(0, 20, bounds.width(), m.topBarHeight - 20));
        titleLabel_->setText("注册");
        titleLabel_->setTextColor(gfx::Color::white());
        titleLabel_->setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 22 : 18));
        titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        // Added with the top bar, above it (buildStudentParts).
        return;
    }
    // The teacher edition shows the brand instead of a title; both lines move with the form.
    auto brand = ui::Label::create(gfx::Rect(0, m.titleTop, bounds.width(), m.titleFontSize * 1.3));
    brand->setText("PELiNOR");
    brand->setFont(gfx::Font("MyriadSetPro-Thin", m.titleFontSize));
    brand->setTextColor(gfx::Color::white());
    brand->setTextAlignment(gfx::TextAlignment::Center);
    PLECommonTools::setPelinorDefaultShadowWithLabel(brand);
    registerView_->addSubview(brand);
    auto slogan = ui::Label::create(
        gfx::Rect(0, brand->frame().maxY() + 4, bounds.width(), m.sloganFontSize * 1.6));
    slogan->setText("正在改变千千万万个英语课堂");
    slogan->setFont(gfx::Font::systemFont(m.sloganFontSize));
    slogan->setTextColor(gfx::Color::white());
    slogan->setTextAlignment(gfx::TextAlignment::Center);
    PLECommonTools::setPelinorDefaultShadowWithLabel(slogan);
    registerView_->addSubview(slogan);
}

void RegisterViewController::buildStudentParts() {
    auto root = view();
    const gfx::Rect bounds = root->bounds();
    const RegisterLayout m = registerLayoutFor(bounds.size);
    if (PLECommonTools::isAfterIOS8()) {
        topView_ = ui::VisualEffectView::create(
            ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Light),
            gfx::Rect(0, 0, bounds.width(), m.topBarHeight));
    } else {
        topView_ = ui::View::create(gfx::Rect(0, 0, bounds.width(), 64));
        topView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.2));
    }
    topView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    // Both are put directly below the back button. The label goes in second and so lies between
    // the bar and the button; swapping the two lines would put the bar over the title.
    root->insertSubview_belowSubview(topView_, backButton_);
    root->insertSubview_belowSubview(titleLabel_, backButton_);

    avatarImageView_ = ui::ImageView::create(gfx::Image::imageNamed(
        PLECommonTools::getImageNameByDeviceBasedOnPad("register_avatar_1_new")));
    avatarImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Centred, with its lower edge 30 points above the first row. On a 375 by 667 phone that is x
    // = 147.5 and y = 267 - 30 - 80 = 157.
    avatarImageView_->setFrame(gfx::Rect((bounds.width() - m.avatarSize) / 2,
                                         m.rowsTop - 30 - m.avatarSize, m.avatarSize,
                                         m.avatarSize));
    // Lets the picture take touches, without which the tap recogniser below would not fire.
    avatarImageView_->setUserInteractionEnabled(true);
    avatarImageView_->setAccessibilityLabel("头像");
    std::weak_ptr<RegisterViewController> weak = sharedAs<RegisterViewController>();
    avatarImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->chooseAvatar();
        }));
    // Placed on the form and not on the root view, so it slides along when the keyboard moves the
    // form.
    registerView_->addSubview(avatarImageView_);
}

ui::InterfaceOrientationMask RegisterViewController::supportedInterfaceOrientations() const {
    // Landscape is left for the teacher edition off a phone, which is the case for which
    // registerLayoutFor uses its fixed rowsTop of 330.
    if (DeviceTools::isPhone() || !PLECommonTools::isTeacherVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

// --- Entrance, back, keyboard
// ----------------------------------------------------------------------

void RegisterViewController::showContentViewAnimations() {
    // Does nothing in the teacher edition or before the view has loaded, because the top bar
    // exists only after buildStudentParts.
    if (PLECommonTools::isTeacherVersion() || !registerView_ || !topView_) return;
    // The start position is set outside the animation: the form 100 points down and transparent,
    // the bar wholly above the screen, at -50 - 64 = -114 for a 64-point bar.
    gfx::Rect form = registerView_->frame();
    form.origin.y = 100;
    registerView_->setFrame(form);
    registerView_->setAlpha(0);
    gfx::Rect bar = topView_->frame();
    bar.origin.y = -50 - bar.height();
    topView_->setFrame(bar);
    // The animation holds the two views and the target themselves, so it can finish without the
    // screen.
    auto formView = registerView_;
    auto barView = topView_;
    const gfx::Point target = originalCenter_;
    ui::View::animate(1, [formView, barView, target] {
        formView->setCenter(target);
        formView->setAlpha(1);
        gfx::Rect frame = barView->frame();
        frame.origin.y = 0;
        barView->setFrame(frame);
    });
}

void RegisterViewController::goBack() {
    view()->endEditing(true);
    // Taken along: the screen may be gone by the time the dismissal completes.
    dismissViewControllerAnimated(true, [back = registerReturn_] {
        if (back) back();
    });
}

// How far the form slides up for the keyboard, in points. On the student's tablet it is 0, so the
// form stays put there; phones that match none of the three tests move by 170.
double RegisterViewController::keyboardMoveDistance() {
    if (DeviceTools::isPad()) return PLECommonTools::isTeacherVersion() ? 290 : 0;
    if (DeviceTools::is3p5InchPhone()) return 150;
    if (DeviceTools::is5p5InchPhone()) return 165;
    if (DeviceTools::is4p7InchPhone()) return 199.41;
    return 170;
}

void RegisterViewController::keyboardDidShow() {
    // The keyboard can report itself shown again while it is already up, for instance when the
    // focus goes to another field. The form is then away from its home centre, and without this
    // test it would climb a second time.
    if (!registerView_ || registerView_->center() != originalCenter_) return;
    auto form = registerView_;
    const gfx::Point up(originalCenter_.x, originalCenter_.y - keyboardMoveDistance());
    // The form takes taps while it slides: a quick tap on the submit button must not be lost.
    ui::View::animate(kKeyboardMoveDuration, 0, ui::AnimationOption::AllowUserInteraction,
                      [form, up] { form->setCenter(up); });
}

// Returns to the stored centre instead of adding the distance back, so a hide without an earlier
// show leaves the form where it belongs.
void RegisterViewController::keyboardWillHide() {
    if (!registerView_) return;
    auto form = registerView_;
    const gfx::Point home = originalCenter_;
    ui::View::animate(kKeyboardMoveDuration, 0, ui::AnimationOption::AllowUserInteraction,
                      [form, home] { form->setCenter(home); });
}

// --- Typing --------------------------------------------------------------------------------------

bool RegisterViewController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, base::Range range, const std::string& string) {
    // Zero stands for "no limit" and remains for a field that is neither the username nor the
    // password.
    std::size_t limit = 0;
    if (&textField == usernameTextField_.get()) limit = kMaxUsernameLength;
    if (&textField == passwordTextField_.get()) limit = kMaxPasswordLength;
    if (limit == 0) return true;  // the nickname is measured on submit
    const std::size_t length = base::utf16Length(textField.text());
    // The range is cut to the text, which keeps the unsigned subtractions from wrapping around.
    // For a text of 10 units and a range starting at 8 with length 5, only 2 units count as
    // removed, so putting in 3 gives 10 - 2 + 3 = 11. Lengths are UTF-16 units, in which an emoji
    // outside the basic plane counts as two or more.
    const std::size_t start = std::min(range.location, length);
    const std::size_t removed = std::min(range.length, length - start);
    return length - removed + base::utf16Length(string) <= limit;
}

// Return walks through the form from top to bottom and submits from the password. That path does
// not depend on the submit button being visible, so empty fields are caught by doRegister's own
// checks.
bool RegisterViewController::textFieldShouldReturn(ui::TextField& textField) {
    if (&textField == usernameTextField_.get()) {
        nickNameTextField_->becomeFirstResponder();
    } else if (&textField == nickNameTextField_.get()) {
        passwordTextField_->becomeFirstResponder();
    } else if (&textField == passwordTextField_.get()) {
        doRegister();
    }
    return true;
}

void RegisterViewController::updateSubmitButton() {
    if (!submitButton_) return;
    // Looks for emptiness alone; format and length are judged at submission. The fields may be
    // used without a null test, because buildForm creates them before the button tested above.
    const bool filled = !usernameTextField_->text().empty() &&
                        !nickNameTextField_->text().empty() && !passwordTextField_->text().empty();
    submitButton_->setHidden(!filled);
}

// --- Submitting ----------------------------------------------------------------------------------

bool RegisterViewController::refuseTypedTexts() {
    const std::string username = usernameTextField_->text();
    const std::string nickname = nickNameTextField_->text();
    const std::string password = passwordTextField_->text();
    if (!StringTools::isValidateEmail(username)) {
        registerShowAlert("提示", "用户名格式错误，请输入正确的邮箱。");
        return true;
    }
    // Counted in the same units as the limit applied while typing. The minimum can be tested only
    // here, since a password has to pass through the shorter lengths as it is typed.
    const std::size_t length = base::utf16Length(password);
    if (length < kMinPasswordLength || length > kMaxPasswordLength) {
        registerShowAlert("提示", "密码需为" + std::to_string(kMinPasswordLength) + "-" +
                                      std::to_string(kMaxPasswordLength) + "位");
        return true;
    }
    // These two show their own alert when they refuse.
    if (PLECommonTools::
            checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                nickname, kNicknameLimit, true, false, std::string("昵称")))
        return true;
    return PLECommonTools::
        checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
            password, static_cast<std::int64_t>(kMaxPasswordLength), true, false,
            std::string("密码"));
}

void RegisterViewController::doRegister() {
    if (busy_ || !usernameTextField_) return;  // one attempt at a time; nothing before load
    if (refuseTypedTexts()) return;
    // Has to come before the upload: both upload answers are ignored while busy_ is false, and one
    // may arrive during the call itself.
    showBusy();
    if (!hasSetAvatar_) return signUpWithAvatar(std::nullopt);
    // Blocks the form during the upload, so the texts sent afterwards are still the ones that were
    // checked. Without an avatar, signUpWithAvatar does this itself.
    setInteraction(false);
    // The manager answers through imageDidUploadToAliYun or imageDidUploadToAliYunFailed, maybe
    // before this call returns (an upload that cannot start).
    if (!userAvatarManager_) return failRegistration();
    userAvatarManager_->uploadAvatar(avatarImage_);
}

// Second half of an attempt, reached directly or after the upload. The key names the uploaded
// picture, and nullopt means that the user chose none. The communicator is made on first use and
// kept for later attempts.
void RegisterViewController::signUpWithAvatar(const std::optional<std::string>& avatarKey) {
    setInteraction(false);
    if (!serverCommunicator_) serverCommunicator_ = makeEditionServerCommunicator();
    serverCommunicator_->prepare_loadingInView(sharedAs<RegisterViewController>(), nullptr);
    serverCommunicator_->submitRegisterInfoWithUsername_password_nickname_avatar(
        usernameTextField_->text(), passwordTextField_->text(), nickNameTextField_->text(),
        avatarKey);
}

void RegisterViewController::imageDidUploadToAliYun(const base::Value& info) {
    if (!busy_) return;  // the attempt has already ended
    // The upload counts as done only with a non-empty text under this key. Anything else ends the
    // attempt, so no registration is sent with a broken avatar reference.
    const base::Value key = info.get("destinationPath");
    if (!key.isString() || key.string().empty()) return failRegistration();
    signUpWithAvatar(key.string());
}

void RegisterViewController::imageDidUploadToAliYunFailed() {
    // A failure reported after the attempt has ended raises no alert.
    if (busy_) failRegistration();
}

void RegisterViewController::handleRequestCompletion(net::HttpRequest& request) {
    // Comes before the answer is read, so that each early return below leaves a usable screen with
    // the typed texts still in place.
    endBusy();
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    // An answer that is no object says neither yes nor no: the screen is given back as it was,
    // so the user can submit again.
    if (!answer.isDictionary()) return;
    if (answer.get("status").stringValue() != "success") {
        const std::string reason = answer.get("msg").stringValue();
        // The server's own reason is preferred; the general text fills in when it gives none.
        registerShowAlert("提示", reason.empty() ? std::string(kRegisterFailedMessage) : reason);
        return;
    }
    // Copied while the fields are at hand. The dismissal callback carries these copies and
    // registerFinished_, so it needs nothing from the screen, which may be gone by then.
    const std::string username = usernameTextField_->text();
    const std::string password = passwordTextField_->text();
    PLEDataCollectorGlobal::sharedInstance().setRegisterUserInfoByNickname_hasAvatar(
        nickNameTextField_->text(), hasSetAvatar_);
    EventReporter::sharedInstance()->setSignupTime(std::floor(base::RunLoop::main().now()));
    // Closes the keyboard and stops the fields from calling back before the screen starts to
    // leave.
    detachFields();
    dismissViewControllerAnimated(true, [finished = registerFinished_, username, password] {
        if (finished) finished(username, password);
    });
}

void RegisterViewController::handleRequestFail(net::HttpRequest&) {
    failRegistration();
}

// Shared end for a failed upload and a failed request. The screen is released first, so the user
// can try again after closing the alert.
void RegisterViewController::failRegistration() {
    endBusy();
    registerShowAlert("", kRegisterFailedMessage);
}

void RegisterViewController::showBusy() {
    busy_ = true;
    // The wrapper is made for the first attempt and reused. It also serves as the delegate of its
    // own progress display, a link that can be set only once the wrapper has a shared owner.
    if (!progressWrapper_) {
        progressWrapper_ = std::make_shared<ProgressWrapper>();
        progressWrapper_->progress()->setDelegate(
            std::static_pointer_cast<ui::ProgressHUDDelegate>(progressWrapper_));
    }
    progressWrapper_->addloadingAnimation_andTitle(view(), std::string("正在注册..."));
}

// Counterpart of showBusy and setInteraction(false). It may run when no progress was ever shown,
// as the wrapper is tested first.
void RegisterViewController::endBusy() {
    busy_ = false;
    if (progressWrapper_) progressWrapper_->hide();
    setInteraction(true);
}

void RegisterViewController::setInteraction(bool enabled) {
    // Asks for the view only if it is loaded, so that ending an attempt cannot cause the view to
    // be built.
    if (auto root = viewIfLoaded()) root->setUserInteractionEnabled(enabled);
}

void RegisterViewController::detachFields() {
    for (const auto& field : {usernameTextField_, nickNameTextField_, passwordTextField_}) {
        // The fields are null when the screen is destroyed before its view was loaded.
        if (!field) continue;
        // Cleared before the focus is given up, so that giving it up sends no delegate call to a
        // screen that is closing.
        field->setDelegate({});
        field->resignFirstResponder();
    }
}

// --- Avatar --------------------------------------------------------------------------------------

void RegisterViewController::chooseAvatar() {
    view()->endEditing(true);
    const auto self = sharedAs<RegisterViewController>();
    // Each tap makes a new manager in place of the earlier one. It stays in the member because
    // doRegister later uploads through it.
    userAvatarManager_ =
        UserAvatarManager::initWithLoadingView_targetViewController_type(view(), self, 1);
    // The delegate receives the outcome of the upload, whereas the callback set further down
    // receives the picture as soon as it is chosen.
    userAvatarManager_->setDelegate(std::static_pointer_cast<UserAvatarManagerDelegate>(self));
    userAvatarManager_->showCustomActionSheetAlert();
    std::weak_ptr<RegisterViewController> weak = self;
    userAvatarManager_->setSelectFinished([weak](gfx::ImagePtr image) {
        auto screen = weak.lock();
        // Without an image the earlier choice, or the default picture, stays as it was.
        if (!screen || !image) return;
        // The flag and the image are set together: doRegister tests the flag and then uploads
        // avatarImage_ without a check of its own.
        screen->hasSetAvatar_ = true;
        screen->avatarImage_ = image;
        if (auto avatar = screen->avatarImageView_) {
            avatar->setImage(image);
            // The frame is square, so half its height makes a circle, 40 points for the phone's
            // 80. The default picture is shown without this rounding.
            avatar->layer()->setCornerRadius(avatar->frame().height() / 2);
            avatar->setClipsToBounds(true);
        }
    });
}
