/*
 * Runs the application dialog from opening to sending, and the bookkeeping that follows. Opening
 * it stores the teacher's id and the search context; confirming checks both texts, saves the real
 * name locally and to the profile, and hands the application to RelationshipManager. Those are two
 * separate requests, and only the profile reply comes back to this object. That reply sets the
 * push nickname and records how the teacher was found, using the values stored when the dialog
 * opened and the text was sent.
 */
#include "src/classes/ApplyViewProvider.h"

#include "base/Strings.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "services/ChatClient.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/chat/PLEContactUser.h"
#include "src/chat/UserChatManager.h"
#include "src/classes/RelationshipManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

// The label is sized to its text, so the caller can centre it or stack the next view under its
// frame.
std::shared_ptr<ui::Label> dialogLabel(const std::string& text, const gfx::Font& font) {
    auto label = ui::Label::create();
    label->setText(text);
    label->setTextColor(gfx::Color::black());
    label->setFont(font);
    label->sizeToFit();
    return label;
}

// Empty text counts as blank too, because the search then finds nothing. Only spaces and tabs are
// tested.
bool onlyBlanks(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

// Observers are added here and not in a constructor, because the weak pointer needs an object that
// a shared_ptr already owns. They capture it weakly, so waiting for keyboard notices does not keep
// the provider alive. Only phones move the panel for the keyboard.
std::shared_ptr<ApplyViewProvider> ApplyViewProvider::create() {
    auto provider = std::make_shared<ApplyViewProvider>();
    if (DeviceTools::isPhone()) {
        std::weak_ptr<ApplyViewProvider> weak = provider;
        auto& center = base::NotificationCenter::defaultCenter();
        provider->keyboardShown_ =
            center.addObserver(ui::KeyboardDidShowNotification, [weak](const base::Notification&) {
                if (auto p = weak.lock()) p->keyboardWasShown();
            });
        provider->keyboardHidden_ =
            center.addObserver(ui::KeyboardWillHideNotification, [weak](const base::Notification&) {
                if (auto p = weak.lock()) p->keyboardWillBeHidden();
            });
    }
    return provider;
}

// The host view also holds the dialog. Without the removal its cover would stay on screen after
// the provider is gone, with buttons whose weak pointers no longer lead anywhere.
ApplyViewProvider::~ApplyViewProvider() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (applyView_) applyView_->removeFromSuperview();
}

// For callers without a search context: the empty values also clear what an earlier dialog left
// behind.
void ApplyViewProvider::createApplyMsgBox_hudContainer(
    const std::string& teacherId, const std::shared_ptr<ui::View>& hudContainer) {
    createApplyMsgBox_hudContainer_userName_userNickname_searchText(
        teacherId, hudContainer, std::nullopt, std::nullopt, std::nullopt);
}

void ApplyViewProvider::createApplyMsgBox_hudContainer_userName_userNickname_searchText(
    const std::string& teacherId, const std::shared_ptr<ui::View>& hudContainer,
    const std::optional<std::string>& userName, const std::optional<std::string>& userNickname,
    const std::optional<std::string>& searchText) {
    // All five values are overwritten on each opening, so confirm and the later record never mix
    // two teachers' details.
    userName_ = userName;
    userNickname_ = userNickname;
    searchText_ = searchText;
    userId_ = teacherId;
    hudContainer_ = hudContainer;
    buildDialog(hudContainer);
}

