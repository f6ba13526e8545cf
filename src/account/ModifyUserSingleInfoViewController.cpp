/*
 * Edits one piece of account information, the real name or the nickname, in a single text field.
 * The type fixed at construction selects the title, the storage, the request and the key read from
 * the answer. viewDidLoad shows the locally saved value, or fetches it from the server if there is
 * none; done checks the typed text and sends it. Both requests share one communicator and one pair
 * of handlers, which tell them apart by requestType_. An accepted change is saved, announced,
 * handed to userInfoModified_ and followed by leaving the form.
 */
#include "src/account/ModifyUserSingleInfoViewController.h"

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/account/EditionCommunicator.h"
#include "src/net/ServerCommunicator.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {
constexpr double kInfoFieldHeight = 30;
constexpr double kInfoFieldCentreY = 25;

// The iPad test comes first and the two larger phone sizes next; anything else gets the base width
// of 280. The factors give 280 * 1.173 = 328.44 and 280 * 1.294 = 362.32.
double infoFieldWidth() {
    if (DeviceTools::isPad()) return 650;
    if (DeviceTools::is4p7InchPhone()) return 280 * 1.173;
    if (DeviceTools::is5p5InchPhone()) return 280 * 1.294;
    return 280;
}

// The text of an answer's value, when it holds one with characters.
std::optional<std::string> nonEmptyAnswerText(const base::Value& value) {
    // Absent, null and empty values all become nullopt, so a caller can try another key or fall
    // back with a single test.
    if (value.isNilOrNull()) return std::nullopt;
    std::string text = value.stringValue();
    if (text.empty()) return std::nullopt;
    return text;
}
}  // namespace

ModifyUserSingleInfoViewController::ModifyUserSingleInfoViewController(std::int64_t type)
    : type_(type == kTypeRealName ? kTypeRealName : kTypeNickname) {}

ModifyUserSingleInfoViewController::~ModifyUserSingleInfoViewController() {
    if (communicator_) communicator_->clearEnvironment();
}

std::string ModifyUserSingleInfoViewController::answerKey() const {
    // Used for reading answers only. The change request in done sends the real name under a
    // different key, "realname".
    return type_ == kTypeRealName ? "real_name" : "nickname";
}

