/*
 * Turns a broadcast lesson choice into a presented course screen. A choice arrives as a
 * notification, its ids are checked and stored here and in TeacherGlobal, and the course then
 * comes from the cache or from the fetch helper, whose replies return through the dealWith
 * methods. Both routes meet in initTestViewByCachedData, which reads the cache again instead of
 * taking a document as argument. The sub-path in TeacherGlobal and courseId_ together address the
 * cached course, so both must be set before anything is opened, discarded or stamped. In the
 * normal mode the view also holds one of two panels, picked by the segmented control, and the
 * bookshelf panel decides whether the book counts as the teacher's own.
 */
#include "src/library/CourseChooseViewController.h"
#include "src/exam/data/TeacherExamManager.h"

#include "base/RunLoop.h"
#include "base/Strings.h"
#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/classes/ClassInfoManager.h"
#include "src/library/AutonomySelectView.h"
#include "src/library/BookShelfHelper.h"
#include "src/library/CourseInfoNetOperationHelper.h"
#include "src/library/CourseScreen.h"
#include "src/library/IntelligentRecommendView.h"
#include "src/net/MessageTextProvider.h"
#include "src/net/NetworkTools.h"
#include "src/net/StudyResourceChecker.h"
#include "src/storage/Book.h"
#include "src/storage/StorageIds.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherNewInfoChecker.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/SegmentedControl.h"
#include "ui/View.h"
#include "ui/ViewControllerTransitioningDelegate.h"

namespace {

// The cached course document of the current choice; nil when there is none.
base::Value courseChooseCachedCourse(const std::string& courseId) {
    // The sub-path is shared state, so the same lesson id addresses another document once
    // TeacherGlobal's sub-path changes.
    const auto& subPath = TeacherGlobal::sharedInstance().subPathOfCacheCourse();
    if (!subPath || courseId.empty()) return {};
    return TeacherCourseInfoCacheManager::sharedInstance()->getCachedCourseInfoBySubPath_courseId(
        *subPath, courseId);
}

// Collects the resource ids cached for a lesson. An empty result means either that nothing is
// listed or that there was no sub-path or id to look up.
std::vector<std::string> courseChooseCachedResources(const std::string& courseId) {
    std::vector<std::string> ids;
    const auto& subPath = TeacherGlobal::sharedInstance().subPathOfCacheCourse();
    if (!subPath || courseId.empty()) return ids;
    const base::Value list =
        TeacherCourseInfoCacheManager::sharedInstance()
            ->getCachedCourseResourceInfoBySubPath_courseId(*subPath, courseId);
    // Entries that are not strings are skipped, so a list of "a", 5, "b" gives "a" and "b".
    for (const auto& item : list.items())
        if (item.isString()) ids.push_back(item.string());
    return ids;
}

}  // namespace

std::shared_ptr<CourseChooseViewController> CourseChooseViewController::create() {
    return ui::ViewController::make<CourseChooseViewController>();
}

// The flag has to be set before the view loads: viewDidLoad reads it to choose between the bare
// listener and the full screen with switch and panels.
std::shared_ptr<CourseChooseViewController> CourseChooseViewController::initWithInvisibleMode() {
    auto vc = ui::ViewController::make<CourseChooseViewController>();
    vc->isInvisible_ = true;
    return vc;
}

// Observers are registered under this object's address, so they must be gone before the address
// becomes invalid. The helper is null when the view never loaded.
CourseChooseViewController::~CourseChooseViewController() {
    stopObserving();
    if (netOperationManager_) netOperationManager_->clear();
}