// The dialog: a dimmed cover over the key window with a white panel: the title, the 260 × 260
// content (real name, additional message) and the buttons "取消" and "确认".
void ApplyViewProvider::buildDialog(const std::shared_ptr<ui::View>& hudContainer) {
    // Removes a dialog that is still open, so the provider has at most one.
    dismissApplyView();
    auto window = ui::Application::sharedApplication().keyWindow();
    std::shared_ptr<ui::View> host =
        window ? std::static_pointer_cast<ui::View>(window) : hudContainer;
    // With neither a key window nor a container nothing is shown; applyView_ stays empty and
    // confirm does nothing.
    if (!host) return;
    applyView_ = ui::View::create(host->bounds());
    applyView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));

    constexpr double kPanelW = 260, kTitleH = 44, kContentH = 260, kButtonsH = 44;
    // The panel's height is the sum of its three parts: 44 + 260 + 44 = 348.
    applyPanel_ = ui::View::create(gfx::Rect{0, 0, kPanelW, kTitleH + kContentH + kButtonsH});
    applyPanel_->setBackgroundColor(gfx::Color::white());
    applyPanel_->layer()->setCornerRadius(10);
    applyPanel_->setCenter(gfx::Point{host->bounds().width() / 2, host->bounds().height() / 2});
    applyView_->addSubview(applyPanel_);

    auto title = dialogLabel(kTitle, gfx::Font::boldSystemFont(18));
    title->setCenter(gfx::Point{kPanelW / 2, kTitleH / 2 + 4});
    applyPanel_->addSubview(title);

    auto content = ui::View::create(gfx::Rect{0, kTitleH, kPanelW, kContentH});
    applyPanel_->addSubview(content);
    auto nameLabel = dialogLabel("真实姓名", gfx::Font::systemFont(16));
    nameLabel->setFrame(gfx::Rect{20, 10, nameLabel->frame().width(), nameLabel->frame().height()});
    content->addSubview(nameLabel);
    // Each view starts from the bottom of the one above, so label heights carry through. With
    // labels 20 high, the name label ends at 30, the field spans 34 to 66, the second label 86 to
    // 106 and the message box 110 to 170, inside the content's 260.
    realNameField_ = ui::TextField::create(gfx::Rect{20, nameLabel->frame().maxY() + 4, 220, 32});
    realNameField_->setFont(gfx::Font::systemFont(20));
    realNameField_->setTextColor(gfx::Color::black());
    realNameField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    realNameField_->setPlaceholder("你的真实姓名");
    // This is the name kept by saveNewRealName, so the student need not type it again for the next
    // application.
    if (auto saved = CommonInfoPersistenceManager::getSavedRealName())
        realNameField_->setText(*saved);
    content->addSubview(realNameField_);
    auto infoLabel = dialogLabel(kMessageName, gfx::Font::systemFont(16));
    infoLabel->setFrame(gfx::Rect{20, realNameField_->frame().maxY() + 20,
                                  infoLabel->frame().width(), infoLabel->frame().height()});
    content->addSubview(infoLabel);
    messageBox_ = ui::TextView::create(gfx::Rect{20, infoLabel->frame().maxY() + 4, 220, 60});
    messageBox_->setFont(gfx::Font::systemFont(18));
    messageBox_->setBackgroundColor(gfx::Color::clear());
    messageBox_->layer()->setBorderWidth(1);
    messageBox_->layer()->setBorderColor(gfx::Color::fromRGB255(180, 180, 180));
    messageBox_->layer()->setCornerRadius(4);
    content->addSubview(messageBox_);

    auto cancel = ui::Button::create(gfx::Rect{0, kTitleH + kContentH, kPanelW / 2, kButtonsH});
    cancel->setTitle_forState("取消", ui::ControlState::Normal);
    cancel->setTitleColor_forState(gfx::Color(0, 0.48, 1, 1), ui::ControlState::Normal);
    auto confirmButton =
        ui::Button::create(gfx::Rect{kPanelW / 2, kTitleH + kContentH, kPanelW / 2, kButtonsH});
    confirmButton->setTitle_forState("确认", ui::ControlState::Normal);
    confirmButton->setTitleColor_forState(gfx::Color(0, 0.48, 1, 1), ui::ControlState::Normal);
    // The provider owns the dialog and the dialog owns the buttons; a strong capture in their
    // actions would close that circle and neither would be freed.
    std::weak_ptr<ApplyViewProvider> weak = shared_from_this();
    cancel->addAction(
        [weak](ui::Control&) {
            if (auto p = weak.lock()) p->dismissApplyView();
        },
        ui::ControlEvent::TouchUpInside);
    confirmButton->addAction(
        [weak](ui::Control&) {
            if (auto p = weak.lock()) p->confirm();
        },
        ui::ControlEvent::TouchUpInside);
    // The horizontal line takes the last half point of the content area, from 303.5 to 304, so the
    // button row keeps its full height.
    auto rule = ui::View::create(gfx::Rect{0, kTitleH + kContentH - 0.5, kPanelW, 0.5});
    rule->setBackgroundColor(gfx::Color(0.8, 0.8, 0.8, 1));
    applyPanel_->addSubview(rule);
    auto split = ui::View::create(gfx::Rect{kPanelW / 2, kTitleH + kContentH, 0.5, kButtonsH});
    split->setBackgroundColor(gfx::Color(0.8, 0.8, 0.8, 1));
    applyPanel_->addSubview(split);
    applyPanel_->addSubview(cancel);
    applyPanel_->addSubview(confirmButton);

    host->addSubview(applyView_);
    // The resting place of the panel. Both keyboard handlers compute from this point and not from
    // where the panel currently is.
    applyViewOriginalCenter_ = applyPanel_->center();
}