void ModifyUserSingleInfoViewController::loadView() {
    tableView_ =
        ui::TableView::create(ui::Screen::mainScreen().bounds(), ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void ModifyUserSingleInfoViewController::viewDidLoad() {
    // The table starts below the navigation bar instead of under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    const auto self = sharedAs<ModifyUserSingleInfoViewController>();
    tableView_->setScrollEnabled(false);

    const bool teacher = PLECommonTools::isTeacherVersion();
    gfx::TextAttributes buttonText;
    buttonText.font = gfx::Font::systemFont(15);
    buttonText.foregroundColor = teacher ? gfx::Color::white() : gfx::Color::black();
    auto doneItem = ui::BarButtonItem::create("完成", ui::BarButtonItemStyle::Plain);
    // The button is held by the form's own navigation item, so it refers back to the form weakly
    // to avoid a cycle.
    doneItem->setAction([weak = std::weak_ptr<ModifyUserSingleInfoViewController>(self)](
                            ui::BarButtonItem& sender) {
        if (auto form = weak.lock()) form->done(&sender);
    });
    doneItem->setTitleTextAttributes_forState(buttonText, 0);
    navigationItem()->setRightBarButtonItem(doneItem);

    // Set before anything else uses it: the title, both placeholders and the input check in done
    // build on this name.
    infoName_ = type_ == kTypeRealName ? "真实姓名" : "昵称";
    setTitle("修改" + infoName_);
    if (teacher) {
        PLECommonTools::addWhiteTitle_inViewController(std::nullopt, self);
        std::weak_ptr<ModifyUserSingleInfoViewController> weakSelf = self;
        navigationItem()->setLeftBarButtonItem(
            PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
                std::string("我的账户"), [weakSelf](ui::Control&) {
                    if (auto form = weakSelf.lock()) form->popSelf();
                }));
    }

    const double width = infoFieldWidth();
    field_ = ui::TextField::create(gfx::Rect(0, 0, width, kInfoFieldHeight));
    // The offset added to half the width is the left edge: on an iPad 325 + 60 = 385 for a width
    // of 650, on a base-size phone 140 + 20 = 160 for a width of 280.
    field_->setCenter(gfx::Point(width / 2 + (DeviceTools::isPad() ? 60 : 20), kInfoFieldCentreY));
    field_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    field_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    field_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    // A saved value appears at once and no request follows. Otherwise the placeholder announces
    // the fetch that getModifyUserInfo starts below, and it stays until an answer or a failure
    // replaces it.
    if (auto saved = savedValue()) {
        field_->setText(*saved);
    } else {
        field_->setPlaceholder("正在获取" + infoName_ + "...");
    }

    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
    // Comes last because the fetch handlers write into field_, which has to exist by the time an
    // answer arrives.
    getModifyUserInfo();
}

std::optional<std::string> ModifyUserSingleInfoViewController::savedValue() const {
    auto value = type_ == kTypeRealName ? CommonInfoPersistenceManager::getSavedRealName()
                                        : CommonInfoPersistenceManager::getNickname();
    // An empty saved string counts as no value, so it leads to a fetch instead of a blank field.
    if (value && value->empty()) return std::nullopt;
    return value;
}

void ModifyUserSingleInfoViewController::saveValue(const std::string& value) const {
    if (type_ == kTypeRealName) {
        CommonInfoPersistenceManager::saveRealName(value);
    } else {
        CommonInfoPersistenceManager::saveNickname(value);
    }
}

void ModifyUserSingleInfoViewController::getModifyUserInfo() {
    // Created even when the saved value makes the fetch unnecessary, so done can reuse it. done
    // repeats the test for the case that this method has not run.
    if (!communicator_) communicator_ = makeEditionServerCommunicator();
    if (savedValue()) return;
    // Has to be set before the request is sent, as both handlers read it to learn which request
    // they are answering.
    requestType_ = kRequestFetch;
    communicator_->prepare_loadingInView(sharedAs<ModifyUserSingleInfoViewController>(), view());
    communicator_->getAccountInfo();
}

ui::InterfaceOrientationMask ModifyUserSingleInfoViewController::supportedInterfaceOrientations()
    const {
    // Landscape is offered only in the teacher edition on a device that is not a phone; every
    // other combination stays in portrait.
    if (DeviceTools::isPhone() || !PLECommonTools::isTeacherVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

std::size_t ModifyUserSingleInfoViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                                std::size_t) {
    return 1;
}

std::shared_ptr<ui::TableViewCell>
ModifyUserSingleInfoViewController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath&) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The form owns the single field, and adding it to a new cell takes it out of the one that
    // held it before, so the typed text survives a reload.
    if (field_) cell->contentView()->addSubview(field_);
    return cell;
}

void ModifyUserSingleInfoViewController::done(ui::BarButtonItem*) {
    if (!field_) return;  // the view has not loaded
    field_->resignFirstResponder();
    const std::string text = field_->text();
    // A true result means the text was refused, whatever the function's name suggests, and nothing
    // is sent. The flag for special characters is true for the nickname and false for the real
    // name; empty text is not allowed for either.
    const bool rejected = PLECommonTools::
        checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
            text, kLimitLength, type_ == kTypeNickname, false, infoName_);
    if (rejected) return;
    if (!communicator_) communicator_ = makeEditionServerCommunicator();
    requestType_ = kRequestChange;
    communicator_->prepare_loadingInView(sharedAs<ModifyUserSingleInfoViewController>(), view());
    // The real name goes out as a general profile change, while the nickname has a request of its
    // own and is the only one of the two to send a usage event.
    if (type_ == kTypeRealName) {
        communicator_->modifyProfile(base::Value::dictionary({{"realname", text}}));
    } else {
        PLECommonTools::sendUmengEvent("UmModifyNickname");
        communicator_->changeNickname(text);
    }
}