// Creates the helpers and registers the observers, so a choice can only be handled once the view
// has loaded. The order matters: the helpers come before the observers that use them, and the
// class callbacks are set before checkClassInfo starts a request.
void CourseChooseViewController::viewDidLoad() {
    std::weak_ptr<CourseChooseViewController> weakSelf = sharedAs<CourseChooseViewController>();
    view()->setBackgroundColor(gfx::Color::white());
    if (auto nav = navigationController()) nav->navigationBar()->setTranslucent(false);
    navigationItem()->setLeftBarButtonItem(
        PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
            std::nullopt, [weakSelf](ui::Control&) {
                // The button is held by this controller's own navigation item; a strong capture
                // would make a cycle that keeps the screen alive.
                if (auto self = weakSelf.lock()) self->popSelf();
            }));

    netOperationManager_ = CourseInfoNetOperationHelper::create();
    netOperationManager_->setMainVC(weakSelf);
    classInfoManager_ = std::make_shared<ClassInfoManager>();
    classInfoManager_->setLoadingViewContainer(view());

    // Invisible mode stops here, so segmentedControl_ and autonomySelectView_ stay null. As a
    // result isCurrentBookOwner answers false throughout this mode.
    if (isInvisible_) {
        base::NotificationCenter::defaultCenter().addObserver(
            sharedAs<CourseChooseViewController>(), kCategoryIsSelected,
            &CourseChooseViewController::handleCategoryIsSelected);
        return;
    }

    // The two-segment switch takes the title's place (the recommendation face shows the catalog
    // name large); the screen keeps its white back button and opens on the bookshelf.
    initNavigationBar();
    // Must follow initNavigationBar, which selects segment 0, and precede the segmentChanged call
    // below, which builds the panel from this index.
    segmentedControl_->setSelectedSegmentIndex(kAutonomySegment);
    // The catalog's bar is dark: the switch is drawn in white to be seen on it, the chosen
    // segment's title in the bar's grey.
    segmentedControl_->setTintColor(gfx::Color::white());
    gfx::TextAttributes chosen;
    chosen.foregroundColor = gfx::Color::fromRGB255(50, 50, 50);
    segmentedControl_->setTitleTextAttributes_forState(chosen, ui::ControlState::Selected);
    // Set a second time because initNavigationBar has just put its home button in this place.
    navigationItem()->setLeftBarButtonItem(
        PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
            std::nullopt, [weakSelf](ui::Control&) {
                if (auto self = weakSelf.lock()) self->popSelf();
            }));
    // Success and failure share this callback, so a failed class request still leaves the user
    // with a panel. It is weak because classInfoManager_ belongs to this object and stores it.
    auto rebuildPanel = [weakSelf] {
        if (auto self = weakSelf.lock()) self->segmentChanged();
    };
    classInfoManager_->setGetInfoSucceed(rebuildPanel);
    classInfoManager_->setGetInfoFailed(rebuildPanel);
    // With a cached class list the panel is built at once; without one it waits until the request
    // reports through rebuildPanel.
    if (checkClassInfo()) segmentChanged();
    observeNotifications();
}

void CourseChooseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The host screen stays visible under an invisible course choice.
    if (isInvisible_) view()->setBackgroundColor(gfx::Color::clear());
}

