/*
 * Feeds the catalog screen from two independent requests, the catalog list and the learned counts,
 * which share the delegate callbacks and are told apart by tag. A list answer becomes models,
 * which are laid out and turned into a fresh set of tiles; a count answer is cached and written
 * into the tiles already there. The ETag waits in pendingCatalogEtag_ between the headers and the
 * accepted body. The cache, store and catalog communicator come from the subclass, and a null one
 * makes the step that needs it do nothing.
 */
#include "src/library/PLECatalogViewController.h"

#include "net/HttpRequest.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/library/CatalogChooseModel.h"
#include "src/library/CatalogLayoutInfoParsor.h"
#include "src/library/CatalogTileView.h"
#include "src/net/ServerCommunicator.h"
#include "src/storage/PLECourseInfoCacheManager.h"
#include "src/storage/StorageWrapperBase.h"
#include "ui/ScrollView.h"

PLECatalogViewController::PLECatalogViewController() = default;

// Both communicators were given this screen as their delegate, so their environment is cleared
// before the screen is gone.
PLECatalogViewController::~PLECatalogViewController() {
    if (serverCommunicatorForCatalogInfo_) serverCommunicatorForCatalogInfo_->clearEnvironment();
    if (catalogCountServerCommunicator_) catalogCountServerCommunicator_->clearEnvironment();
}

std::shared_ptr<ServerCommunicatorDelegate> PLECatalogViewController::delegateSelf() {
    return std::static_pointer_cast<ServerCommunicatorDelegate>(
        sharedAs<PLECatalogViewController>());
}

// initVaribles has to run first: without the layout parser it makes, createCatalogTiles returns at
// once. getCatalogInfo comes before the tiles so that models an edition sets there are drawn in
// this same pass; network answers rebuild the tiles later.
void PLECatalogViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initVaribles();
    createRootCacheFolder();
    getCatalogInfo();
    getCatalogCourseCount();
    createCatalogTiles();
}

void PLECatalogViewController::initVaribles() {
    layoutParsor_ = std::make_unique<CatalogLayoutInfoParsor>();
    std::weak_ptr<PLECatalogViewController> weakSelf = sharedAs<PLECatalogViewController>();
    preferenceObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgPrefereceSetComplete, [weakSelf](const auto&) {
            if (auto self = weakSelf.lock()) self->prefereceSetComplete();
        });
}

void PLECatalogViewController::prefereceSetComplete() {
    // Asks with the overlay and therefore without an ETag, so the answer is the full list even if
    // the stored tag is still current.
    updateCourseDataWithHUD(true);
}

void PLECatalogViewController::createRootCacheFolder() {
    if (auto cache = courseInfoCacheManager()) cache->createRootCacheFolder();
}

base::Value PLECatalogViewController::getCachedCatalogInfo() {
    auto cache = courseInfoCacheManager();
    return cache ? cache->getCachedCatalogInfo() : base::Value();
}

std::optional<std::string> PLECatalogViewController::getCatalogEtag() {
    auto store = storageWrapper();
    if (!store) return std::nullopt;
    return store->getVersionTagByInfoId(std::string(kCatalogEtagInfoId));
}

void PLECatalogViewController::setCatalogEtag(const std::string& etag) {
    if (auto store = storageWrapper())
        store->setInfoVersionByInfoId_versionTag(std::string(kCatalogEtagInfoId), etag);
}

std::vector<std::shared_ptr<CatalogChooseModel>> PLECatalogViewController::modelsFrom(
    const base::Value& catalogs) const {
    std::vector<std::shared_ptr<CatalogChooseModel>> models;
    // The local pointer keeps the cache alive through the loop, since the models' factory receives
    // it as a raw pointer, null when the edition has no cache.
    auto cache = courseInfoCacheManager();
    for (const base::Value& dict : catalogs.items())
        models.push_back(CatalogChooseModel::courseModelWithDict(dict, cache.get()));
    return models;
}

// The archived models are just stored here; they become tiles when createCatalogTiles next runs,
// as it does in viewDidLoad after getCatalogInfo. An archive that is not an array, or is empty,
// counts as none.
void PLECatalogViewController::loadCatalogData() {
    const base::Value cached = getCachedCatalogInfo();
    if (cached.isArray() && !cached.empty()) {
        setCourseModelsArray(modelsFrom(cached));
        updateCourseDataWithHUD(false);
    } else {
        updateCourseDataWithHUD(true);
    }
}