void ApplyViewProvider::confirm() {
    // The text fields exist only after a dialog was built, so without an open one there is nothing
    // to read.
    if (!applyView_) return;
    sendApplyToUserId_withRealName_additionInfo_alertView_hudContainer(
        userId_, realNameField_->text(), messageBox_->text(), applyView_, hudContainer_.lock());
}

// Also called when no dialog is open, so each pointer is tested. The fields give up the keyboard
// while they are still on screen, and clearing applyPanel_ turns later keyboard notices into
// no-ops.
void ApplyViewProvider::dismissApplyView() {
    if (realNameField_) realNameField_->resignFirstResponder();
    if (messageBox_) messageBox_->resignFirstResponder();
    if (applyView_) applyView_->removeFromSuperview();
    applyView_.reset();
    applyPanel_.reset();
}

// False means a check failed: nothing was saved or sent, and the dialog stays open with its text.
// True means only that the application was handed over, not that the service accepted it.
bool ApplyViewProvider::sendApplyToUserId_withRealName_additionInfo_alertView_hudContainer(
    const std::string& teacherId, const std::string& realName, const std::string& message,
    const std::shared_ptr<ui::View>& alertView, const std::shared_ptr<ui::View>& hudContainer) {
    // A true result here means the message was refused, despite the function's name. Special
    // characters and an empty message are allowed.
    if (PLECommonTools::
            checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                message, kMessageLimit, true, true, std::string(kMessageName)))
        return false;
    if (auto error = validInputByRealName_additionalInfo(realName, message)) {
        AutoRemoveMessageView::show(*error);
        return false;
    }
    saveNewRealName(realName);
    // Kept for recordFindTeacherWithMyRealname, which runs when the profile reply arrives and the
    // message box is no longer at hand.
    requestText_ = message;
    RelationshipManager::sharedInstance()->applyTo_message_hudContainer(teacherId, message,
                                                                        hudContainer);
    // Closes only the provider's own dialog, without waiting for the service; a different view
    // passed in is left to the caller.
    if (alertView && alertView == applyView_) dismissApplyView();
    return true;
}

