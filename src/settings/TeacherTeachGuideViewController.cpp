/*
 * Fetches the guide sections once when the view loads, and shows them in a table beside or ahead
 * of a web view. The reply fills two parallel structures, the sections and their measured row
 * heights, which the table callbacks read by section and row. Both views are built anew at each
 * appearance, while the fetched data stays in the controller. Choosing a row loads its address
 * into the current web view, which stays in place on tablets and is moved onto a pushed page on
 * phones.
 */
#include "src/settings/TeacherTeachGuideViewController.h"

#include <algorithm>

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/TableViewCell.h"

namespace {

double teachGuideFontSize() {
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 17;
    if (DeviceTools::is4p7InchPhone()) return 17.029614;
    return 14.518;
}

}  // namespace

// Both controllers return this mask, so pushing an article page does not change the allowed
// orientations.
ui::InterfaceOrientationMask teachGuideOrientations() {
    if (!DeviceTools::isPad() || PLECommonTools::isStudentVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

TeacherTeachGuideViewController::~TeacherTeachGuideViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// The request starts here, before viewWillAppear has built the table, so the completion handler
// has to cope with a missing table.
void TeacherTeachGuideViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTranslucent(false);
        nav->navigationBar()->setBarTintColor(gfx::Color::fromRGB255(50, 50, 50));
    }
    PLECommonTools::addWhiteTitle_inViewController(std::string("教学指南"),
                                                   sharedAs<ui::ViewController>());
    initData();
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->recordTeacherTeachingGuidance();
}

// The communicator must exist before the request on the last line, and the width scale before
// createTableView uses it.
void TeacherTeachGuideViewController::initData() {
    listWidthScale_ = DeviceTools::isPad() ? 0.3 : 1.0;
    dataArray_.clear();
    heightArray_.clear();
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    getAllTeacherTeachGuides();
}

void TeacherTeachGuideViewController::getAllTeacherTeachGuides() {
    serverCommunicator_->prepare_loadingInView(
        std::weak_ptr<ServerCommunicatorDelegate>(sharedAs<TeacherTeachGuideViewController>()),
        view());
    serverCommunicator_->getAllTeacherGuideInfo();
}

// Replaces the table instead of adding a second one on top, as this runs at each appearance. The
// width follows the scale: in a view 1000 wide it is 300 on a tablet and 1000 on a phone.
void TeacherTeachGuideViewController::createTableView() {
    if (tableView_) tableView_->removeFromSuperview();
    const gfx::Rect b = view()->bounds();
    tableView_ = ui::TableView::create({0, 0, b.width() * listWidthScale_, b.height()},
                                       ui::TableViewStyle::Grouped);
    auto self = sharedAs<TeacherTeachGuideViewController>();
    // The controller owns the table, so the table refers back to it weakly.
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setTableFooterView(ui::View::create());
    view()->addSubview(tableView_);
}

// On tablets the web view takes the right 70%: in a view 1000 wide it starts at 300 and is 700
// wide. On phones it is created but not added to this view; it waits for a row to be chosen.
void TeacherTeachGuideViewController::createWebView() {
    if (webView_) webView_->removeFromSuperview();
    const gfx::Rect b = view()->bounds();
    const bool pad = DeviceTools::isPad();
    webView_ =
        web::WebView::create(pad ? gfx::Rect{b.width() * 0.3, 0, b.width() * 0.7, b.height()} : b);
    webView_->setDelegate(
        std::weak_ptr<web::WebViewDelegate>(sharedAs<TeacherTeachGuideViewController>()));
    if (pad) {
        view()->addSubview(webView_);
        // The line is placed from the table's frame, so the table must exist by now. It is added
        // again after the web view, which keeps it on top of the new one.
        if (separateLine_) separateLine_->removeFromSuperview();
        separateLine_ =
            ui::View::create({tableView_->frame().maxX(), 0, 1, tableView_->frame().height() + 44});
        separateLine_->setBackgroundColor(gfx::Color::fromRGB255(144, 144, 144));
        view()->addSubview(separateLine_);
    }
}

void TeacherTeachGuideViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    setEdgesForExtendedLayout(ui::RectEdges::None);
    // The table comes first because createWebView reads its frame on tablets. Coming back from an
    // article on a phone also passes here, so the web view that moved to the pushed page is
    // replaced by a fresh one.
    createTableView();
    createWebView();
    view()->setBackgroundColor(gfx::Color::white());
    std::weak_ptr<TeacherTeachGuideViewController> weak =
        sharedAs<TeacherTeachGuideViewController>();
    navigationItem()->setLeftBarButtonItem(
        PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
            std::nullopt, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->backToHome();
            }));
}

// A section out of range, one that is not a dictionary or one without an article list gives an
// empty value, so callers find no rows and need no check of their own.
base::Value TeacherTeachGuideViewController::getArrayBySection(std::size_t section) const {
    if (section >= dataArray_.size() || !dataArray_[section].isDictionary()) return {};
    const base::Value list = dataArray_[section].get("articleContentList");
    return list.isArray() ? list : base::Value();
}

// No title means that the row does not exist or is not a dictionary; the callers then use empty
// text.
std::optional<std::string> TeacherTeachGuideViewController::getTitleByIndex_section(
    std::size_t row, std::size_t section) const {
    const base::Value list = getArrayBySection(section);
    if (row >= list.count() || !list[row].isDictionary()) return std::nullopt;
    return list[row].get("title").stringValue();
}

std::size_t TeacherTeachGuideViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                             std::size_t section) {
    return getArrayBySection(section).count();
}

