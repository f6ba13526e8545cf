/*
 * Drives the teacher's catalog screen on top of the shared catalog controller, which it supplies
 * with the teacher's cache, storage and communicator. Loading enters through getCatalogInfo: an
 * archived preference goes straight to loadCatalogData, otherwise a request tagged kTagPreference
 * is sent and its completion or failure handler decides between loading and the wizard. Answers
 * with another tag belong to the base class. Catalog ids, the current catalog and its quiz flag
 * are left in the shared course cache, while courseChooseVC_ holds the course choice opened from a
 * tile or, invisibly, from the history.
 */
#include "src/library/TeacherCatalogViewController.h"

#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/library/CatalogChooseModel.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/HistoryViewController.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"

namespace {

constexpr gfx::Color kCatalogGrey(50 / 255.0, 50 / 255.0, 50 / 255.0);

std::shared_ptr<ui::Button> catalogBarButton(const std::string& title, double width) {
    auto button = ui::Button::create(gfx::Rect{0, 0, width, 35});
    button->setTitle_forState(title, ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    return button;
}

}  // namespace

TeacherCatalogViewController::~TeacherCatalogViewController() {
    // The communicator was prepared with this controller as its delegate, so it is cleared before
    // the controller goes away. It is null if initVaribles has not run.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

std::shared_ptr<PLECourseInfoCacheManager> TeacherCatalogViewController::courseInfoCacheManager()
    const {
    return TeacherCourseInfoCacheManager::sharedInstance();
}

std::shared_ptr<StorageWrapperBase> TeacherCatalogViewController::storageWrapper() const {
    return TeacherStorageWrapper::sharedInstance();
}

// Makes a new instance per call, unlike the shared cache and storage above. The catalog requests
// thus stay apart from serverCommunicator_, which getPreferenceFromeServer clears and replaces.
std::shared_ptr<ServerCommunicator> TeacherCatalogViewController::createCatalogCommunicator()
    const {
    return std::make_shared<TeacherServerCommunicator>();
}

void TeacherCatalogViewController::initVaribles() {
    PLECatalogViewController::initVaribles();
    view()->setBackgroundColor(kCatalogGrey);
    // Without extended edges and with an opaque bar, the content starts below the navigation bar
    // instead of under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    if (auto nav = navigationController()) nav->navigationBar()->setTranslucent(false);
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(delegateSelf(), nullptr);
}

void TeacherCatalogViewController::viewDidLoad() {
    setTitle("课程");
    PLECatalogViewController::viewDidLoad();
    PLECommonTools::setDarkNavigationBar(sharedAs<ui::ViewController>());
    PLECommonTools::addWhiteTitle_inViewController("课程", sharedAs<ui::ViewController>());
    createNavigationItems();
}

void TeacherCatalogViewController::viewWillAppear(bool animated) {
    PLECatalogViewController::viewWillAppear(animated);
    createCatalogTiles();
    courseChooseVC_ = nullptr;
    PLECommonTools::showStatusBar();
}

void TeacherCatalogViewController::createNavigationItems() {
    // The buttons end up in this controller's own navigation item. A strong capture in their
    // actions would close a reference cycle and keep the screen alive.
    std::weak_ptr<TeacherCatalogViewController> weakSelf = sharedAs<TeacherCatalogViewController>();
    auto guide = catalogBarButton("教学指南", 60);
    guide->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->teachGuideBtnTouched();
        },
        ui::ControlEvent::TouchUpInside);
    auto history = catalogBarButton("历史", 40);
    history->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->showHistory();
        },
        ui::ControlEvent::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(guide));
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(history));
    if (auto nav = navigationController()) nav->navigationBar()->setBarTintColor(kCatalogGrey);
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

// The ids are emptied before they are refilled from courseModelsArray, so a catalog that has left
// the list does not linger in the cache. viewWillAppear calls this too, so the ids are renewed
// each time the screen comes back.
void TeacherCatalogViewController::createCatalogTiles() {
    PLECatalogViewController::createCatalogTiles();
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    cache->removeAllCatalogIds();
    for (const auto& model : courseModelsArray()) cache->addCatalogId(model->ID);
}

