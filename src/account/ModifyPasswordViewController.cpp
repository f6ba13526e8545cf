/*
 * Shows three password fields in a table, checks them and sends the password change to the server.
 * viewDidLoad creates the communicator and the fields, and the table's data source then places
 * each field in its row. Both the 完成 button and the return key of the repeat field lead to done,
 * which validates and sends; the two request handlers turn the outcome into a message. How the
 * form leaves depends on isRootOfNavigation: a root form is dismissed, a pushed one is popped.
 */
#include "src/account/ModifyPasswordViewController.h"

#include "base/Strings.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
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
constexpr double kPasswordFieldHeight = 30;
constexpr double kPasswordFieldLeft = 60;  // the field's centre is half its width plus this
constexpr double kPasswordFieldCentreY = 25;

// The text of the field once `range` is replaced by `replacement`, in UTF-16 units.
std::size_t passwordLengthAfterEdit(const std::string& text, base::Range range,
                                    const std::string& replacement) {
    const std::size_t length = base::utf16Length(text);
    // Clamping keeps the unsigned subtraction from wrapping when the range reaches past the text.
    // For "abcdef" with location 4 and length 5, start is 4 and removed is min(5, 2) = 2; a
    // replacement "xyz" then gives 6 - 2 + 3 = 7.
    const std::size_t start = std::min(range.location, length);
    const std::size_t removed = std::min(range.length, length - start);
    return length - removed + base::utf16Length(replacement);
}
}  // namespace

ModifyPasswordViewController::ModifyPasswordViewController(ui::TableViewStyle style)
    : style_(style) {}

ModifyPasswordViewController::~ModifyPasswordViewController() {
    // The communicator exists only after viewDidLoad, so a form that was never shown has none to
    // clear.
    if (communicator_) communicator_->clearEnvironment();
}

void ModifyPasswordViewController::loadView() {
    tableView_ = ui::TableView::create(ui::Screen::mainScreen().bounds(), style_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    // The table itself is the controller's view, so view() names it wherever a loading view or a
    // message container is needed.
    setView(tableView_);
}

// True only if this form is the first controller on its navigation stack. Without a navigation
// controller, or with an empty stack, it is false and the form counts as pushed.
bool ModifyPasswordViewController::isRootOfNavigation() const {
    auto navigation = navigationController();
    return navigation && !navigation->viewControllers().empty() &&
           navigation->viewControllers().front().get() == this;
}

gfx::Color ModifyPasswordViewController::effectiveButtonColor() const {
    // A colour set by the caller wins over the edition's default. It is read while viewDidLoad
    // builds the buttons, so a colour set later does not reach them.
    if (buttonColor_) return *buttonColor_;
    return PLECommonTools::isTeacherVersion() ? gfx::Color::white() : gfx::Color::black();
}

void ModifyPasswordViewController::viewDidLoad() {
    // The table starts below the navigation bar instead of under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    communicator_ = makeEditionServerCommunicator();
    setTitle("修改密码");
    const auto self = sharedAs<ModifyPasswordViewController>();
    gfx::TextAttributes buttonText;
    buttonText.font = gfx::Font::systemFont(15);
    buttonText.foregroundColor = effectiveButtonColor();

    // Three cases: a root form has nothing to go back to and gets its own 返回 button that dismisses
    // it; a pushed form in the teacher edition gets a white back button that pops it; a pushed
    // form in the other edition sets no left item here.
    if (isRootOfNavigation()) {
        auto back = ui::BarButtonItem::create("返回", ui::BarButtonItemStyle::Plain);
        back->setTarget_action(self, &ModifyPasswordViewController::clickBack);
        back->setTitleTextAttributes_forState(buttonText, 0);
        navigationItem()->setLeftBarButtonItem(back);
    } else if (PLECommonTools::isTeacherVersion()) {
        PLECommonTools::addWhiteTitle_inViewController(std::nullopt, self);
        // The button belongs to the form's own navigation item, so a strong capture would let the
        // form keep itself alive.
        std::weak_ptr<ModifyPasswordViewController> weakSelf = self;
        navigationItem()->setLeftBarButtonItem(
            PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
                std::string("我的账户"), [weakSelf](ui::Control&) {
                    if (auto form = weakSelf.lock()) form->popSelf();
                }));
    }
    auto doneItem = ui::BarButtonItem::create("完成", ui::BarButtonItemStyle::Plain);
    doneItem->setAction(
        [weak = std::weak_ptr<ModifyPasswordViewController>(self)](ui::BarButtonItem& sender) {
            if (auto form = weak.lock()) form->done(&sender);
        });
    doneItem->setTitleTextAttributes_forState(buttonText, 0);
    navigationItem()->setRightBarButtonItem(doneItem);

    // The fields must exist before reloadData below, since the cells take them from these members.
    // They live in the form rather than in the cells, so the typed text outlasts a reload.
    oldField_ = makeField("请输入原始密码", false);
    newField_ = makeField("请输入新密码", true);
    repeatField_ = makeField("请重复输入新密码", true);

    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
}

