/*
 * Runs the statistics screen as a split view in a window of its own, for a class (type 0) or a
 * student (type 1). Opening registers the screen globally and shows its window; loading the view
 * builds the segmented control and the first report. Each choice in the control clears what lay
 * over the panes, then either changes the left list or covers both panes. The ranking is fetched
 * from the server, decoded on a worker and shown only if its request is still the current one.
 * Dismissing hands the window and the registration back to the screen below, or to the main
 * window.
 */
#include "src/stats/StudyStatisticsViewController.h"

#include "base/DispatchQueue.h"
#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/NavigationLoadingManager.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/classes/Student.h"
#include "src/net/ServerAnswer.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/stats/PersonalStatisticsView.h"
#include "src/stats/StatisticsCourseViewController.h"
#include "src/stats/StatisticsDateViewController.h"
#include "src/stats/StatisticsEmptyDetailViewController.h"
#include "src/stats/StatisticsRankView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/SegmentedControl.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using base::Value;

namespace {

// The left pane's stack. Its bar stays hidden: the lists carry their own header rows, and the
// screen's bar above holds the report choice.
std::shared_ptr<ui::NavigationController> masterNavigation(
    std::shared_ptr<ui::ViewController> root) {
    auto nav = ui::NavigationController::create(std::move(root));
    nav->setNavigationBarHidden(true);
    return nav;
}

}  // namespace

// Null when no screen is registered or the registered object is of another type, so callers have
// to check.
std::shared_ptr<StudyStatisticsViewController> StudyStatisticsViewController::current() {
    return std::dynamic_pointer_cast<StudyStatisticsViewController>(
        TeacherGlobal::sharedInstance().studySVC());
}

// Type, ids and student are set before presenting, because viewDidLoad reads the type to choose
// the titles and the first report. Any type other than 0 is treated as 1.
std::shared_ptr<StudyStatisticsViewController> StudyStatisticsViewController::open(
    int type, const std::string& classId, std::shared_ptr<Student> student, bool fromManageClass) {
    auto svc = create();
    svc->setFromManageClass(fromManageClass);
    // Has to come before the registration, which would make current() return the new screen. An
    // earlier screen counts only if it still has a window, so a dismissed one is not brought back.
    if (auto below = current(); below && below->window()) svc->below_ = below;
    TeacherGlobal::sharedInstance().setStudySVC(svc);
    if (type == 0) {
        svc->setType(0);
        svc->setClassId(classId);
    } else {
        svc->setType(1);
        // The student's own class id takes precedence over the one passed in, which serves only
        // when there is no student. It is read here because the next line moves the student away.
        svc->setClassId(student ? std::to_string(student->classId()) : classId);
        svc->setStudentInfo(std::move(student));
    }
    svc->presentAsModalViewController();
    return svc;
}

// The communicator has this controller as its delegate, so it is cleared before the controller
// goes.
StudyStatisticsViewController::~StudyStatisticsViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// While shown, the controller holds its navigation controller, which in turn holds this controller
// as its root. That ring keeps the screen alive without an outside owner, and
// dismissViewController breaks it. An existing window and navigation controller are used again.
void StudyStatisticsViewController::presentAsModalViewController() {
    if (!window_) {
        window_ = ui::Window::create(ui::Screen::mainScreen().bounds());
        window_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                     ui::Autoresizing::FlexibleHeight);
    }
    if (!rootNavigation_)
        rootNavigation_ =
            ui::NavigationController::create(sharedAs<StudyStatisticsViewController>());
    window_->setRootViewController(rootNavigation_);
    TeacherGlobal::sharedInstance().setCurrentWindow(window_);
    window_->makeKeyAndVisible();
}

void StudyStatisticsViewController::dismissViewController() {
    // The window goes with the last reference to it; the screen below it comes back.
    auto keep = sharedAs<StudyStatisticsViewController>();
    // The local reference taken above keeps this object alive to the end of the method, as letting
    // go of the window and the navigation controller may drop the last other one.
    if (window_) {
        window_->setHidden(true);
        window_->setRootViewController(nullptr);
    }
    window_.reset();
    rootNavigation_.reset();
    auto& global = TeacherGlobal::sharedInstance();
    // The registration is changed only if it still points here; if another screen has registered
    // since, its entry must stay.
    const bool wasCurrent = global.studySVC() == keep;
    // The screen below is held weakly, so it may be gone, or it may have been dismissed and have
    // no window. In both cases the main window is used instead.
    if (auto below = below_.lock(); below && below->window()) {
        // The screen this one was opened from comes back, with its own window.
        if (wasCurrent) global.setStudySVC(below);
        global.setCurrentWindow(below->window());
        below->window()->makeKeyAndVisible();
        return;
    }
    // The current window is set even when no main window is found, so that the global state
    // doesn't keep pointing at the window just closed.
    std::shared_ptr<ui::Window> main;
    if (auto d = ui::Application::sharedApplication().delegate()) main = d->window();
    global.setCurrentWindow(main);
    if (main) main->makeKeyAndVisible();
    if (wasCurrent) global.setStudySVC({});
}

