/*
 * Drives the release of a lesson's exam as a chain of requests over one communicator, told apart
 * by the tag set before each. Loading the view asks for the class list, and the reply fills the
 * class arrays and builds the table. A release checks the input, then sends; its completion either
 * starts the mail request or goes straight to the success message, after which the screen is
 * dismissed and the outcome posted. The ticked ids, the shuffle flag and the mail field live in
 * the screen, not in the cells, so table reloads keep them.
 */
#include "src/exam/ReleaseExamToClassViewController.h"

#include <algorithm>

#include "base/UserDefaults.h"
#include "gfx/Color.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/classes/TrainingClass.h"
#include "src/exam/data/ExamItemInfoManager.h"
#include "src/net/TeacherServerCommunicator.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace {

// The message view is held weakly, so it can be gone by the time a message is due; the caller's
// own view then takes its place.
std::shared_ptr<ui::View> messageContainer(const std::weak_ptr<ui::View>& hud,
                                           const std::shared_ptr<ui::View>& fallback) {
    auto view = hud.lock();
    return view ? view : fallback;
}

}  // namespace

std::shared_ptr<ReleaseExamToClassViewController> ReleaseExamToClassViewController::initWithHudView(
    std::shared_ptr<ui::View> hudView) {
    auto screen = create();
    screen->hudView_ = hudView;
    return screen;
}

// The table and the communicator were both given this screen to call back, so those links are
// undone before its members go. Either may be null here: the table exists only once a class list
// has arrived.
ReleaseExamToClassViewController::~ReleaseExamToClassViewController() {
    if (communicator_) communicator_->clearEnvironment();
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

// The key carries the user name, so two users of one device keep separate addresses: "li" gives
// "li-MailAddress". With no user name the key is just "-MailAddress".
std::string ReleaseExamToClassViewController::mailAddressKey() {
    return CommonGlobal::sharedInstance().currentUsername().value_or("") + "-MailAddress";
}

void ReleaseExamToClassViewController::viewDidLoad() {
    setTitle("选择班级");
    view()->setBackgroundColor(gfx::Color::white());
    setEdgesForExtendedLayout(ui::RectEdges::None);
    isShuffle_ = true;
    // Without a message view from initWithHudView, or when it is already gone, messages and the
    // loading sign go to the screen's own view.
    if (!hudView_.lock()) hudView_ = view();
    // The buttons and observers below outlive this call and are kept by the screen itself, so
    // their closures hold it weakly; a strong pointer in a button's closure would form a cycle and
    // keep the screen alive.
    std::weak_ptr<ReleaseExamToClassViewController> weakSelf =
        sharedAs<ReleaseExamToClassViewController>();
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::create(
        "取消", ui::BarButtonItemStyle::Plain, [weakSelf](ui::BarButtonItem&) {
            if (auto self = weakSelf.lock()) self->goBack();
        }));
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(
        "发布", ui::BarButtonItemStyle::Plain, [weakSelf](ui::BarButtonItem&) {
            if (auto self = weakSelf.lock()) self->releaseExam();
        }));
    keyboardShowObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardDidShowNotification, [weakSelf](const base::Notification& note) {
            if (auto self = weakSelf.lock()) self->keyboardDidShow(note);
        });
    keyboardObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardWillHideNotification, [weakSelf](const base::Notification&) {
            if (auto self = weakSelf.lock()) self->keyboardWillHide();
        });
    prepareCommunicator();
    communicator_->setTag(kClassListTag);
    communicator_->getClassListByCategoryId(
        TeacherGlobal::sharedInstance().currentCategoryId().value_or(""));
}

// One communicator is made on first need and reused. Its delegate and loading view are set again
// before each request, because the message view may have gone since the last one.
void ReleaseExamToClassViewController::prepareCommunicator() {
    if (!communicator_) communicator_ = std::make_shared<TeacherServerCommunicator>();
    communicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                             sharedAs<ReleaseExamToClassViewController>()),
                                         messageContainer(hudView_, view()));
}

void ReleaseExamToClassViewController::goBack() {
    dismissViewControllerAnimated(true);
}

// The field is made when the table first asks for the mail row. Until then the text counts as
// empty, even if an address is remembered for the user.
std::string ReleaseExamToClassViewController::mailText() const {
    return mailTextField_ ? mailTextField_->text() : std::string();
}

