/*
 * Shows a table of the student's applications to teachers, fetched from the server, and lets the
 * user apply again after a rejection. The first load and each kMsgUpdateApplyStatusList
 * notification go through updateList, whose request ends in handleRequestCompletion or
 * handleRequestFail. An array reply replaces applyHistoryArray_, which the table callbacks read by
 * row number, so row 2 is the element at index 2 of the last such reply. Tapping a rejected row
 * opens an alert, and its second button leads to apply.
 */
#include "src/classes/ApplyHistoryTableViewController.h"

#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/chat/NotificationReadManager.h"
#include "src/classes/ApplyViewProvider.h"
#include "src/classes/TeacherCell.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
constexpr const char* kCellId = "applyCell";

// The id of an application's teacher as text, none without a "target" or an id.
std::optional<std::string> targetId(const base::Value& item) {
    const base::Value target = item.get("target");
    if (!target.isDictionary()) return std::nullopt;
    const base::Value id = target.get("id");
    // The id need not be a string, unlike the message and picture address below: anything but nil
    // or null is turned into text, and an empty result counts as no id.
    if (id.isNilOrNull()) return std::nullopt;
    const std::string text = id.stringValue();
    if (text.empty()) return std::nullopt;
    return text;
}
}  // namespace

std::shared_ptr<ApplyHistoryTableViewController> ApplyHistoryTableViewController::initWithStyle(
    ui::TableViewStyle style) {
    return ui::ViewController::make<ApplyHistoryTableViewController>(style);
}

ApplyHistoryTableViewController::~ApplyHistoryTableViewController() {
    // The communicator is created by the first updateList, so a controller whose view never loaded
    // may have none.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

ui::InterfaceOrientationMask ApplyHistoryTableViewController::supportedInterfaceOrientations()
    const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void ApplyHistoryTableViewController::loadView() {
    // The table is itself the controller's view, so view() and tableView_ are the same object. The
    // screen bounds are only a starting size; the mask lets the table follow its container.
    tableView_ = ui::TableView::create(ui::Screen::mainScreen().bounds(), style_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void ApplyHistoryTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(kTitle);
    PLECommonTools::setExtraCellLineHidden(tableView_);
    const auto self = sharedAs<ApplyHistoryTableViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // The observer holds a weak pointer, because a strong one would keep the controller alive for
    // as long as the observer is registered.
    std::weak_ptr<ApplyHistoryTableViewController> weak = self;
    updateObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgUpdateApplyStatusList, [weak](const base::Notification&) {
            if (auto s = weak.lock()) s->updateList();
        });
    updateList();
}

void ApplyHistoryTableViewController::updateList() {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    // The delegate and the loading view are handed over before the request starts. One
    // communicator serves all refreshes.
    serverCommunicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                                   sharedAs<ApplyHistoryTableViewController>()),
                                               view());
    serverCommunicator_->getApplyStatus();
}

void ApplyHistoryTableViewController::apply(const std::string& teacherId) {
    if (!applyViewProvider_) applyViewProvider_ = ApplyViewProvider::create();
    applyViewProvider_->createApplyMsgBox_hudContainer(teacherId, tableView_);
}

std::string ApplyHistoryTableViewController::statusText(const std::string& status) {
    if (status == "invite") return "等待通过";
    if (status == "reject") return "被拒绝";
    if (status == "accept") return "已接受";
    // An unknown or missing status gives an empty text, so the row's detail label stays blank.
    return {};
}

std::size_t ApplyHistoryTableViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                             std::size_t) {
    return applyHistoryArray_.count();
}

std::optional<double> ApplyHistoryTableViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return 56;
}

std::shared_ptr<ui::TableViewCell> ApplyHistoryTableViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // The result is null when there is no cell to reuse or it is not a TeacherCell; both cases
    // create a new one.
    auto cell = std::dynamic_pointer_cast<TeacherCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) cell = TeacherCell::create(kCellId);
    const base::Value item = applyHistoryArray_.at(indexPath.row);
    const base::Value target = item.get("target");
    if (target.isDictionary()) {
        const base::Value figure = target.get("figure_url");
        cell->setFigureUrl(figure.isString() ? std::optional(figure.stringValue()) : std::nullopt);
        cell->nameLabel()->setText("教师ID: " + target.get("username").stringValue());
    } else {
        // A reused cell still carries its former row's picture and name, so they are cleared when
        // the item has no target.
        cell->avatarImageView()->setImage(nullptr);
        cell->nameLabel()->setText("");
    }
    const std::string status = item.get("status").stringValue();
    // The arrow marks the rows that respond to a tap, by the same "reject" test as in the
    // selection handler.
    cell->setAccessoryType(status == "reject" ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                              : ui::TableViewCellAccessoryType::None);
    cell->detailTextLabel()->setFont(gfx::Font::systemFont(14));
    cell->detailTextLabel()->setText(statusText(status));
    return cell;
}

void ApplyHistoryTableViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Deselecting comes before the status check, so the highlight also fades on rows that do
    // nothing else.
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    const base::Value item = applyHistoryArray_.at(indexPath.row);
    if (item.get("status").stringValue() != "reject") return;
    const base::Value message = item.get("message");
    const std::string reason =
        message.isString() && !message.stringValue().empty() ? message.stringValue() : kNoReason;
    // The id is taken before the alert opens, since a refresh may replace the array meanwhile and
    // the same row could then be another teacher.
    const std::optional<std::string> teacher = targetId(item);
    std::weak_ptr<ApplyHistoryTableViewController> weak =
        sharedAs<ApplyHistoryTableViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            kRejectTitle, reason, std::string("OK"), {kApplyAgain},
            [weak, teacher](long) {
                auto self = weak.lock();
                if (!self) return;
                if (teacher)
                    self->apply(*teacher);
                else
                    AutoRemoveMessageView::show_withContainerView_completion(kNoTeacherId,
                                                                             self->tableView_, {});
            },
            {});
}

void ApplyHistoryTableViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // Any other reply leaves the rows, the pending notification ids and the new-relationship flag
    // as they were.
    if (!reply.isArray()) return;
    // The array is replaced before the reload, which asks for the row count and cells from it.
    applyHistoryArray_ = reply;
    tableView_->reloadData();
    // An empty array is still a success: the notice is shown and the steps below run as usual.
    if (reply.empty()) AutoRemoveMessageView::show_withContainerView_completion(kEmpty, view(), {});
    if (!notificationIds_.empty()) {
        std::vector<base::Value> ids(notificationIds_.begin(), notificationIds_.end());
        NotificationReadManager::consumeNotificationsWithArray(base::Value::array(ids));
        // Clearing the ids keeps the next refresh from consuming the same notifications again.
        notificationIds_.clear();
    }
    // The flag is reset before the post, so an observer that reads it on this notification finds
    // it false.
    CommonGlobal::sharedInstance().setHasNewRelationShipMessage(false);
    base::NotificationCenter::defaultCenter().post(notify::kMsgFindNewRelationShipDone);
}

void ApplyHistoryTableViewController::handleRequestFail(net::HttpRequest&) {
    // A failure keeps the rows already shown, and the pending ids wait for the next successful
    // refresh.
    AutoRemoveMessageView::show_withContainerView_completion(kFailed, view(), {});
}
