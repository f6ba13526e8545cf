/*
 * Fetches a list of dated records and shows it as a table. viewDidLoad ties the table to this
 * object and sends the request; handleRequestCompletion then replaces dates_ and reloads the rows,
 * while handleRequestFail puts up a cover whose tap sends the request again. The row callbacks
 * read dates_ directly, so it is the state that the network side and the table side share.
 * Selecting a row pushes a course list for that record's date.
 */
#include "src/library/CourseHistoryDateViewController.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "net/HttpRequest.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/ReloadViewManager.h"
#include "src/library/CourseListViewController.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

std::shared_ptr<CourseHistoryDateViewController> CourseHistoryDateViewController::initWithArray(
    const base::Value& dates) {
    auto screen = ui::ViewController::make<CourseHistoryDateViewController>();
    // Anything but an array is ignored and the member's own empty array stays, so the row
    // callbacks can count and index dates_ without testing its type.
    if (dates.isArray()) screen->dates_ = dates;
    return screen;
}

CourseHistoryDateViewController::~CourseHistoryDateViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    // The table is handed out as a shared pointer and may outlive this object, so its links back
    // are cut here. It is null if the view was never loaded.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

ui::InterfaceOrientationMask CourseHistoryDateViewController::supportedInterfaceOrientations()
    const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void CourseHistoryDateViewController::loadView() {
    tableView_ =
        ui::TableView::create(ui::Screen::mainScreen().bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    // The table itself is the root view, so the tip that is added to view() becomes a subview of
    // the table.
    setView(tableView_);
}

void CourseHistoryDateViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(kTitle);
    view()->setBackgroundColor(gfx::Color::white());
    PLECommonTools::setExtraCellLineHidden(tableView_);
    auto self = sharedAs<CourseHistoryDateViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // The request needs the loaded view, because initServerCommunicator passes view() on as the
    // place for the loading display.
    getHistoryDateLine();
    StudentGlobal::sharedInstance().setStudyType(kHistoryStudyType);
}

void CourseHistoryDateViewController::initServerCommunicator() {
    // A communicator from an earlier request is cleared and reused; in both cases it is prepared
    // again below, with this object as its delegate.
    if (serverCommunicator_)
        serverCommunicator_->clearEnvironment();
    else
        serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                                   sharedAs<CourseHistoryDateViewController>()),
                                               view());
}

void CourseHistoryDateViewController::getHistoryDateLine() {
    initServerCommunicator();
    serverCommunicator_->getCourseHistoryDateLine();
}

void CourseHistoryDateViewController::showHelpImageView() {
    // The old tip goes first, so repeated replies never stack two of them, and a reply with dates
    // leaves none on the screen.
    if (helpImageView_) helpImageView_->removeFromSuperview();
    helpImageView_.reset();
    if (!dates_.empty()) return;
    const bool pad = DeviceTools::isPad();
    auto image = gfx::Image::imageNamed(
        PLECommonTools::getImageNameByDeviceBasedOnPad("recommend_no_history_tip"));
    helpImageView_ = ui::ImageView::create(image);
    const gfx::Rect b = view()->bounds();
    const gfx::Size s = helpImageView_->frame().size;
    // The tip is placed from the bottom edge: on a phone, a view 600 high and a picture 100 high
    // give y = 600 - 102 - 100 = 398.
    helpImageView_->setFrame(gfx::Rect{
        pad ? 244.0 : 39.0, b.height() - (pad ? 103.0 : 102.0) - s.height, s.width, s.height});
    view()->addSubview(helpImageView_);
}

std::size_t CourseHistoryDateViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                             std::size_t) {
    return dates_.count();
}

std::shared_ptr<ui::TableViewCell> CourseHistoryDateViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    // A recycled cell still carries its former row's texts, so the steps below set them for new
    // and reused cells alike.
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellId);
    const bool pad = DeviceTools::isPad();
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const base::Value record = dates_.at(indexPath.row);
    cell->textLabel()->setFont(gfx::Font::fontWithName("PingFangSC-Light", pad ? 18 : 16));
    cell->textLabel()->setText(record.get("date").stringValue());
    cell->detailTextLabel()->setFont(gfx::Font::fontWithName("PingFangSC-Light", pad ? 18 : 15));
    cell->detailTextLabel()->setTextColor(gfx::Color::fromRGB255(144, 144, 144));
    cell->detailTextLabel()->setText(record.get("count").stringValue());
    return cell;
}

std::optional<double> CourseHistoryDateViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return DeviceTools::isPad() ? 50 : 41;
}

void CourseHistoryDateViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    // Keeps at() below inside the list; a row beyond its end is deselected and opens nothing.
    if (indexPath.row >= dates_.count()) return;
    auto list = CourseListViewController::create();
    list->setIsHistory(true);
    list->setHistoryDate(dates_.at(indexPath.row).get("date").stringValue());
    // The title is read back from the list, so the date has to be set before this.
    list->setTitle(list->historyDate());
    if (auto nav = navigationController()) nav->pushViewController_animated(list, true);
}

void CourseHistoryDateViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // A reply that is no dictionary leaves the present rows and tip as they are.
    if (!reply.isDictionary()) return;
    const base::Value dates = reply.get("course_date");
    // A missing "course_date", or one of another type, counts as no dates: the table empties and
    // the tip appears. This also keeps dates_ an array.
    dates_ = dates.isArray() ? dates : base::Value::array();
    tableView_->reloadData();
    // Comes after dates_ is replaced, since the tip is shown or removed by whether dates_ is
    // empty.
    showHelpImageView();
}

void CourseHistoryDateViewController::handleRequestFail(net::HttpRequest&) {
    if (!reloadView_) reloadView_ = std::make_shared<ReloadViewManager>();
    // The tap handler can be kept by the reload manager, which this object owns. A strong pointer
    // in it could then close an ownership cycle, so it holds a weak one and does nothing once the
    // screen is gone.
    std::weak_ptr<CourseHistoryDateViewController> weak =
        sharedAs<CourseHistoryDateViewController>();
    reloadView_->createReloadViewWithContainer_tapped(view(), [weak] {
        if (auto self = weak.lock()) self->getHistoryDateLine();
    });
}
