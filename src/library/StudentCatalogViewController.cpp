/*
 * Adapts the shared catalog screen to the student by supplying the student's cache, storage and
 * communicator and by adding steps around the base class's own. Catalogs that arrive are cached
 * before the base handles them, and building the tiles refreshes the cached list of ids. A tapped
 * tile stores the chosen catalog and pushes its shelf. A global flag decides whether the learned
 * counts are requested again on appearing.
 */
#include "src/library/StudentCatalogViewController.h"

#include "src/Common/state/StudentGlobal.h"
#include "src/library/CatalogChooseModel.h"
#include "src/library/StudentBookShelfViewController.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/NavigationController.h"

std::shared_ptr<StudentCatalogViewController> StudentCatalogViewController::create() {
    auto screen = ui::ViewController::make<StudentCatalogViewController>();
    // Registered here and not in a constructor, since the observer needs a weak pointer to an
    // object that is already shared.
    screen->addObservers();
    return screen;
}

void StudentCatalogViewController::addObservers() {
    std::weak_ptr<StudentCatalogViewController> weakSelf = sharedAs<StudentCatalogViewController>();
    coverObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        kUpdateTileViewBackImage, [weakSelf](const base::Notification& note) {
            if (auto self = weakSelf.lock()) self->handleUpdateTileViewBackImage(note.userInfo);
        });
}

std::shared_ptr<PLECourseInfoCacheManager> StudentCatalogViewController::courseInfoCacheManager()
    const {
    return StudentCourseInfoCacheManager::sharedInstance();
}

std::shared_ptr<StorageWrapperBase> StudentCatalogViewController::storageWrapper() const {
    return StudentStorageWrapper::sharedInstance();
}

// Each call makes a new communicator, unlike the cache and the storage, which are shared
// instances.
std::shared_ptr<ServerCommunicator> StudentCatalogViewController::createCatalogCommunicator()
    const {
    return std::make_shared<StudentServerCommunicator>();
}

void StudentCatalogViewController::initVaribles() {
    PLECatalogViewController::initVaribles();
    // The tiles start below the bar, whose picture the home screen makes translucent.
    setEdgesForExtendedLayout(ui::RectEdges::None);
}

void StudentCatalogViewController::viewDidAppear(bool animated) {
    PLECatalogViewController::viewDidAppear(animated);
    // The flag is cleared when the counts arrive, not here, so a request that brings no counts is
    // repeated the next time the screen appears.
    if (StudentGlobal::sharedInstance().hasChangedCourseLearndCount()) getCatalogCourseCount();
}

void StudentCatalogViewController::createCatalogTiles() {
    PLECatalogViewController::createCatalogTiles();
    auto cache = StudentCourseInfoCacheManager::sharedInstance();
    // Emptied first so that building the tiles again leaves no ids of catalogs that are no longer
    // listed.
    cache->removeAllCatalogIds();
    for (const auto& model : courseModelsArray()) cache->addCatalogId(model->ID);
}

void StudentCatalogViewController::didGetAllCatalogs(const base::Value& catalogs) {
    auto cache = StudentCourseInfoCacheManager::sharedInstance();
    // The folder step takes no list of its own, so the catalogs are stored before it, and both are
    // done before the base goes on with them.
    cache->cachedCatalogInfo(catalogs);
    cache->createCatalogCacheFolders();
    PLECatalogViewController::didGetAllCatalogs(catalogs);
}

void StudentCatalogViewController::actionsAfterGetLearnedCount(const base::Value& counts) {
    StudentGlobal::sharedInstance().setHasChangedCourseLearndCount(false);
    PLECatalogViewController::actionsAfterGetLearnedCount(counts);
}

void StudentCatalogViewController::showCourseByCatalog(
    const std::shared_ptr<CatalogChooseModel>& model) {
    std::shared_ptr<ui::NavigationController> nav =
        StudentGlobal::sharedInstance().homeNavigationController();
    // Without a home stack the shelf goes on this screen's own stack; with neither, the tap does
    // nothing.
    if (!nav) nav = navigationController();
    if (!nav) return;
    auto shelf = StudentBookShelfViewController::create();
    shelf->setTitle(model->name);
    // A second tap while the shelf is being pushed opens nothing more.
    auto top = nav->topViewController();
    if (top && top->className() == shelf->className()) return;
    StudentGlobal::sharedInstance().setStudyType(0);
    // Set before the push, because the shelf starts building as soon as its view loads. A repeated
    // tap has returned above and leaves the study type and the catalog id as they were.
    StudentCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(model->integerId());
    nav->pushViewController_animated(shelf, true);
}

void StudentCatalogViewController::handleUpdateTileViewBackImage(const base::Value& userInfo) {
    if (!userInfo.isDictionary()) return;
    const base::Value id = userInfo.get("catalogId");
    const base::Value cover = userInfo.get("cover");
    // An incomplete message leaves the tiles alone. The id may have any type but nil, as it is
    // passed on as text, while the cover must already be a string.
    if (id.isNil() || !cover.isString()) return;
    updateCover_withCatalogId(cover.stringValue(), id.stringValue());
}