std::shared_ptr<ui::TextField> ModifyPasswordViewController::makeField(
    const std::string& placeholder, bool limited) {
    // Outside the iPad the width follows the view: bounds 375 wide give 375 - 80 = 295. The lower
    // limit of 0 keeps a view narrower than 80 from producing a negative width.
    const double width =
        DeviceTools::isPad() ? 600 : std::max(0.0, view()->bounds().width() - 2 * 40);
    auto field = ui::TextField::create(gfx::Rect(0, 0, width, kPasswordFieldHeight));
    // The centre is derived from the width so that the left edge stays put: a width of 600 gives x
    // = 300 + 60 = 360, which puts the edges at 60 and 660.
    field->setCenter(gfx::Point(width / 2 + kPasswordFieldLeft, kPasswordFieldCentreY));
    field->setPlaceholder(placeholder);
    field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    field->setSecureTextEntry(true);
    // Only the two new-password fields are limited; the current password is taken as it is.
    if (limited) field->setDelegate(sharedAs<ModifyPasswordViewController>());
    return field;
}

ui::InterfaceOrientationMask ModifyPasswordViewController::supportedInterfaceOrientations() const {
    // Phones stay in portrait in both editions, and so does the student edition on any device.
    // Landscape is left for the teacher edition on devices that are not phones.
    if (DeviceTools::isPhone() || !PLECommonTools::isTeacherVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

std::size_t ModifyPasswordViewController::numberOfSectionsInTableView(ui::TableView&) {
    return 2;
}

std::size_t ModifyPasswordViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                          std::size_t section) {
    // Section 0 holds the current password; section 1 holds the new one and its repetition.
    // tableView_cellForRowAtIndexPath relies on the same split.
    return section == 0 ? 1 : 2;
}

std::shared_ptr<ui::TableViewCell> ModifyPasswordViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // All rows share one identifier, so a dequeued cell may come from a different row and still
    // carry that row's field.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A reused cell gives up the field it held before.
    for (const auto& field : {oldField_, newField_, repeatField_})
        if (field && field->superview() == cell->contentView()) field->removeFromSuperview();
    std::shared_ptr<ui::TextField> field;
    if (indexPath.section == 0) {
        field = oldField_;
    } else {
        field = indexPath.row == 0 ? newField_ : repeatField_;
    }
    // Adding a field that sits in another cell moves it here, as a view has one superview at a
    // time.
    if (field) cell->contentView()->addSubview(field);
    return cell;
}

bool ModifyPasswordViewController::textFieldShouldReturn(ui::TextField& textField) {
    // Return submits from the repeat field alone. In the new-password field it sends nothing, and
    // the current-password field has no delegate set, so it does not report here.
    if (&textField == repeatField_.get()) done();
    return true;
}

bool ModifyPasswordViewController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, base::Range range, const std::string& string) {
    if (&textField != newField_.get() && &textField != repeatField_.get()) return true;
    // An edit that would exceed the limit is refused whole, not cut to fit: with 30 units typed,
    // pasting 5 more would make 35, so the text stays at 30.
    return passwordLengthAfterEdit(textField.text(), range, string) <= kMaxPasswordLength;
}