bool TeacherCatalogViewController::checkPreferenceFileExist() const {
    // Any value other than nil counts as archived; the content is not examined, so even an
    // incomplete record would stop the preference from being fetched.
    return !TeacherCourseInfoCacheManager::sharedInstance()->getPreferenceInfo().isNil();
}

void TeacherCatalogViewController::getCatalogInfo() {
    if (checkPreferenceFileExist()) {
        loadCatalogData();
    } else {
        // Nothing is loaded yet on this path: the catalog follows from handleRequestCompletion or
        // handleRequestFail once the request has ended.
        getPreferenceFromeServer();
    }
}

void TeacherCatalogViewController::getPreferenceFromeServer() {
    // An earlier communicator still has this controller as its delegate, so it is cleared before
    // the new one takes its place.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    // Must be set before the request is sent: both handlers compare the request's tag with this
    // value and would otherwise pass the answer to the base class.
    serverCommunicator_->setTag(kTagPreference);
    serverCommunicator_->prepare_loadingInView(delegateSelf(), view());
    serverCommunicator_->getPreferenceData();
}

// Sorts the answer by which of the three keys it has. With fit_grade and difficulties but no
// relation_material, neither branch applies: nothing is archived, the catalog loads, and
// checkPreferenceFileExist stays false.
void TeacherCatalogViewController::handlePreferenceAnswer(const base::Value& answer) {
    const bool grade = answer.has("fit_grade");
    const bool material = answer.has("relation_material");
    const bool levels = answer.has("difficulties");
    if (!grade && !material && !levels) {
        pushPreferenceSettingVC();
        return;
    }
    if (grade && material && levels) {
        // The values are stored unchanged but under the archive's own key names, so fit_grade
        // becomes selectedGradeStr. A change to either set of names has to be made here as well.
        TeacherCourseInfoCacheManager::sharedInstance()->cachedPreferenceInfo(
            base::Value::dictionary({{"selectedGradeStr", answer.get("fit_grade")},
                                     {"selectedMaterialStr", answer.get("relation_material")},
                                     {"selectedLevels", answer.get("difficulties")}}));
    }
    loadCatalogData();
}

void TeacherCatalogViewController::pushPreferenceSettingVC() {
    auto* navigator = ScreenNavigator::current();
    auto wizard = navigator ? navigator->makePreferenceWizard() : nullptr;
    auto nav = navigationController();
    if (!wizard || !nav) {
        // Without a wizard to ask the teacher, the catalog must not wait for a preference.
        loadCatalogData();
        return;
    }
    // Has to precede the push, because the navigation controller looks at this flag when the
    // screen is pushed. The course choice and the history follow the same order.
    wizard->setHidesBottomBarWhenPushed(true);
    nav->pushViewController_animated(wizard, true);
}

void TeacherCatalogViewController::handleRequestCompletion(net::HttpRequest& request) {
    if (request.tag() != kTagPreference) {
        PLECatalogViewController::handleRequestCompletion(request);
        return;
    }
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // A reply that is not a dictionary is replaced by an empty one. It then has none of the three
    // keys and leads to the wizard, just like an empty answer.
    handlePreferenceAnswer(reply.isDictionary() ? reply : base::Value::dictionary());
}

void TeacherCatalogViewController::handleRequestFail(net::HttpRequest& request) {
    if (request.tag() != kTagPreference) {
        PLECatalogViewController::handleRequestFail(request);
        return;
    }
    // Without an answer the catalog still loads; the preference is asked for next time.
    loadCatalogData();
}

void TeacherCatalogViewController::didGetAllCatalogs(const base::Value& catalogs) {
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    // The folder call takes no list of its own, so the catalogs are cached first. The base class
    // continues last, when both the cached info and the folders are in place.
    cache->cachedCatalogInfo(catalogs);
    cache->createCatalogCacheFolders();
    PLECatalogViewController::didGetAllCatalogs(catalogs);
}