// The order counts: the loading view, the control and the two panes must exist before the first
// report is chosen at the end, since the report handlers use them.
void StudyStatisticsViewController::viewDidLoad() {
    ui::SplitViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    // The button and the control belong to this screen and keep their handlers, so a strong
    // reference in those would keep the screen alive after it is dismissed.
    std::weak_ptr<StudyStatisticsViewController> weak = sharedAs<StudyStatisticsViewController>();

    auto back = PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
        backTitle(), gfx::Color::black(),
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 15),
        {0, 0, 80, 44}, ui::ButtonType::Custom, [weak](ui::Control&) {
            if (auto self = weak.lock()) self->backToManageClass();
        });
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(back));

    loadingManager_ = std::make_shared<NavigationLoadingManager>();
    loadingView_ = loadingManager_->createLodingView();
    loadingView_->setHidden(true);
    view()->addSubview(loadingView_);
    // The middle of the right pane: with a screen 1024 wide and a left pane of 320, (1024 + 320) /
    // 2 = 672.
    placeLoadingView((view()->bounds().width() + kMasterWidth) / 2);

    // The position of a title is the index the two selection handlers switch on, so a title can't
    // be moved or added without changing the matching cases.
    const std::vector<std::string> titles =
        type_ == 0 ? std::vector<std::string>{"推荐", "时间", "课程", "排行"}
                   : std::vector<std::string>{"成绩", "统计", "积分"};
    segControl_ = ui::SegmentedControl::createWithItems(titles);
    for (std::size_t i = 0; i < titles.size(); ++i) segControl_->setWidth_forSegmentAtIndex(100, i);
    gfx::TextAttributes normal;
    normal.font = gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 14);
    normal.foregroundColor = gfx::Color::black();
    gfx::TextAttributes selected = normal;
    selected.foregroundColor = gfx::Color::white();
    segControl_->setTitleTextAttributes_forState(normal, ui::ControlState::Normal);
    segControl_->setTitleTextAttributes_forState(selected, ui::ControlState::Selected);
    segControl_->setTintColor(gfx::Color::black());
    segControl_->sizeToFit();
    segControl_->addAction(
        [weak](ui::Control&) {
            auto self = weak.lock();
            if (!self) return;
            if (self->type_ == 0)
                self->classSegControlDidSelected();
            else
                self->studentSegControlDidSelected();
        },
        ui::ControlEvent::ValueChanged);
    navigationItem()->setTitleView(segControl_);

    // The panes before the first report: an empty list and a hint where to choose one.
    auto blank = ui::ViewController::create();
    blank->view()->setBackgroundColor(gfx::Color::white());
    auto emptyDetail = StatisticsEmptyDetailViewController::create(type_ != 0);
    setViewControllers({masterNavigation(blank), emptyDetail});

    // The handler is called directly, so the first report doesn't depend on the control sending an
    // event for an index set in code. The panes have to be in place by now, because the student
    // handler returns at once without a navigation controller on the left.
    segControl_->setSelectedSegmentIndex(0);
    if (type_ == 0)
        classSegControlDidSelected();
    else
        studentSegControlDidSelected();
}

void StudyStatisticsViewController::viewDidAppear(bool animated) {
    ui::SplitViewController::viewDidAppear(animated);
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::Default);
}

