/*
 * Shows courses in a table built by a course view creator, either from a list handed over
 * beforehand or from a fetch for one history date. Loading the view copies the handed list into
 * the shown records, and in history mode the reply is appended to them, sorted and pushed into the
 * table. A failed fetch puts up a reload view whose tap fetches again. The course screen's request
 * for the next course is answered through the creator's own index and records.
 */
#include "src/library/CourseListViewController.h"

#include "gfx/Color.h"
#include "net/HttpRequest.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/ReloadViewManager.h"
#include "src/library/CourseViewCreator.h"
#include "src/library/StudentCourseInfo.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "ui/TableView.h"

CourseListViewController::~CourseListViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

ui::InterfaceOrientationMask CourseListViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void CourseListViewController::setCourseList(const CourseList& list) {
    // Each course is copied, so later changes to the caller's objects do not reach this list; null
    // entries are dropped. The table takes its records in viewDidLoad, so the list has to be set
    // before that.
    courseList_.clear();
    for (const auto& c : list)
        if (c) courseList_.push_back(std::make_shared<StudentCourseInfo>(*c));
}

void CourseListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    view()->setBackgroundColor(gfx::Color::white());
    records_ = courseList_;
    auto self = sharedAs<CourseListViewController>();
    creator_ = CourseViewCreator::initWithContentVC(self);
    const gfx::Rect b = view()->bounds();
    // Rows can be edited only for a handed-over list, not for history.
    tableView_ = creator_->createCourseTabelViewWithFrame_data_canEdit(
        gfx::Rect{0, 0, b.width(), b.height() - 64}, records_, !isHistory_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    PLECommonTools::setExtraCellLineHidden(tableView_);
    view()->addSubview(tableView_);
    StudentGlobal::sharedInstance().setCouseListViewController(self);
    // Comes last because the completion handler needs creator_ to refresh the table.
    if (isHistory_) getCourseHistory();
}

void CourseListViewController::getCourseHistory() {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    // Both answer handlers act only on tag 0.
    serverCommunicator_->setTag(0);
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<CourseListViewController>()),
        view());
    serverCommunicator_->getCourseHistoryByDate(historyDate_);
}

void CourseListViewController::goToNextCourseShowInView(const std::shared_ptr<ui::View>& view) {
    if (!creator_) return;
    const std::size_t next = creator_->currentCourseIndex() + 1;
    // With three records and index 1, next is 2 and that course opens; with index 2, next is 3,
    // which is past the end, so the message shows.
    if (next < creator_->records().size())
        creator_->getCourseByIndex_showInView(next, view);
    else
        PLECommonTools::showMsgBox(kNoMoreCourse);
}

void CourseListViewController::handleUploadFailed() {
    if (!reloadView_) reloadView_ = std::make_shared<ReloadViewManager>();
    // The tap holds the screen weakly and does nothing once the screen is gone.
    std::weak_ptr<CourseListViewController> weak = sharedAs<CourseListViewController>();
    reloadView_->createReloadViewWithContainer_tapped(view(), [weak] {
        if (auto self = weak.lock()) self->getCourseHistory();
    });
}

void CourseListViewController::handleRequestCompletion(net::HttpRequest& request) {
    if (serverCommunicator_->tag() != 0) return;
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // A reply that is not a dictionary leaves the records and the table as they were.
    if (!reply.isDictionary()) return;
    for (const base::Value& record : reply.get("course_history").items()) {
        if (!record.isDictionary()) continue;
        if (auto c = RecommendCourseManager::getCourseInfoFrom_recommend(record, false))
            records_.push_back(c);
    }
    records_ = RecommendCourseManager::getSortedCourseArray(records_);
    creator_->reloadTableViewWithData(records_);
}

void CourseListViewController::handleRequestFail(net::HttpRequest&) {
    if (serverCommunicator_ && serverCommunicator_->tag() == 0 && isHistory_) handleUploadFailed();
}