// The order of the checks decides which message appears when several fail. Emptiness comes first,
// so an untouched form complains about the current password and not about a mismatch or a length.
std::optional<std::string> ModifyPasswordViewController::validationMessage(
    const std::string& current, const std::string& fresh, const std::string& repeated) {
    auto empty = [](const std::string& text) {
        return StringTools::isEmptyString(base::Value(text));
    };
    if (empty(current)) return "原始密码不能为空。";
    if (empty(fresh)) return "新密码不能为空。";
    if (empty(repeated)) return "重复密码不能为空。";
    if (fresh != repeated) return "新密码两次输入不一致。";
    // The two new texts are known to be equal here, so measuring one covers both. "abcde" has 5
    // units and yields 密码长度需为6-32位. The upper limit is tested again because this function accepts
    // any strings, not just those filtered while typing.
    const std::size_t length = base::utf16Length(fresh);
    if (length < kMinPasswordLength || length > kMaxPasswordLength)
        return "密码长度需为" + std::to_string(kMinPasswordLength) + "-" +
               std::to_string(kMaxPasswordLength) + "位";
    if (fresh == current) return "新旧密码不能一样。";
    return std::nullopt;
}

void ModifyPasswordViewController::done(ui::BarButtonItem*) {
    if (!oldField_) return;  // the view has not loaded
    // viewDidLoad creates the three fields and the communicator together, so the test of one field
    // above vouches for the others.
    oldField_->resignFirstResponder();
    newField_->resignFirstResponder();
    repeatField_->resignFirstResponder();
    const std::string current = oldField_->text();
    const std::string fresh = newField_->text();
    if (auto message = validationMessage(current, fresh, repeatField_->text())) {
        showMessage(*message);
        return;
    }
    PLECommonTools::sendUmengEvent("UmModifyPassword");
    // Names this form as the delegate and its view as the place for the loading display, so it has
    // to precede the call that sends the request.
    communicator_->prepare_loadingInView(sharedAs<ModifyPasswordViewController>(), view());
    communicator_->changePasswordWithCurrentPassword_newPassword(current, fresh);
}

void ModifyPasswordViewController::showMessage(const std::string& text,
                                               std::function<void()> completion) {
    AutoRemoveMessageView::show_withContainerView_completion(text, view(), std::move(completion));
}

void ModifyPasswordViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    // Without a JSON object there is neither a reason to show nor proof of a change, so the answer
    // is treated as a failure and the form stays open.
    if (!answer.isDictionary()) {
        showMessage("修改失败。");
        return;
    }
    if (!answer.get("error").isNilOrNull()) {
        // A refusal whose reason is not text still tells the user that nothing changed.
        const std::string reason = answer.get("error").stringValue();
        showMessage(reason.empty() ? "修改失败。" : reason);
        return;
    }
    // Recorded only once the answer is an object without an error, so refused attempts are not
    // counted as changes.
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->recordUserChangePasswordEvent();
    // The form leaves when the message has finished, not at once. The weak reference lets that
    // step fall away if the form is already gone by then.
    std::weak_ptr<ModifyPasswordViewController> weakSelf = sharedAs<ModifyPasswordViewController>();
    showMessage("修改成功", [weakSelf] {
        if (auto form = weakSelf.lock()) form->actionsAfterModifiedSuccessed();
    });
}

void ModifyPasswordViewController::handleRequestFail(net::HttpRequest& request) {
    // A service that refuses with a 4xx status and says why is a refusal, not a lost network;
    // a 5xx is the service's own trouble and gets the general message.
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    // With an "error" text in the body, a 403 shows that text, while a 500 with the same body
    // falls through to the network message. An empty or non-text "error" falls through as well.
    const int status = request.responseStatus();
    if (status >= 400 && status < 500 && answer.isDictionary() && answer.get("error").isString() &&
        !answer.get("error").stringValue().empty()) {
        showMessage(answer.get("error").stringValue());
        return;
    }
    showMessage("修改失败,请检查网络。");
}

void ModifyPasswordViewController::actionsAfterModifiedSuccessed() {
    // A root controller cannot be popped off its own stack, so it is dismissed through clickBack,
    // which also runs the caller's block.
    if (isRootOfNavigation()) {
        clickBack();
        return;
    }
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ModifyPasswordViewController::popSelf() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Reached from the 返回 button as well as after a successful change, so the block running does not
// by itself mean that the password changed.
void ModifyPasswordViewController::clickBack() {
    // The block is taken along: the form may be gone by the time the dismissal completes.
    dismissViewControllerAnimated(true, [finished = finishedModifyPassword_] {
        if (finished) finished();
    });
}