void PLECatalogViewController::updateCourseDataWithHUD(bool withHUD) {
    const std::optional<std::string> etag = getCatalogEtag();
    if (!serverCommunicatorForCatalogInfo_)
        serverCommunicatorForCatalogInfo_ = createCatalogCommunicator();
    // With no communicator from the edition the counts are not asked for here either.
    if (!serverCommunicatorForCatalogInfo_) return;
    serverCommunicatorForCatalogInfo_->setTag(kTagCatalog);
    // Drops a tag left by an earlier answer, so it cannot be stored with the list this request
    // brings.
    pendingCatalogEtag_.reset();
    if (withHUD) {
        // The view passed here is also what handleRequestFail looks at later: a loading parent
        // means the user was waiting, null means a quiet refresh.
        serverCommunicatorForCatalogInfo_->prepare_loadingInView(delegateSelf(), view());
        serverCommunicatorForCatalogInfo_->getCourseCatalogByEtag(std::nullopt);
    } else {
        serverCommunicatorForCatalogInfo_->prepare_loadingInView(delegateSelf(), nullptr);
        serverCommunicatorForCatalogInfo_->getCourseCatalogByEtag(etag);
    }
    getCatalogCourseCount();
}

bool PLECatalogViewController::isLoading() const {
    return (serverCommunicatorForCatalogInfo_ && serverCommunicatorForCatalogInfo_->isRunning()) ||
           (catalogCountServerCommunicator_ && catalogCountServerCommunicator_->isRunning());
}

void PLECatalogViewController::getCatalogCourseCount() {
    if (!catalogCountServerCommunicator_)
        catalogCountServerCommunicator_ = std::make_shared<ServerCommunicator>();
    // One communicator serves all count requests. A second call soon after the first, for example
    // from viewDidLoad after getCatalogInfo has already refreshed, replaces the running request
    // instead of adding to it.
    catalogCountServerCommunicator_->cancelRequest();
    catalogCountServerCommunicator_->setTag(kTagLearnedCount);
    catalogCountServerCommunicator_->prepare_loadingInView(delegateSelf(), nullptr);
    catalogCountServerCommunicator_->getCatalogsCourseCount();
}

void PLECatalogViewController::handleReceivedResponseHeaders(net::HttpRequest& request) {
    // Only the catalog answer's ETag describes the catalog list, and it is kept only with the
    // list it came with (see handleRequestCompletion).
    if (request.tag() != kTagCatalog) return;
    pendingCatalogEtag_ = request.responseHeaders().get("Etag");
}

void PLECatalogViewController::handleRequestCompletion(net::HttpRequest& request) {
    if (request.tag() == kTagCatalog) {
        const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
        std::optional<std::string> etag = std::move(pendingCatalogEtag_);
        // Moving from an optional leaves it engaged with a moved-from string, so it takes the
        // reset to make it empty again.
        pendingCatalogEtag_.reset();
        if (!reply.isArray() || reply.empty()) return;
        // A refused body has returned above without touching the stored tag. The tag is written
        // after the list is taken over, so a later 304 refers to a list this screen has accepted.
        didGetAllCatalogs(reply);
        if (etag) setCatalogEtag(*etag);
    } else if (request.tag() == kTagLearnedCount) {
        const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
        if (reply.isArray()) actionsAfterGetLearnedCount(reply);
    }
}

void PLECatalogViewController::handleRequestFail(net::HttpRequest& request) {
    // A failed count request is silent: the tiles keep the counts they already show.
    if (request.tag() == kTagLearnedCount) return;
    if (request.tag() == kTagCatalog) pendingCatalogEtag_.reset();
    // A 304 is handled here as a failure though it means the list is unchanged, so it goes to the
    // edition's hook and never to the error message.
    if (request.responseStatus() == 304) {
        handleDidGetUnUpdatedCatalogInfo();
        return;
    }
    // Only a fetch the user waited for says it failed; a quiet refresh keeps the archive.
    if (serverCommunicatorForCatalogInfo_ && serverCommunicatorForCatalogInfo_->loadingParentView())
        AutoRemoveMessageView::show("未能连接到服务器");
}