// Undoes what the screen changed: the status bar turns light again, and the main screen's
// navigation bar is hidden if there is one.
void StudyStatisticsViewController::viewWillDisappear(bool animated) {
    ui::SplitViewController::viewWillDisappear(animated);
    if (auto main = TeacherGlobal::sharedInstance().mainViewController())
        if (auto nav = main->navigationController()) nav->setNavigationBarHidden(true);
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

// Sets the centre, not the left edge; the height is always the middle of the view. Before the view
// is loaded there is nothing to place.
void StudyStatisticsViewController::placeLoadingView(double centreX) {
    if (!loadingView_) return;
    loadingView_->setCenter({centreX, view()->bounds().height() / 2});
}

// Half the indicator's own width is added because the placing works with centres: with the pane's
// middle at 672 and an indicator 100 wide, the centre is 722 and the left edge 672.
void StudyStatisticsViewController::startLoadingView() {
    if (!loadingView_) return;
    // Its left edge at the middle of the right pane, as the ranking's stands at the middle of the
    // screen.
    placeLoadingView((view()->bounds().width() + kMasterWidth) / 2 +
                     loadingView_->frame().width() / 2);
    loadingView_->setHidden(false);
    view()->bringSubviewToFront(loadingView_);
    loadingManager_->startLoadingAnimation();
}

void StudyStatisticsViewController::stopLoadingView() {
    if (!loadingView_) return;
    loadingManager_->stopLoadingAnimation();
    loadingView_->setHidden(true);
}

// The bar's lower edge rather than its height, so an offset above the bar counts too: a bar 44
// high at y 20 gives 64. Without a navigation controller, as before presenting or after
// dismissing, it is 0.
double StudyStatisticsViewController::topBarHeight() const {
    if (!rootNavigation_ || !rootNavigation_->navigationBar()) return 0;
    return rootNavigation_->navigationBar()->frame().maxY();
}

// Lets a list ask for the inset without knowing the screen; it is 0 when no statistics screen is
// registered.
double StudyStatisticsViewController::listTopInset() {
    auto svc = current();
    return svc ? svc->topBarHeight() : 0;
}

// The table is created without a size and gets its frame from placeListTable, so that the first
// layout and later ones follow the same rule.
std::shared_ptr<ui::TableView> StudyStatisticsViewController::addListTable(
    ui::View& view, const std::shared_ptr<ui::TableViewDataSource>& dataSource,
    const std::shared_ptr<ui::TableViewDelegate>& delegate) {
    view.setBackgroundColor(gfx::Color::white());
    auto table = ui::TableView::create({}, ui::TableViewStyle::Plain);
    placeListTable(*table, view);
    table->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    table->setBackgroundColor(gfx::Color::white());
    PLECommonTools::setExtraCellLineHidden(table);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    view.addSubview(table);
    return table;
}

// The table takes what is left below the bar: a view 768 high with an inset of 64 leaves 704, and
// a view lower than the inset gives a height of 0 rather than a negative one. Can be called on
// every layout, as an unchanged frame is not set again.
void StudyStatisticsViewController::placeListTable(ui::TableView& table, const ui::View& view) {
    const double top = listTopInset();
    const gfx::Rect frame{0, top, view.bounds().width(),
                          std::max(0.0, view.bounds().height() - top)};
    if (table.frame() != frame) table.setFrame(frame);
}

// False before viewDidLoad has made the manager.
bool StudyStatisticsViewController::isLoading() const {
    return loadingManager_ && loadingManager_->isAnimating();
}

// Replaces the right pane and keeps the left. The loading view is raised again because the new
// pane's view may have been put above it.
void StudyStatisticsViewController::showDetailViewController(
    std::shared_ptr<ui::ViewController> detail) {
    setViewControllers({masterViewController(), std::move(detail)});
    if (loadingView_) view()->bringSubviewToFront(loadingView_);
}

// The ranking cover is removed whatever is chosen, as it would hide the lists; choosing the
// ranking again therefore starts with a new cover and a new request.
void StudyStatisticsViewController::classSegControlDidSelected() {
    if (!masterViewController() && !detailViewController()) return;
    if (rankCover_) {
        rankCover_->removeFromSuperview();
        rankCover_.reset();
        rankView_.reset();
    }
    std::shared_ptr<ui::ViewController> list;
    switch (segControl_->selectedSegmentIndex()) {
        case 0:
        case 1: {
            auto dates = StatisticsDateViewController::create();
            // The first two segments share one list class and differ only in its type: 2 for the
            // first, 0 for the second.
            dates->setType(segControl_->selectedSegmentIndex() == 0 ? 2 : 0);
            dates->setClassId(classId_);
            list = dates;
            break;
        }
        case 2: {
            auto books = StatisticsBookListViewController::create();
            books->setClassId(classId_);
            list = books;
            break;
        }
        case 3:
            // Returns instead of leaving the switch, because the ranking lies over the panes and
            // there is no new list to put in the left one.
            showStudentsRank();
            return;
        default:
            return;
    }
    // The list gets a new navigation stack, so nothing pushed under the earlier segment remains;
    // the right pane keeps its content.
    setViewControllers({masterNavigation(list), detailViewController()});
    if (loadingView_) view()->bringSubviewToFront(loadingView_);
}

// Unlike the class handler, this one keeps the left navigation controller and exchanges its stack.
// Both overlays, the personal statistics and the ranking, are taken away first, so at most one of
// them is on screen.
void StudyStatisticsViewController::studentSegControlDidSelected() {
    auto master = std::dynamic_pointer_cast<ui::NavigationController>(masterViewController());
    if (!master) return;
    if (statisticsView_) {
        statisticsView_->removeFromSuperview();
        statisticsView_.reset();
    }
    if (rankCover_) {
        rankCover_->removeFromSuperview();
        rankCover_.reset();
        rankView_.reset();
    }
    switch (segControl_->selectedSegmentIndex()) {
        case 2:
            showStudentsRank();
            break;
        case 1:
            // Over both panes; the detail pane is left as it was below it.
            statisticsView_ = PersonalStatisticsView::create(view()->frame(), studentInfo_);
            view()->addSubview(statisticsView_);
            if (loadingView_) view()->bringSubviewToFront(loadingView_);
            break;
        case 0: {
            auto dates = StatisticsDateViewController::create();
            dates->setType(1);
            dates->setStudentInfo(studentInfo_);
            master->setViewControllers_animated({dates}, false);
            break;
        }
        default:
            break;
    }
}

// The white cover goes up before the request, so the panes are already hidden while the ranking
// loads. The selection handlers have removed an earlier cover by then.
void StudyStatisticsViewController::showStudentsRank() {
    rankCover_ = ui::View::create(view()->bounds());
    rankCover_->setBackgroundColor(gfx::Color::white());
    view()->addSubview(rankCover_);
    getStudentsRank();
}

// A new communicator for each request is what marks the request as current: the completion handler
// compares it with the one it started from. The old one is cleared first.
void StudyStatisticsViewController::getStudentsRank() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                                   sharedAs<StudyStatisticsViewController>()),
                                               nullptr);
    if (loadingView_) {
        // The ranking covers both panes, so the indicator is placed by the middle of the whole
        // view and not of the right pane.
        placeLoadingView(view()->bounds().width() / 2 + loadingView_->frame().width() / 2);
        loadingView_->setHidden(false);
        view()->bringSubviewToFront(loadingView_);
        loadingManager_->startLoadingAnimation();
    }
    std::string id = classId_;
    // When no class id was set, the student's class is ranked.
    if (id.empty() && studentInfo_) id = std::to_string(studentInfo_->classId());
    serverCommunicator_->getLeaderBoardInfoByClassId(id);
}