void ReleaseExamToClassViewController::saveMailAddress() {
    // With no field there is nothing typed, and saving the empty text would wipe the remembered
    // address. A field the user has emptied is saved as empty.
    if (!mailTextField_) return;
    auto& defaults = base::UserDefaults::standard();
    defaults.setString_forKey(mailTextField_->text(), mailAddressKey());
    defaults.synchronize();
}

void ReleaseExamToClassViewController::keyboardDidShow(const base::Notification& note) {
    // Keyboard notifications reach every observer, so one raised while the table is not in a
    // window is ignored.
    if (!tableView_ || !tableView_->window()) return;
    const gfx::Rect keyboard = ui::Keyboard::frameEnd(note);
    if (keyboard.height() <= 0) return;
    // The sheet stays where it is: the table's content reaches below the keyboard instead, by as
    // much as the keyboard covers of the table.
    const gfx::Rect table = tableView_->convertRect_toView(tableView_->bounds(), nullptr);
    // A table ending at 768 under a keyboard starting at 416 gives 352; a keyboard wholly below
    // the table gives 0 rather than a negative overlap.
    const double overlap = std::max(0.0, table.maxY() - keyboard.minY());
    gfx::EdgeInsets inset = tableView_->contentInset();
    // Only the change since the last notification is added, as this can run again without a hide
    // in between. After 352, a keyboard covering 300 adds -52, leaving 300 in all, and any other
    // part of the inset is untouched.
    inset.bottom += overlap - keyboardOverlap_;
    keyboardOverlap_ = overlap;
    tableView_->setContentInset(inset);
    const std::size_t classes = trainingClassInfoArray_.size();
    // Longer lists jump to the end first, since the mail row lies below the classes: from five
    // classes on a pad, from one on a phone.
    if ((DeviceTools::isPad() && classes > 4) || (!DeviceTools::isPad() && classes > 0))
        tableView_->setContentOffset(tableView_->maximumContentOffset());
    // Where little is left above the keyboard (a phone) the end can lie past the mail row: the
    // least scroll back that shows the whole row, if any.
    tableView_->scrollRectToVisible_animated(tableView_->rectForRowAtIndexPath(ui::IndexPath{1, 0}),
                                             false);
}

void ReleaseExamToClassViewController::keyboardWillHide() {
    if (tableView_ && keyboardOverlap_ > 0) {
        gfx::EdgeInsets inset = tableView_->contentInset();
        // Takes back just what keyboardDidShow added, so the inset returns to its earlier value.
        inset.bottom -= keyboardOverlap_;
        tableView_->setContentInset(inset);
        // The smaller inset also lowers the furthest scroll position, so an offset beyond it is
        // pulled back: 300 with a new maximum of 120 becomes 120. The inner max covers a maximum
        // that lies below the minimum; the content then rests at its top.
        tableView_->setContentOffset(
            gfx::Point{tableView_->contentOffset().x,
                       std::min(tableView_->contentOffset().y,
                                std::max(tableView_->minimumContentOffset().y,
                                         tableView_->maximumContentOffset().y))});
    }
    // Must go back to 0 together with the inset, or the next keyboard would add only the
    // difference from one that has gone.
    keyboardOverlap_ = 0;
    // The typed address is kept when the keyboard goes, whatever happens next.
    saveMailAddress();
}

void ReleaseExamToClassViewController::releaseExam() {
    // Drops a second tap while a release is under way.
    if (isReleasing_) return;
    const std::string lesson = TeacherGlobal::sharedInstance().currentCategoryId().value_or("");
    std::vector<std::string> itemIds;
    // The ids are gathered at the moment of the tap, with the shuffle setting as it stands then,
    // and are sent in the order the manager returns them.
    for (const auto& item :
         ExamItemInfoManager::sharedInstance().getExamInfoOrderedByTypeWithCategoryId_isShuffle(
             lesson, isShuffle_))
        itemIds.push_back(item.itemId);
    const auto container = messageContainer(hudView_, view());
    if (itemIds.empty()) {
        AutoRemoveMessageView::show_withContainerView_completion("您还没有生成题目", container, {});
        return;
    }
    prepareCommunicator();
    const std::string mail = mailText();
    // A filled-in address must pass the check even when classes are ticked, and a valid one allows
    // a release with no class ticked. With no address, a class must be ticked if any are listed;
    // when none are listed, the release goes out with an empty class list.
    if (!mail.empty()) {
        if (!StringTools::isValidateEmail(mail)) {
            AutoRemoveMessageView::show_withContainerView_completion("邮件格式不符合要求。",
                                                                     container, {});
            return;
        }
    } else if (!trainingClassInfoArray_.empty() && selectedClassArray_.empty()) {
        AutoRemoveMessageView::show_withContainerView_completion("请选择班级", container, {});
        return;
    }
    communicator_->setTag(kReleaseTag);
    communicator_->releaseExamByItems_classIds_categoryId(itemIds, selectedClassArray_, lesson);
    // Set only once the checks have passed, so a tap that was turned down with a message leaves
    // the button usable.
    isReleasing_ = true;
}