void TeacherCatalogViewController::handleDidGetUnUpdatedCatalogInfo() {
    // There is no new list to store here, so the cached info stays as it is and only the folder
    // step is repeated.
    TeacherCourseInfoCacheManager::sharedInstance()->createCatalogCacheFolders();
}

void TeacherCatalogViewController::showCourseByCatalog(
    const std::shared_ptr<CatalogChooseModel>& model) {
    auto nav = navigationController();
    if (!nav) return;
    // A second tap while the course choice is being pushed opens nothing more.
    if (std::dynamic_pointer_cast<CourseChooseViewController>(nav->topViewController())) return;
    courseChooseVC_ = CourseChooseViewController::create();
    courseChooseVC_->setCatalogId(model->ID);
    courseChooseVC_->setCatalogName(model->name);
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    // The shared cache is set before the push, so the pushed screen already finds the chosen
    // catalog and its quiz flag there.
    cache->setCurrentCatalogId(model->integerId());
    cache->setHasQuiz(model->hasQuiz);
    courseChooseVC_->setHidesBottomBarWhenPushed(true);
    nav->pushViewController_animated(courseChooseVC_, true);
}

void TeacherCatalogViewController::showHistory() {
    courseChooseVC_ = nullptr;
    auto history = HistoryViewController::create();
    std::weak_ptr<TeacherCatalogViewController> weakSelf = sharedAs<TeacherCatalogViewController>();
    if (DeviceTools::isPad()) {
        history->setDidSelectOneHistory([weakSelf] {
            if (auto self = weakSelf.lock()) {
                // Selection is handled before the list is closed, so the invisible course choice
                // is in place first. The phone path below keeps the same order, but pops the
                // history because it was pushed there.
                self->handleSelectHistory();
                self->closeHistoryListViewController();
            }
        });
        auto wrapper = ui::NavigationController::create(history);
        wrapper->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
        auto popover = wrapper->popoverPresentationController();
        // A popover needs an anchor before it is presented; the history button set up in
        // createNavigationItems serves as one.
        popover->setBarButtonItem(navigationItem()->rightBarButtonItem());
        popover->setPermittedArrowDirections(ui::PopoverArrow::Any);
        presentViewController(wrapper, true);
        return;
    }
    history->setDidSelectOneHistory([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->handleSelectHistory();
            if (auto nav = self->navigationController()) nav->popViewControllerAnimated(false);
        }
    });
    history->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController_animated(history, true);
}

void TeacherCatalogViewController::handleSelectHistory() {
    // The invisible course choice must be listening before the history entry asks for its
    // course to be reopened.
    courseChooseVC_ = CourseChooseViewController::initWithInvisibleMode();
    addChildViewController(courseChooseVC_);
    courseChooseVC_->view()->setFrame(view()->bounds());
    view()->addSubview(courseChooseVC_->view());
    // Completes the containment: the child appears with this screen, and only its appearance
    // clears the white background it is loaded with.
    courseChooseVC_->didMoveToParentViewController(this);
}

void TeacherCatalogViewController::closeHistoryListViewController() {
    // Does nothing when no controller is presented, so teachGuideBtnTouched can call it without
    // knowing whether the history is open. On phones the history is pushed and is not closed by
    // this.
    if (presentedViewController()) dismissViewControllerAnimated(true);
}

void TeacherCatalogViewController::teachGuideBtnTouched() {
    closeHistoryListViewController();
    auto* navigator = ScreenNavigator::current();
    auto guide = navigator ? navigator->makeTeachGuide() : nullptr;
    if (!guide) return;
    // The guide goes onto the main screen's navigation controller when there is one, and onto this
    // screen's own otherwise. With neither, the tap has no further effect.
    auto main = TeacherGlobal::sharedInstance().mainViewController();
    std::shared_ptr<ui::NavigationController> nav = main ? main->navigationController() : nullptr;
    if (!nav) nav = navigationController();
    if (!nav) return;
    nav->setNavigationBarHidden(false);
    nav->pushViewController_animated(guide, false);
}