std::shared_ptr<ui::TableViewCell> TeacherTeachGuideViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& t, const ui::IndexPath& ip) {
    auto cell = t.dequeueReusableCellWithIdentifier("teacherTeachGuideCellId");
    if (!cell)
        cell =
            ui::TableViewCell::create(ui::TableViewCellStyle::Default, "teacherTeachGuideCellId");
    // A reused cell still carries its former title, so the label is set up in full each time. Zero
    // lines lets a long title wrap, as in the measuring label.
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setFont(gfx::Font::systemFont(teachGuideFontSize()));
    cell->textLabel()->setText(getTitleByIndex_section(ip.row, ip.section).value_or(""));
    return cell;
}

// Heights were measured when the reply arrived; a row without a measurement gets the same 44 that
// is the minimum there.
std::optional<double> TeacherTeachGuideViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& ip) {
    if (ip.section < heightArray_.size() && ip.row < heightArray_[ip.section].size())
        return heightArray_[ip.section][ip.row];
    return 44.0;
}

void TeacherTeachGuideViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& ip) {
    if (ip.section >= dataArray_.size()) return;
    // On tablets a new web view replaces the previous article before loading. On phones the one
    // from viewWillAppear is used.
    if (DeviceTools::isPad()) createWebView();
    webViewLoadGuideAtIndex_section(ip.row, ip.section);
}

// Starts loading first, then tablets are done, since their web view is already on screen. Phones
// move the same web view onto a new page and push it; this controller remains its delegate, so the
// loading indicator works there too.
void TeacherTeachGuideViewController::webViewLoadGuideAtIndex_section(std::size_t row,
                                                                      std::size_t section) {
    const base::Value list = getArrayBySection(section);
    if (row >= list.count()) return;
    webView_->loadRequest(list[row].get("url").stringValue());
    if (DeviceTools::isPad()) return;
    auto page = ui::ViewController::make<TeacherTeachGuideWebViewController>();
    page->setEdgesForExtendedLayout(ui::RectEdges::None);
    page->view()->setBackgroundColor(gfx::Color::white());
    // The view was sized for the guide, so it is fitted to the new page and set to follow later
    // changes of size.
    webView_->setFrame(page->view()->bounds());
    webView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                  ui::Autoresizing::FlexibleHeight);
    page->view()->addSubview(webView_);
    std::weak_ptr<TeacherTeachGuideViewController> weak =
        sharedAs<TeacherTeachGuideViewController>();
    page->navigationItem()->setLeftBarButtonItem(
        PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
            std::string("教学指南"), [weak](ui::Control&) {
                if (auto self = weak.lock()) self->backToSelf();
            }));
    if (auto nav = navigationController()) nav->pushViewController_animated(page, true);
}

// The bar is hidden before leaving, and the pop is not animated.
void TeacherTeachGuideViewController::backToHome() {
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true);
        nav->popViewControllerAnimated(false);
    }
}

void TeacherTeachGuideViewController::backToSelf() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Takes over the sections and measures each title. A reply that is not an array leaves the list as
// it was.
void TeacherTeachGuideViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (!reply.isArray()) return;
    dataArray_ = std::vector<base::Value>(reply.items().begin(), reply.items().end());
    heightArray_.clear();
    // Titles wrap at the table's width, or at the view's width if no table has been built yet.
    const double width = tableView_ ? tableView_->frame().width() : view()->bounds().width();
    auto measure = ui::Label::create({0, 0, width, 0});
    measure->setNumberOfLines(0);
    measure->setFont(gfx::Font::systemFont(17));
    for (std::size_t s = 0; s < dataArray_.size(); ++s) {
        std::vector<double> heights;
        const base::Value list = getArrayBySection(s);
        for (std::size_t r = 0; r < list.count(); ++r) {
            measure->setText(getTitleByIndex_section(r, s).value_or(""));
            // The height limit of 100000 leaves the text practically unbounded. 21 is added to the
            // text height and 44 is the minimum: text 20 high gives 41 and so 44, text 41 high
            // gives 62.
            heights.push_back(std::max(44.0, measure->sizeThatFits({width, 100000}).height + 21));
        }
        // A section without articles also adds its empty list, so section numbers match in both
        // arrays.
        heightArray_.push_back(std::move(heights));
    }
    // Reloading makes the table ask for counts and heights, so both arrays must be complete first.
    if (tableView_) tableView_->reloadData();
    // On tablets the first article is loaded and its row marked in two separate steps. If the
    // first section has no articles, the load returns without doing anything.
    if (DeviceTools::isPad() && !dataArray_.empty()) {
        webViewLoadGuideAtIndex_section(0, 0);
        if (tableView_)
            tableView_->selectRowAtIndexPath_animated_scrollPosition(
                ui::IndexPath{0, 0}, false, ui::TableViewScrollPosition::None);
    }
}

// Only a message is shown; sections from an earlier reply stay in place.
void TeacherTeachGuideViewController::handleRequestFail(net::HttpRequest&) {
    PLECommonTools::showMsgBox("请求失败，请检查您的网络连接");
}

void TeacherTeachGuideViewController::webViewDidStartLoad(web::WebView& webView) {
    auto view = webView.sharedAs<ui::View>();
    // Old indicators go first, so a page that reports several starts shows one and not a stack.
    ui::ProgressHUD::hideAllHUDsForView_animated(view, false);
    ui::ProgressHUD::showHUDAddedTo_animated(view, true);
}

void TeacherTeachGuideViewController::webViewDidFinishLoad(web::WebView& webView) {
    ui::ProgressHUD::hideAllHUDsForView_animated(webView.sharedAs<ui::View>(), true);
}

// Failure ends the indicator just as success does, without a message, so the page is not left
// looking busy.
void TeacherTeachGuideViewController::webView_didFailLoadWithError(web::WebView& webView,
                                                                   const std::string&) {
    ui::ProgressHUD::hideAllHUDsForView_animated(webView.sharedAs<ui::View>(), true);
}
