/*
 * Shows a two-section table fed by one server request and a list of notice ids set from outside.
 * viewDidLoad connects the table to the controller and then starts the request; the completion
 * handler stores the reply and reloads. The data source methods read only the stored reply and the
 * ids, so the table can be drawn before an answer comes, with just the history row. Selecting that
 * row pushes the history screen and hands it the ids.
 */
#include "src/classes/MyTeacherTableViewController.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/classes/ApplyHistoryTableViewController.h"
#include "src/classes/LookForTeacherViewController.h"
#include "src/classes/TeacherCell.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {
constexpr const char* kTeacherCellId = "teacherCell";
constexpr const char* kHistoryCellId = "historyCell";

// A 4.7 inch phone gets 17.03 points, 4 and 5.5 inch phones get 17, and any other device falls
// through to 14.52.
double historyFontSize() {
    if (DeviceTools::is4p7InchPhone()) return 17.03;
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 17;
    return 14.52;
}
}  // namespace

std::shared_ptr<MyTeacherTableViewController> MyTeacherTableViewController::initWithStyle(
    ui::TableViewStyle style) {
    return ui::ViewController::make<MyTeacherTableViewController>(style);
}

// The communicator is made in viewDidLoad, so a controller destroyed before its view loaded has
// none to clear.
MyTeacherTableViewController::~MyTeacherTableViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

ui::InterfaceOrientationMask MyTeacherTableViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

// The table itself is the root view, so view() and tableView_ are the same object: the loading
// overlay and the passing messages are given the table as their container.
void MyTeacherTableViewController::loadView() {
    tableView_ = ui::TableView::create(ui::Screen::mainScreen().bounds(), style_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void MyTeacherTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(kTitle);
    PLECommonTools::setExtraCellLineHidden(tableView_);
    // Taking a shared pointer to itself requires that the controller is already owned by one,
    // which initWithStyle provides.
    const auto self = sharedAs<MyTeacherTableViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    // The communicator gets its delegate and loading view before the request is sent, so that the
    // answer has somewhere to go.
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(self), view());
    serverCommunicator_->getAgreedRelationships();
}

void MyTeacherTableViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Setting the notice ids does not redraw anything, so the reload on each appearance is what
    // brings the "new" mark up to date. It sends no request; the teachers shown are those already
    // stored.
    tableView_->reloadData();
}

void MyTeacherTableViewController::checkApplyHistory() {
    auto nav = StudentGlobal::sharedInstance().homeNavigationController();
    // Without a home navigation controller the one holding this screen is used; with neither, the
    // tap does nothing.
    if (!nav) nav = navigationController();
    if (!nav) return;
    auto history = ApplyHistoryTableViewController::initWithStyle(ui::TableViewStyle::Plain);
    // The ids are set before the push so that the history screen has them by the time it is shown.
    history->setNotificationIds(notificationIds_);
    nav->pushViewController_animated(history, true);
}

void MyTeacherTableViewController::showSearchTeacher() {
    auto nav = StudentGlobal::sharedInstance().homeNavigationController();
    // Unlike checkApplyHistory, there is no fallback to this screen's own navigation controller.
    if (!nav) return;
    // The navigation controller's delegate is removed before the push, so an earlier delegate is
    // not told about this transition.
    nav->setDelegate({});
    nav->pushViewController_animated(LookForTeacherViewController::create(), true);
}

std::size_t MyTeacherTableViewController::numberOfSectionsInTableView(ui::TableView&) {
    return 2;
}

std::size_t MyTeacherTableViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                          std::size_t section) {
    // Before an answer arrives the array is empty, giving 0 teacher rows and 1 history row; with
    // three teachers the sections have 3 and 1.
    return section == 0 ? myTeacherArray_.count() : 1;
}

std::optional<double> MyTeacherTableViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    return indexPath.section == 0 ? 56 : 44;
}

std::shared_ptr<ui::TableViewCell> MyTeacherTableViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        // The cast gives null both when no cell is waiting for reuse and when the waiting one is
        // of another type; either way a new cell is made.
        auto cell = std::dynamic_pointer_cast<TeacherCell>(
            tableView.dequeueReusableCellWithIdentifier(kTeacherCellId));
        if (!cell) cell = TeacherCell::create(kTeacherCellId);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        const base::Value teacher = myTeacherArray_.at(indexPath.row);
        const base::Value figure = teacher.get("figure_url");
        // A missing, null or non-string picture address is passed as nullopt, which also replaces
        // the address a reused cell had for its previous teacher.
        cell->setFigureUrl(figure.isString() ? std::optional(figure.stringValue()) : std::nullopt);
        cell->nameLabel()->setText(std::string(kTeacherFormat) +
                                   teacher.get("username").stringValue());
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kHistoryCellId);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kHistoryCellId);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const gfx::Font font = gfx::Font::systemFont(historyFontSize());
    cell->textLabel()->setFont(font);
    cell->textLabel()->setText(kHistoryRow);
    cell->detailTextLabel()->setFont(font);
    cell->detailTextLabel()->setTextColor(gfx::Color::red());
    // The empty text has to be set explicitly, since a reused cell could still carry "new" from an
    // earlier load.
    cell->detailTextLabel()->setText(notificationIds_.empty() ? "" : "new");
    return cell;
}

void MyTeacherTableViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // The highlight is removed for either section, but only the history row leads anywhere.
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    if (indexPath.section == 1) checkApplyHistory();
}

void MyTeacherTableViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // A reply that is not a list leaves the stored teachers and the table as they were, without a
    // message.
    if (!reply.isArray()) return;
    myTeacherArray_ = reply;
    tableView_->reloadData();
    // An empty list is a valid answer: it replaces the stored one first, and then the user is told
    // that there are no teachers.
    if (reply.empty())
        AutoRemoveMessageView::show_withContainerView_completion(kNoTeacher, view(), {});
}

// A failure only shows a message. The stored list stays untouched, and no retry is started here.
void MyTeacherTableViewController::handleRequestFail(net::HttpRequest&) {
    AutoRemoveMessageView::show_withContainerView_completion(kFailed, view(), {});
}