void ReleaseExamToClassViewController::releaseExamByEmail() {
    // The keyboard may still be up at this point, in which case keyboardWillHide has not yet saved
    // the address.
    saveMailAddress();
    prepareCommunicator();
    communicator_->setTag(kMailTag);
    communicator_->releaseExamByEmail_categoryId(
        mailText(), TeacherGlobal::sharedInstance().currentCategoryId().value_or(""));
}

void ReleaseExamToClassViewController::postReleased(bool succeeded) {
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgReleasedExam, {},
        base::Value::dictionary({{kIsReleasedExamSucceedKey, base::Value(succeeded)}}));
}

// Runs as a chain: the message shows for one second, then the screen is dismissed, and the
// notification is posted when the dismissal ends, so its observers act after this screen has left.
// Each step locks the weak pointer anew; if the screen is destroyed in between, the chain stops
// and nothing is posted.
void ReleaseExamToClassViewController::announceReleaseOK() {
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
    std::weak_ptr<ReleaseExamToClassViewController> weakSelf =
        sharedAs<ReleaseExamToClassViewController>();
    AutoRemoveMessageView::show_withContainerView_duration_completion(
        "发布成功", messageContainer(hudView_, view()), 1.0, [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) return;
            self->dismissViewControllerAnimated(true, [weakSelf] {
                if (auto me = weakSelf.lock()) me->postReleased(true);
            });
        });
}

void ReleaseExamToClassViewController::handleRequestCompletion(net::HttpRequest& request) {
    // A release stays under way while its e-mail goes out and while the success message shows
    // before the screen goes: a tap on "发布" then would release the exam a second time. Only a
    // failure gives the button back.
    switch (request.tag()) {
        case kClassListTag: {
            const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
            // Only the first valid list is taken. A second would append the classes again and lay
            // another table over the first; a reply that is not an array leaves the screen without
            // a table.
            if (!reply.isArray() || hasClassList_) return;
            hasClassList_ = true;
            for (const auto& record : reply.items()) {
                auto row = TrainingClass::createWithRecord(record);
                // A record that yields no class is skipped, so the array holds no null rows and
                // the table code can use them unchecked.
                if (!row) continue;
                // The id has to be read before the row is moved into the array, as the move leaves
                // the local pointer empty.
                selectedClassArray_.push_back(row->classId());
                trainingClassInfoArray_.push_back(std::move(row));
            }
            // Built after both arrays are filled, so the first load already shows the classes with
            // their ticks.
            tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
            tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                            ui::Autoresizing::FlexibleHeight);
            auto self = sharedAs<ReleaseExamToClassViewController>();
            tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
            tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
            view()->addSubview(tableView_);
            tableView_->reloadData();
            return;
        }
        case kReleaseTag:
            // Mail is asked for only after the release has completed, so a failed release sends
            // none.
            if (!mailText().empty()) {
                releaseExamByEmail();
            } else {
                announceReleaseOK();
            }
            return;
        case kMailTag:
            announceReleaseOK();
            return;
        default:
            return;
    }
}

void ReleaseExamToClassViewController::handleRequestFail(net::HttpRequest& request) {
    isReleasing_ = false;
    const auto container = messageContainer(hudView_, view());
    switch (request.tag()) {
        // A failed release leaves the screen open for another try and posts the failure once the
        // message has gone. The mail and class list failures below show a message only.
        case kReleaseTag: {
            std::weak_ptr<ReleaseExamToClassViewController> weakSelf =
                sharedAs<ReleaseExamToClassViewController>();
            AutoRemoveMessageView::show_withContainerView_duration_completion(
                "发布失败", container, 1.0, [weakSelf] {
                    if (auto self = weakSelf.lock()) self->postReleased(false);
                });
            return;
        }
        case kMailTag:
            AutoRemoveMessageView::show_withContainerView_completion("发送邮件失败", container, {});
            return;
        case kClassListTag:
            AutoRemoveMessageView::show_withContainerView_completion("获取班级列表失败", container,
                                                                     {});
            return;
        default:
            return;
    }
}