void ModifyUserSingleInfoViewController::popSelf() {
    // Does nothing when the form is not inside a navigation controller.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ModifyUserSingleInfoViewController::showMessage(const std::string& text,
                                                     std::function<void()> completion) {
    AutoRemoveMessageView::show_withContainerView_completion(text, view(), std::move(completion));
}

void ModifyUserSingleInfoViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    if (!answer.isDictionary()) {
        showMessage("操作失败。");
        // A failed fetch also has to replace the "正在获取" placeholder; after a failed change the
        // typed text is left as it is.
        if (requestType_ == kRequestFetch) showSavedValueOrAskToSet();
        return;
    }
    if (requestType_ == kRequestChange) {
        handleChangeAnswer(answer);
    } else {
        handleFetchAnswer(answer);
    }
}

void ModifyUserSingleInfoViewController::handleChangeAnswer(const base::Value& answer) {
    // Acceptance is judged by the presence of the value under answerKey, not by the absence of
    // "error". An answer such as {"error": "x"} therefore shows x, saves nothing and keeps the
    // form open.
    const base::Value value = answer.get(answerKey());
    if (value.isNilOrNull()) {
        // A refusal says why; the typed text stays for another try. Any other answer without
        // the accepted value changes nothing.
        const base::Value reason = answer.get("error");
        if (reason.isString() && !reason.stringValue().empty()) showMessage(reason.stringValue());
        return;
    }
    // From here on the server's version of the value is used, which need not equal the typed text.
    const std::string accepted = value.stringValue();
    if (auto collector = PLEDataCollector::sharedInstance()) {
        if (type_ == kTypeRealName) {
            collector->recordUserChangeRealnameNewRealname(accepted);
        } else {
            collector->recordUserChangeNicknameNewNickname(accepted);
        }
    }
    // Saved before the message is shown, so the new value is kept even if the form disappears
    // while the message is still up.
    saveValue(accepted);
    std::weak_ptr<ModifyUserSingleInfoViewController> weakSelf =
        sharedAs<ModifyUserSingleInfoViewController>();
    showMessage("修改成功。", [weakSelf, accepted] {
        auto form = weakSelf.lock();
        if (!form) return;
        // The caller hears of the new value before the form is popped. The locked pointer keeps
        // the form alive through both steps, even if the block releases it.
        if (form->userInfoModified_) form->userInfoModified_(accepted);
        form->popSelf();
    });
}

void ModifyUserSingleInfoViewController::handleFetchAnswer(const base::Value& answer) {
    // An empty string counts as missing here: for the real name, {"real_name": "", "realname":
    // "A"} passes over the first key and yields "A".
    std::optional<std::string> value = nonEmptyAnswerText(answer.get(answerKey()));
    // The profile itself names the legal name "realname"; the change answer calls it
    // "real_name". Either is the user's legal name.
    if (!value && type_ == kTypeRealName) value = nonEmptyAnswerText(answer.get("realname"));
    if (!value) {
        showSavedValueOrAskToSet();
        return;
    }
    field_->setText(*value);
    // Saving the fetched value means that the next time the form opens it finds it locally and
    // skips the request.
    saveValue(*value);
}

void ModifyUserSingleInfoViewController::showSavedValueOrAskToSet() {
    if (!field_) return;
    // Storage is read again because a value may have been saved since the fetch began; the fetch
    // itself starts only when there was none. Without one the placeholder changes from fetching to
    // asking the user to set the value.
    if (auto saved = savedValue()) {
        field_->setText(*saved);
    } else {
        field_->setPlaceholder("请设置" + infoName_);
    }
}

void ModifyUserSingleInfoViewController::handleRequestFail(net::HttpRequest&) {
    // A failed fetch shows no message, since the user can still type a value and send it. A failed
    // change does show one and leaves the text in place for another try.
    if (requestType_ == kRequestFetch) {
        // Without an answer the field cannot go on saying it is fetching.
        showSavedValueOrAskToSet();
        return;
    }
    showMessage("修改失败。");
}