void PLECatalogViewController::didGetAllCatalogs(const base::Value& catalogs) {
    setCourseModelsArray(modelsFrom(catalogs));
    createCatalogTiles();
}

// The first entry with the model's id wins: for id 7, entries 7→3 and 7→5 give 3. Without a match
// the model keeps its present count; it is not set to zero.
void PLECatalogViewController::getLearnedCountTileModel_countInfo(CatalogChooseModel& model,
                                                                  const base::Value& counts) {
    if (!counts.isArray()) return;
    const std::int64_t id = model.integerId();
    for (const base::Value& entry : counts.items()) {
        if (entry.get("catalog_id").longLongValue() != id) continue;
        model.learnedCourseCount = entry.get("count").longLongValue();
        return;
    }
}

void PLECatalogViewController::cacheLearndCountInfo(const base::Value& counts) {
    if (auto cache = courseInfoCacheManager()) cache->cachedCatalogInfoLearnedCount(counts);
}

void PLECatalogViewController::actionsAfterGetLearnedCount(const base::Value& counts) {
    // Cached before the tiles are updated, so a later createCatalogTiles starts from these counts
    // as well.
    cacheLearndCountInfo(counts);
    for (const auto& tile : catalogTileViewArray_) {
        getLearnedCountTileModel_countInfo(*tile->tileModel(), counts);
        tile->reloadLearnedCount();
    }
}

// Rebuilds everything: the old container leaves the view and the tile list is emptied before new
// tiles are made. If the view or the parser is not there yet it returns early and the models stay
// stored for a later call.
void PLECatalogViewController::createCatalogTiles() {
    if (!isViewLoaded() || !layoutParsor_) return;
    if (tileContainer_) tileContainer_->removeFromSuperview();
    setAutomaticallyAdjustsScrollViewInsets(false);
    courseModelsArray_ = layoutParsor_->setLayoutInfoToCatalogList(courseModelsArray_);

    catalogTileViewArray_.clear();
    const double height = layoutParsor_->viewHeight();
    tileContainer_ = ui::ScrollView::create(gfx::Rect{0, 0, view()->bounds().width(), height});
    tileContainer_->setContentSize(gfx::Size{view()->bounds().width(), height});
    tileContainer_->setAlwaysBounceVertical(true);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(tileContainer_, view(), 0);

    auto cache = courseInfoCacheManager();
    const base::Value counts = cache ? cache->getCachedCatalogInfoLearnedCount() : base::Value();
    std::weak_ptr<PLECatalogViewController> weakSelf = sharedAs<PLECatalogViewController>();
    for (const auto& model : courseModelsArray_) {
        // Cached counts go into the model before its tile is made, so the tile can show a number
        // without waiting for the count request.
        getLearnedCountTileModel_countInfo(*model, counts);
        auto tile = CatalogTileView::initWithModel(model);
        // The tile is owned by this screen and keeps the callback, so a weak capture avoids a
        // cycle.
        tile->setDidSelectTheCatalog([weakSelf](const std::shared_ptr<CatalogChooseModel>& m) {
            if (auto self = weakSelf.lock()) self->showCourseByCatalog(m);
        });
        tile->createTileOnContainer(tileContainer_);
        const double bottom = tile->frame().maxY();
        // Grows the content to the lowest tile so that it can be scrolled to. With a layout height
        // of 600 and tile bottoms at 580 and 720, the content ends at 720 while the container's
        // frame stays at 600.
        if (bottom > tileContainer_->contentSize().height)
            tileContainer_->setContentSize(gfx::Size{tileContainer_->contentSize().width, bottom});
        catalogTileViewArray_.push_back(tile);
    }
}

void PLECatalogViewController::updateCover_withCatalogId(const std::string& coverPath,
                                                         const std::string& catalogId) {
    for (const auto& tile : catalogTileViewArray_) {
        if (tile->tileModel()->ID != catalogId) continue;
        // The path is stored in the model first, then the tile is told to reload. An id without a
        // tile changes nothing.
        tile->tileModel()->bkImagePath = coverPath;
        tile->reloadCover();
        return;
    }
}