// Returns the text of the first rule broken, or nothing when the input passes. The blank test
// comes first, so the later ones have a name to work on.
std::optional<std::string> ApplyViewProvider::validInputByRealName_additionalInfo(
    const std::optional<std::string>& realName, const std::optional<std::string>& message) {
    if (!realName || onlyBlanks(*realName)) return std::string(kNoRealName);
    // Counts UTF-16 units: a common Chinese character is 1, while a character outside the basic
    // plane, such as many emoji, is 2.
    if (base::utf16Length(*realName) > static_cast<std::size_t>(kRealNameLimit))
        return "真实姓名长度不能多于" + std::to_string(kRealNameLimit) + "个字";
    if (StringTools::checkStringIsContainsEmoji(realName) ||
        StringTools::checkStringIsContainsEmoji(message))
        return std::string(kRealNameEmoji);
    // Applies to the name alone; the message may contain special characters.
    if (StringTools::checkStringIsContainSpecialCharacters(realName))
        return std::string(kRealNameSpecial);
    return std::nullopt;
}

// The local copy is written before the request, because handleRequestCompletion reads the name
// back from there. The profile change runs without a loading view.
void ApplyViewProvider::saveNewRealName(const std::string& realName) {
    CommonInfoPersistenceManager::saveRealName(realName);
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(shared_from_this()), nullptr);
    serverCommunicator_->modifyProfile(base::Value::dictionary({{"realname", realName}}));
}

void ApplyViewProvider::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // Pushes about this account carry the name the student just gave.
    services::ChatClient::sharedInstance().setApnsNickname(
        CommonInfoPersistenceManager::getSavedRealName().value_or(""));
    // The name recorded is the one in the reply, under "real_name"; the request sent it as
    // "realname".
    recordFindTeacherWithMyRealname(reply.get("real_name"));
}

// Reads the locally stored friends list without a request. Entries that yield no user are skipped,
// and of the others only those of type 1 are kept.
std::vector<std::int64_t> ApplyViewProvider::getStudentLocalTeacherListArray() {
    std::vector<std::int64_t> ids;
    const base::Value friends = UserChatManager::sharedInstance().getFriendsListFromLocal();
    for (const auto& f : friends.items())
        if (auto user = PLEContactUser::initWithDictionary(f); user && user->type == 1)
            ids.push_back(user->userId);
    return ids;
}

void ApplyViewProvider::recordFindTeacherWithMyRealname(const base::Value& realName) {
    // Without permission to collect data it stops before anything is gathered, and
    // lastBehaviourEvent_ keeps its former value.
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    base::Value info = base::Value::dictionary();
    // Leaves the key out when there is no value, so a missing search text differs from an empty
    // one. "teacher_array" is set in either case, if need be as an empty array.
    auto setText = [&info](const char* key, const std::optional<std::string>& value) {
        if (value) info.set(key, base::Value(*value));
    };
    if (!realName.isNilOrNull()) info.set("my_realname", realName);
    setText("request_text", requestText_);
    base::Value teachers = base::Value::array();
    for (auto id : getStudentLocalTeacherListArray()) teachers.append(base::Value(id));
    info.set("teacher_array", teachers);
    if (!userId_.empty()) info.set("teacher_id", base::Value(userId_));
    setText("teacher_name", userName_);
    setText("teacher_nickname", userNickname_);
    setText("search_text", searchText_);
    info.set("find_method", base::Value("add_teacher"));
    // Stored before the collector is looked up, so the event is available even when there is no
    // collector.
    lastBehaviourEvent_ = info;
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->startStudentAddTeacherCollectionWithInfo(info);
}

// The lift is taken from the resting centre, so a repeated notice does not raise the panel twice.
// A centre at y = 284 goes to 174, or to 124 on a 3.5-inch phone, and a second notice gives the
// same result.
void ApplyViewProvider::keyboardWasShown() {
    if (!applyPanel_) return;
    const double lift = DeviceTools::is3p5InchPhone() ? 160 : 110;
    applyPanel_->setCenter(
        gfx::Point{applyViewOriginalCenter_.x, applyViewOriginalCenter_.y - lift});
}

// Puts the panel back exactly where buildDialog placed it, whichever lift was used.
void ApplyViewProvider::keyboardWillBeHidden() {
    if (applyPanel_) applyPanel_->setCenter(applyViewOriginalCenter_);
}