// Only a tablet running the teacher version is held to landscape; a phone, or a tablet with the
// student version, gets both portrait directions.
ui::InterfaceOrientationMask CourseChooseViewController::supportedInterfaceOrientations() const {
    if (DeviceTools::isPad() && !PLECommonTools::isStudentVersion())
        return ui::OrientationMask::Landscape;
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

// The lambdas hold the screen weakly, so registering them does not prolong its life, and a
// notification delivered after its end does nothing.
void CourseChooseViewController::observeNotifications() {
    auto self = sharedAs<CourseChooseViewController>();
    std::weak_ptr<CourseChooseViewController> weakSelf = self;
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(self.get(), kMsgNeedShowExamPanel, [weakSelf](const base::Notification&) {
        if (auto s = weakSelf.lock()) s->createExam();
    });
    center.addObserver(self.get(), kUpdateCourseParameter, [weakSelf](const base::Notification& n) {
        if (auto s = weakSelf.lock()) s->updateCourseParameter(n.userInfo);
    });
    center.addObserver(self, kCategoryIsSelected,
                       &CourseChooseViewController::handleCategoryIsSelected);
}

void CourseChooseViewController::stopObserving() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- A lesson is chosen
// ----------------------------------------------------------------------------------------

bool CourseChooseViewController::updateCourseParameter(const base::Value& userInfo) {
    // Every check comes before the first write, so a dropped choice leaves the previous lesson,
    // sub-path and recommend flag as they were. The id may arrive as a string or a number and is
    // used in its text form.
    if (!userInfo.isDictionary()) return false;
    const base::Value subPath = userInfo.get(kSubPathKey);
    const base::Value lesson = userInfo.get(kIdKey);
    const std::string lessonId = lesson.isString() || lesson.isNumber() ? lesson.stringValue() : "";
    // Both become parts of cache paths: a choice naming anything but safe segments is dropped.
    if (lessonId.empty() || !StorageIds::isSafeSegment(lessonId)) return false;
    // A missing sub-path is allowed and keeps the one already in TeacherGlobal; one that is
    // present but not a string drops the choice.
    if (!subPath.isNil() && !(subPath.isString() && StorageIds::isSafeSubPath(subPath.string())))
        return false;

    auto& global = TeacherGlobal::sharedInstance();
    if (subPath.isString()) global.setSubPathOfCacheCourse(subPath.string());
    // Compared before courseId_ is overwritten. Naming the same lesson again keeps its fetched
    // document, which a pending exam reply may still need for the merge.
    if (lessonId != courseId_) {
        // A document fetched for another lesson must never be merged into this one.
        categoryTestInfo_ = {};
        courseDataMissing_ = false;
    }
    courseId_ = lessonId;
    global.setCurrentCategoryId(lessonId);
    // Without the key, or with the teacher's own book, the earlier flag stays in force instead of
    // being reset.
    if (userInfo.has(kCanRecommendKey) && !isCurrentBookOwner())
        global.setCanRecommend(userInfo.get(kCanRecommendKey).boolValue());
    return true;
}

void CourseChooseViewController::handleCategoryIsSelected(const base::Notification& notification) {
    // Keeps the object alive to the end of the handler, because closing the list or leaving the
    // parent may release other references to it.
    auto keep = sharedAs<CourseChooseViewController>();
    if (!updateCourseParameter(notification.userInfo)) return;
    // Every choice starts from what the server or the cache says about this lesson now.
    categoryTestInfo_ = {};
    courseDataMissing_ = false;
    needUpdate_ = notification.userInfo.get(kNeedUpdateKey).boolValue();
    // The stamp is only remembered here. It reaches the store through saveCategoryLastModified, so
    // choosing a lesson does not by itself mark its course as complete.
    lastModified_ = notification.userInfo.get(kLastModifiedKey).doubleValue();

    // The lesson list closes: on phones it was pushed above this screen, on tablets it is the
    // self-choice panel's popover.
    if (DeviceTools::isPhone()) {
        // The check on the top controller matters: if no list lies above, an unconditional pop
        // would remove this screen itself.
        auto nav = navigationController();
        if (nav && !nav->viewControllers().empty() && nav->viewControllers().back().get() != this)
            nav->popViewControllerAnimated(false);
    } else if (autonomySelectView_) {
        autonomySelectView_->dismissTestPopover();
    }

    // Tested before the resource check, so being offline never starts a fetch, even when listed
    // resources are missing.
    if (!NetworkTools::isNetConnected()) return openWhenOffline(needUpdate_);
    if (needUpdate_ ||
        StudyResourceChecker::hasUndownloadedResource(courseChooseCachedResources(courseId_))) {
        // Nothing is opened at this point; the opening follows when the replies come back through
        // dealWithReturnRequestExamInfo.
        netOperationManager_->getCourseInfo();
        return;
    }
    // Read before the opening, which may delete a damaged document. If the document is damaged,
    // the teacher's own lesson can still open, but no exam check follows.
    const bool cached =
        PLECourseInfoCacheManager::isCourseDocument(courseChooseCachedCourse(courseId_));
    // A damaged document is reported and removed with the stamp by the opening.
    initTestViewByCachedData();
    // The exam part of a course that opened may have changed since it was cached.
    if (cached) netOperationManager_->hasNewInfoChecker()->checkExamInfo();
}

void CourseChooseViewController::openWhenOffline(bool needUpdate) {
    // Without a needed update the opening itself decides between the course and the not-found
    // message. With one, a readable cached course opens after a notice that it is outdated, and
    // otherwise only the not-found message appears.
    if (!needUpdate) return initTestViewByCachedData();
    if (PLECourseInfoCacheManager::isCourseDocument(courseChooseCachedCourse(courseId_))) {
        PLECommonTools::showMsgBox(
            MessageTextProvider::sharedInstance().getCourseInfoNeedUpdateFoundMessage());
        initTestViewByCachedData();
    } else {
        PLECommonTools::showMsgBox(
            MessageTextProvider::sharedInstance().getCacheCourseInfoNotFoundMessage());
    }
}

void CourseChooseViewController::discardCachedCourse() {
    const auto& subPath = TeacherGlobal::sharedInstance().subPathOfCacheCourse();
    if (!subPath || courseId_.empty()) return;
    // A document that cannot be read (cut, garbage, empty, no course at its root) would stay
    // unreadable: it goes with the lesson's stamp, so the lesson counts as not downloaded.
    if (!TeacherCourseInfoCacheManager::sharedInstance()->removeCachedCourseInfoBySubPath_courseId(
            *subPath, courseId_))
        return;
    // Reached only after a removal succeeded, so a lesson that had no document to remove keeps its
    // stamp.
    if (auto store = TeacherStorageWrapper::sharedInstance())
        store->saveCategoryLastModified_withCategoryId(0, courseId_);
}

// Writes the stamp that came with the choice, not the device's clock. Call it only while courseId_
// and lastModified_ still belong to the same choice.
void CourseChooseViewController::saveCategoryLastModified() {
    if (courseId_.empty()) return;
    if (auto store = TeacherStorageWrapper::sharedInstance())
        store->saveCategoryLastModified_withCategoryId(lastModified_, courseId_);
}

// --- Replies of the fetch chain
// --------------------------------------------------------------------------------

void CourseChooseViewController::dealWithReturnRequestCourse(const base::Value& course) {
    // The document is kept twice: in memory as the base for a later exam merge, and in the cache,
    // which is where the opening looks for it. Without a sub-path only the copy in memory exists.
    categoryTestInfo_ = course;
    courseDataMissing_ = false;
    if (const auto& subPath = TeacherGlobal::sharedInstance().subPathOfCacheCourse())
        TeacherCourseInfoCacheManager::sharedInstance()->cacheCourseInfo_subPath_courseId(
            course, *subPath, courseId_);
    // These calls reach a course screen left from an earlier opening; on the first opening there
    // is none and they do nothing.
    initPageTypes(course);
    if (pageContainerVC_) pageContainerVC_->stopPlayers();
}

void CourseChooseViewController::dealWithReturnRequestExamInfo(const base::Value& examInfo) {
    // An empty or non-array reply skips the merge, and the course opens as it is cached.
    if (examInfo.isArray() && !examInfo.empty()) {
        // The document the exam joins: this choice's fetched one; none after a 404 (the exam
        // alone is the course); else the cached course, whose pages must survive the merge.
        base::Value document;
        // For example, after a 404 categoryTestInfo_ is nil and courseDataMissing_ is true, so the
        // document stays nil. If only the exam was requested, both are unset and the cached course
        // is used.
        if (!categoryTestInfo_.isNil()) {
            document = categoryTestInfo_;
        } else if (!courseDataMissing_) {
            document = courseChooseCachedCourse(courseId_);
        }
        TeacherExamManager::sharedInstance().refactorExamData_cachedInfo_categoryId(
            examInfo, document, courseId_);
    }
    initTestViewByCachedData();
    // Runs whatever the opening did, so the view takes touches again even when only a message box
    // was shown.
    view()->setUserInteractionEnabled(true);
}

void CourseChooseViewController::initPageTypes(const base::Value& course) {
    if (pageContainerVC_) pageContainerVC_->initPageTypes(course);
}

// --- Opening the course screen
// ---------------------------------------------------------------------------------

void CourseChooseViewController::initTestViewByCachedData() {
    // In invisible mode the steps started here end with this screen leaving its parent, which may
    // drop its last outside reference.
    auto keep = sharedAs<CourseChooseViewController>();
    if (!PLECourseInfoCacheManager::isCourseDocument(courseChooseCachedCourse(courseId_))) {
        // The unreadable document goes before ownership is considered, so the teacher's own lesson
        // opens without it too.
        discardCachedCourse();
        // A lesson of the teacher's own book without course data still opens, on its after-class
        // test, where the teacher makes its exam; the course screen decides that.
        if (!isCurrentBookOwner() || !NetworkTools::isNetConnected()) {
            // Reached for a book that is not the teacher's own, and for the teacher's own book
            // when offline. In invisible mode a lesson without a document always ends here, since
            // no panel can report ownership.
            PLECommonTools::showMsgBox(
                MessageTextProvider::sharedInstance().getCacheCourseInfoNotFoundMessage());
            return;
        }
    }
    std::weak_ptr<CourseChooseViewController> weakSelf = keep;
    showPageContainer([weakSelf] {
        if (auto self = weakSelf.lock()) self->actionAfterShowPageContainer();
    });
}

void CourseChooseViewController::showPageContainer(std::function<void()> completion) {
    auto keep = sharedAs<CourseChooseViewController>();
    // Taken now because present replaces pageContainerVC_, after which the earlier screen could
    // not be found for dismissal.
    std::shared_ptr<ui::ViewController> previous =
        pageContainerVC_ ? pageContainerVC_->viewController() : nullptr;
    // May run later, as the completion of a dismissal, hence the weak reference: if this screen is
    // gone by then, nothing is presented.
    auto present = [weakSelf = std::weak_ptr<CourseChooseViewController>(keep),
                    completion = std::move(completion)] {
        auto self = weakSelf.lock();
        if (!self) return;
        auto* navigator = ScreenNavigator::current();
        // Assigned before the null check, so without a navigator the member is cleared and does
        // not go on pointing at the earlier screen.
        self->pageContainerVC_ = navigator ? navigator->makeCourseScreen() : nullptr;
        auto screen = self->pageContainerVC_;
        if (!screen) return;
        screen->setCourseId(self->courseId_);
        screen->setFromHistory(TeacherGlobal::sharedInstance().courseSource() == 1);
        // Invisible mode has no bookshelf panel to ask, so the course screen gets no lesson list
        // and is told the book is not the teacher's own.
        if (self->isInvisible_) {
            screen->setIsCurrentBookOwner(false);
        } else {
            screen->setIsCurrentBookOwner(self->isCurrentBookOwner());
            screen->setBookCategoryArray(self->createCategoryInfo());
        }
        auto controller = screen->viewController();
        if (!controller) return;
        // The navigation controller is what gets presented, not the course screen inside it. Code
        // that dismisses the course therefore looks for the navigation controller first.
        auto nav = ui::NavigationController::create(controller);
        nav->setNavigationBarHidden(true);
        // The cast finds out whether the course screen brings its own transitions. Only then, and
        // only on a tablet, is the custom style used; otherwise the default presentation stays.
        auto transitions =
            std::dynamic_pointer_cast<ui::ViewControllerTransitioningDelegate>(controller);
        if (DeviceTools::isPad() && transitions) {
            nav->setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
            nav->setTransitioningDelegate(transitions);
        }
        // The main controller is preferred because an invisible screen removes itself right after
        // the presentation; this screen presents only when there is no main controller.
        auto presenter = TeacherGlobal::sharedInstance().mainViewController();
        if (!presenter) presenter = self;
        presenter->presentViewController(nav, false, completion);
    };
    // The screen of the earlier opening goes first: one course screen at a time.
    if (previous && previous->presentingViewController()) {
        // A presenting controller means the earlier screen is still up. The new one is passed as
        // the completion of its dismissal, so the two presentations do not overlap.
        auto root = previous->navigationController();
        (root ? std::static_pointer_cast<ui::ViewController>(root) : previous)
            ->dismissViewControllerAnimated(false, present);
    } else {
        present();
    }
}

void CourseChooseViewController::actionAfterShowPageContainer() {
    auto keep = sharedAs<CourseChooseViewController>();
    // This is the course screen's own method, called once the presentation has finished, not the
    // method of the same name in this class.
    if (pageContainerVC_) pageContainerVC_->initTestViewByCachedData();
    if (!isInvisible_) return;
    // The usual order for removing a child controller: announce the move to no parent, take the
    // view out, then detach.
    willMoveToParentViewController(nullptr);
    view()->removeFromSuperview();
    removeFromParentViewController();
    // Without this, an invisible screen that something still holds would answer the next choice
    // and open a second course.
    stopObserving();
}

// --- The self-choice panel and beyond
// --------------------------------------------------------------------------

TeacherCategoryViewController::CategoryList CourseChooseViewController::createCategoryInfo() {
    if (!autonomySelectView_) return {};
    return autonomySelectView_->createCategoryInfo();
}

bool CourseChooseViewController::isCurrentBookOwner() const {
    return autonomySelectView_ && autonomySelectView_->isCurrentBookOwner();
}

void CourseChooseViewController::createExam() {
    std::weak_ptr<CourseChooseViewController> weakSelf = sharedAs<CourseChooseViewController>();
    // After the poster has finished: the course screen that asked is still on its way out.
    base::RunLoop::main().post([weakSelf] {
        // Both the screen and its course are looked up again, since either may have gone between
        // the post and this run.
        auto self = weakSelf.lock();
        if (!self || !self->pageContainerVC_) return;
        if (auto controller = self->pageContainerVC_->viewController()) {
            auto root = controller->navigationController();
            (root ? std::static_pointer_cast<ui::ViewController>(root) : controller)
                ->dismissViewControllerAnimated(false);
        }
        if (self->autonomySelectView_) {
            // The panel needs the lesson id before it creates the exam. Without a bookshelf panel,
            // as under the recommendation face, the course is dismissed and nothing else happens.
            self->autonomySelectView_->setCategoryId(self->courseId_);
            self->autonomySelectView_->createExam();
        }
    });
}

// Starts a request in both cases. The result tells the caller whether to build the panel now (a
// cached list exists) or to leave that to the class callbacks.
bool CourseChooseViewController::checkClassInfo() {
    const base::Value classes = TeacherCourseInfoPersistenceManager::getCachedClassList();
    if (classes.isArray() && !classes.empty()) {
        classInfoManager_->backgroundGetInfoFromServer();
        return true;
    }
    classInfoManager_->getInfoFromServer();
    return false;
}

void CourseChooseViewController::removeAutonomySelectView() {
    if (!autonomySelectView_) return;
    // The helper is reached through the panel, so it has to be cleared before the panel is
    // released. Afterwards isCurrentBookOwner is false and createCategoryInfo is empty until a new
    // panel exists.
    autonomySelectView_->bookShelfHelper()->clear();
    autonomySelectView_->removeFromSuperview();
    autonomySelectView_.reset();
}

void CourseChooseViewController::removeIntelligentRecommendView() {
    if (!intelligentView_) return;
    intelligentView_->removeFromSuperview();
    intelligentView_.reset();
}

void CourseChooseViewController::createAutonomySelectView() {
    if (isInvisible_) return;
    // Both faces are removed first, so at most one lies on the view, and a repeated call gives a
    // fresh panel instead of a second one on top.
    removeIntelligentRecommendView();
    removeAutonomySelectView();
    autonomySelectView_ = AutonomySelectView::createWithFrame(view()->bounds());
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(autonomySelectView_, view(), 0);
    auto helper = autonomySelectView_->bookShelfHelper();
    // The container is set first because the refresh button goes into this screen's navigation
    // bar; filling the shelf comes last.
    helper->setBookShelfContainerVC(sharedAs<ui::ViewController>());
    helper->createRefreshButton();
    helper->initBookShelf();
}

void CourseChooseViewController::createIntelligentRecommendView() {
    if (isInvisible_) return;
    removeAutonomySelectView();
    removeIntelligentRecommendView();
    intelligentView_ = IntelligentRecommendView::create(view()->bounds());
    // The catalog's id and name are read once, here. Changing them later has no effect on a face
    // already shown, and an unset name appears as empty text.
    intelligentView_->setCatalogId(catalogId_);
    intelligentView_->setTitleLableText(catalogName_.value_or(""));
    view()->addSubview(intelligentView_);
}

void CourseChooseViewController::initNavigationBar() {
    const bool pad = DeviceTools::isPad();
    // The titles must stay in this order: kRecommendSegment is 0 and kAutonomySegment is 1, and
    // segmentChanged relies on those positions.
    segmentedControl_ = ui::SegmentedControl::createWithItems({"智能推荐", "自主选课"});
    segmentedControl_->setFrame(gfx::Rect{0, 0, pad ? 200.0 : 180.0, pad ? 29.0 : 25.0});
    // Starting values: viewDidLoad afterwards replaces this tint, the selected index and the left
    // button.
    segmentedControl_->setTintColor(gfx::Color(50 / 255.0, 50 / 255.0, 50 / 255.0));
    segmentedControl_->setSelectedSegmentIndex(0);
    segmentedControl_->addTarget_action_forControlEvents(
        sharedAs<CourseChooseViewController>(), &CourseChooseViewController::segmentChanged,
        ui::ControlEvent::ValueChanged);
    navigationItem()->setTitleView(segmentedControl_);
    std::weak_ptr<CourseChooseViewController> weakSelf = sharedAs<CourseChooseViewController>();
    auto home = ui::Button::create(gfx::Rect{0, 0, 44, 44});
    home->setImage_forState(gfx::Image::imageNamed("black_home_iPhone"), ui::ControlState::Normal);
    home->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->goBack();
        },
        ui::ControlEvent::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(home));
}

void CourseChooseViewController::segmentChanged() {
    // Any index other than 0 leads to the bookshelf, including the case where no segment is
    // selected. The face is rebuilt on each call, even if it is already the one shown.
    if (segmentedControl_ && segmentedControl_->selectedSegmentIndex() == kRecommendSegment)
        createIntelligentRecommendView();
    else
        createAutonomySelectView();
}

void CourseChooseViewController::popSelf() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void CourseChooseViewController::goBack() {
    popSelf();
}