void StudyStatisticsViewController::handleRequestCompletion(net::HttpRequest& request) {
    // A big class's ranking takes longer to decode than a frame lasts: it is decoded on a worker
    // and shown if its request is still the current one (a new one replaces the communicator).
    // The loading indicator stays until then.
    const auto& data = request.responseData();
    // Copies the bytes, because the worker runs after this call has returned and can't count on
    // the request still being there.
    std::string body(reinterpret_cast<const char*>(data.data()), data.size());
    std::weak_ptr<StudyStatisticsViewController> weak = sharedAs<StudyStatisticsViewController>();
    // Held weakly, so waiting for the worker keeps neither the screen nor a replaced communicator
    // alive.
    std::weak_ptr<TeacherServerCommunicator> asked = serverCommunicator_;
    base::DispatchQueue::global().async([weak, asked, body = std::move(body)]() mutable {
        Value reply = ServerAnswer::parseObject(body);
        // Frees the raw text on the worker, before the decoded reply waits for the main queue.
        body = std::string();
        base::DispatchQueue::main().async([weak, asked, reply = std::move(reply)] {
            const auto self = weak.lock();
            const auto communicator = asked.lock();
            // Drops the reply if the screen is gone or a newer request has taken over. The
            // indicator is left running in that case, since it now belongs to the newer request.
            if (!self || !communicator || self->serverCommunicator_ != communicator) return;
            self->stopLoadingView();
            // A reply without a "list" array ends the loading and leaves the cover blank.
            if (reply.isDictionary() && reply.get("list").isArray())
                self->handleGetStudentsRankSuccessed(reply.get("list"));
        });
    });
}

// Only the indicator goes; the cover stays, blank, until another segment is chosen.
void StudyStatisticsViewController::handleRequestFail(net::HttpRequest&) {
    stopLoadingView();
}

// There is no cover when another segment was chosen while the ranking was loading; the list is
// then dropped instead of being laid over that report.
void StudyStatisticsViewController::handleGetStudentsRankSuccessed(const Value& list) {
    if (!rankCover_) return;
    const gfx::Rect bounds = view()->bounds();
    rankView_ = StatisticsRankView::create({0, 44, bounds.width(), bounds.height() - 44});
    // Type, class id and student must be set before the build call below, which reads the type at
    // once to decide between podium and scrolling.
    rankView_->setType(type_);
    rankView_->setClassId(classId_);
    if (type_ == 1) rankView_->setStudent(studentInfo_);
    // With a view 768 high the ranking is 768 - 44 = 724 high. The class table starts at 280,
    // below the podium, and ends at 280 + 444 = 724; the student table has no podium to clear and
    // gets 724 - 60 = 664.
    const gfx::Rect tableFrame = type_ == 0
                                     ? gfx::Rect{166, 280, 685, 444}
                                     : gfx::Rect{166, 60, 685, rankView_->frame().height() - 60};
    rankView_->createRankViewWithDataArray_tableFrame(list, tableFrame);
    rankCover_->addSubview(rankView_);
}

void StudyStatisticsViewController::backToManageClass() {
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    dismissViewController();
}