std::size_t ReleaseExamToClassViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                              std::size_t section) {
    // Section 0 holds one row per class, section 1 the mail field and section 2 the shuffle
    // switch.
    return section == 0 ? trainingClassInfoArray_.size() : 1;
}

std::optional<std::string> ReleaseExamToClassViewController::tableView_titleForHeaderInSection(
    ui::TableView&, std::size_t section) {
    if (section == 0)
        return trainingClassInfoArray_.empty() ? "没有属于当前用户的班级" : "班级列表";
    if (section == 1) return "同时作为邮件发送";
    return std::nullopt;
}

std::shared_ptr<ui::TableViewCell>
ReleaseExamToClassViewController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    // One identifier per section ("Cell0", "Cell1", "Cell2") keeps a cell that holds the mail
    // field or the switch from being reused as a class row.
    const std::string identifier = "Cell" + std::to_string(indexPath.section);
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (indexPath.section == 0) {
        if (indexPath.row >= trainingClassInfoArray_.size()) return cell;
        const auto& row = trainingClassInfoArray_[indexPath.row];
        cell->textLabel()->setText(row->isReleasedExam() ? row->name() + "(发布过)" : row->name());
        const bool chosen = std::find(selectedClassArray_.begin(), selectedClassArray_.end(),
                                      row->classId()) != selectedClassArray_.end();
        // Both outcomes are set explicitly, since a reused cell may still carry the tick of
        // another class.
        cell->setAccessoryType(chosen ? ui::TableViewCellAccessoryType::Checkmark
                                      : ui::TableViewCellAccessoryType::None);
        return cell;
    }
    if (indexPath.section == 1) {
        // One field serves for the life of the screen, so typed text survives reloads; the
        // remembered address is read only when the field is made.
        if (!mailTextField_) {
            mailTextField_ = ui::TextField::create();
            mailTextField_->setPlaceholder("请输入邮件地址");
            mailTextField_->setKeyboardType(ui::KeyboardType::EmailAddress);
            mailTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
            mailTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
            mailTextField_->setText(base::UserDefaults::standard().stringForKey(mailAddressKey()));
        }
        const gfx::Rect content = cell->contentView()->bounds();
        // Leaves 15 on each side: a content width of 320 gives a field of 290. The max keeps the
        // width from going negative in a cell narrower than 30.
        mailTextField_->setFrame(gfx::Rect{15, 0, std::max(0.0, content.width() - 30), 44});
        mailTextField_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
        // A reload can bring a different cell for this row, and the field then has to move into
        // it.
        if (mailTextField_->superview() != cell->contentView())
            cell->contentView()->addSubview(mailTextField_);
        return cell;
    }
    cell->textLabel()->setText("自动混淆同类题目");
    if (!shuffleSwitch_) {
        shuffleSwitch_ = ui::Switch::create();
        std::weak_ptr<ReleaseExamToClassViewController> weakSelf =
            sharedAs<ReleaseExamToClassViewController>();
        shuffleSwitch_->addAction(
            [weakSelf](ui::Control& control) {
                if (auto self = weakSelf.lock())
                    self->isShuffle_ = static_cast<ui::Switch&>(control).isOn();
            },
            ui::ControlEvent::ValueChanged);
    }
    // Set from the stored flag on each pass, so a value given through setIsShuffle shows after a
    // reload.
    shuffleSwitch_->setOn(isShuffle_);
    cell->setAccessoryView(shuffleSwitch_);
    return cell;
}

void ReleaseExamToClassViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Taps on the mail and shuffle rows change no selection.
    if (indexPath.section != 0 || indexPath.row >= trainingClassInfoArray_.size()) return;
    const std::int64_t id = trainingClassInfoArray_[indexPath.row]->classId();
    const auto at = std::find(selectedClassArray_.begin(), selectedClassArray_.end(), id);
    // A tap toggles the class by id. With 3, 5, 8 chosen, tapping 5 leaves 3, 8; tapping it again
    // gives 3, 8, 5, so the array follows the order of choosing, not that of the list.
    if (at == selectedClassArray_.end()) {
        selectedClassArray_.push_back(id);
    } else {
        selectedClassArray_.erase(at);
    }
    // The ticks are drawn from the id array when cells are made, so the change shows only after a
    // reload.
    tableView.reloadData();
}
