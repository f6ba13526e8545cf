#include "src/library/TeacherCatalogViewController.h"

#include <algorithm>

#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/AutoRemoveMessageView.h"
#include "src/Common/DeviceTools.h"
#include "src/Common/PLECommonTools.h"
#include "src/Common/PositionTools.h"
#include "src/library/CatalogChooseModel.h"
#include "src/library/CatalogTileView.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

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
    if (serverCommunicatorForCatalogInfo_) serverCommunicatorForCatalogInfo_->clearEnvironment();
    if (catalogCountServerCommunicator_) catalogCountServerCommunicator_->clearEnvironment();
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void TeacherCatalogViewController::viewDidLoad() {
    std::weak_ptr<TeacherCatalogViewController> weakSelf = sharedAs<TeacherCatalogViewController>();
    preferenceObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        "MsgPrefereceSetComplete", [weakSelf](const auto&) {
            if (auto self = weakSelf.lock()) self->updateCourseDataWithHUD(true);
        });
    view()->setBackgroundColor(kCatalogGrey);
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setAutomaticallyAdjustsScrollViewInsets(false);
    PLECommonTools::setDarkNavigationBar(sharedAs<ui::ViewController>());
    setTitle("课程");
    PLECommonTools::addWhiteTitle_inViewController("课程", sharedAs<ui::ViewController>());
    TeacherCourseInfoCacheManager::sharedInstance()->createRootCacheFolder();
    getCatalogInfo();
    getCatalogCourseCount();
    createCatalogTiles();
    createNavigationItems();
}

void TeacherCatalogViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    createCatalogTiles();
    PLECommonTools::showStatusBar();
}

// The teaching guide and the course history open screens that are not built yet; the buttons
// already stand in their places.
void TeacherCatalogViewController::createNavigationItems() {
    navigationItem()->setLeftBarButtonItem(
        ui::BarButtonItem::createWithCustomView(catalogBarButton("教学指南", 60)));
    navigationItem()->setRightBarButtonItem(
        ui::BarButtonItem::createWithCustomView(catalogBarButton("历史", 40)));
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

bool TeacherCatalogViewController::checkPreferenceFileExist() const {
    return !TeacherCourseInfoCacheManager::sharedInstance()->getPreferenceInfo().isNil();
}

void TeacherCatalogViewController::getCatalogInfo() {
    if (checkPreferenceFileExist()) {
        loadCatalogData();
    } else {
        getPreferenceFromeServer();
    }
}

void TeacherCatalogViewController::getPreferenceFromeServer() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->setTag(kTagPreference);
    serverCommunicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                                   sharedAs<TeacherCatalogViewController>()),
                                               view());
    serverCommunicator_->getPreferenceData();
}

void TeacherCatalogViewController::handlePreferenceAnswer(const base::Value& answer) {
    const bool grade = answer.has("fit_grade");
    const bool material = answer.has("relation_material");
    const bool levels = answer.has("difficulties");
    if (grade && material && levels) {
        TeacherCourseInfoCacheManager::sharedInstance()->cachedPreferenceInfo(
            base::Value::dictionary({{"selectedGradeStr", answer.get("fit_grade")},
                                     {"selectedMaterialStr", answer.get("relation_material")},
                                     {"selectedLevels", answer.get("difficulties")}}));
    }
    // A teacher with no preference at all is asked for one by the preference wizard, which is
    // not built yet: the catalog loads all the same, and the check runs again at the next start.
    loadCatalogData();
}

void TeacherCatalogViewController::loadCatalogData() {
    const base::Value cached =
        TeacherCourseInfoCacheManager::sharedInstance()->getCachedCatalogInfo();
    if (cached.isArray() && !cached.empty()) {
        courseModelsArray_.clear();
        for (const base::Value& dict : cached.items())
            courseModelsArray_.push_back(CatalogChooseModel::courseModelWithDict(dict));
        updateCourseDataWithHUD(false);
    } else {
        updateCourseDataWithHUD(true);
    }
}

void TeacherCatalogViewController::updateCourseDataWithHUD(bool withHUD) {
    if (!serverCommunicatorForCatalogInfo_)
        serverCommunicatorForCatalogInfo_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicatorForCatalogInfo_->setTag(kTagCatalog);
    const auto self = std::static_pointer_cast<ServerCommunicatorDelegate>(
        sharedAs<TeacherCatalogViewController>());
    serverCommunicatorForCatalogInfo_->prepare_loadingInView(self, withHUD ? view() : nullptr);
    serverCommunicatorForCatalogInfo_->getCourseCatalogByEtag(std::nullopt);
    getCatalogCourseCount();
}

void TeacherCatalogViewController::getCatalogCourseCount() {
    if (!catalogCountServerCommunicator_)
        catalogCountServerCommunicator_ = std::make_shared<ServerCommunicator>();
    catalogCountServerCommunicator_->cancelRequest();
    catalogCountServerCommunicator_->setTag(kTagLearnedCount);
    catalogCountServerCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(
            sharedAs<TeacherCatalogViewController>()),
        nullptr);
    catalogCountServerCommunicator_->getCatalogsCourseCount();
}

void TeacherCatalogViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (request.tag() == kTagPreference) {
        handlePreferenceAnswer(reply.isDictionary() ? reply : base::Value::dictionary());
    } else if (request.tag() == kTagCatalog) {
        if (reply.isArray() && !reply.empty()) didGetAllCatalogs(reply);
    } else if (request.tag() == kTagLearnedCount) {
        if (reply.isArray()) actionsAfterGetLearnedCount(reply);
    }
}

void TeacherCatalogViewController::handleRequestFail(net::HttpRequest& request) {
    if (request.tag() == kTagLearnedCount) return;
    if (request.tag() == kTagPreference) {
        // Without an answer the catalog still loads; the preference is asked for next time.
        loadCatalogData();
        return;
    }
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    if (request.responseStatus() == 304) {
        cache->createCatalogCacheFolders();
        return;
    }
    // Only a fetch the user waited for says it failed; a quiet refresh keeps the archive.
    if (serverCommunicatorForCatalogInfo_ && serverCommunicatorForCatalogInfo_->loadingParentView())
        AutoRemoveMessageView::show("未能连接到服务器");
}

void TeacherCatalogViewController::didGetAllCatalogs(const base::Value& catalogs) {
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    cache->cachedCatalogInfo(catalogs);
    cache->createCatalogCacheFolders();
    courseModelsArray_.clear();
    for (const base::Value& dict : catalogs.items())
        courseModelsArray_.push_back(CatalogChooseModel::courseModelWithDict(dict));
    createCatalogTiles();
}

void TeacherCatalogViewController::getLearnedCountTileModel_countInfo(CatalogChooseModel& model,
                                                                      const base::Value& counts) {
    if (!counts.isArray()) return;
    const std::int64_t id = base::Value(model.ID).longLongValue();
    for (const base::Value& entry : counts.items()) {
        if (entry.get("catalog_id").longLongValue() != id) continue;
        model.learnedCourseCount = entry.get("count").longLongValue();
        return;
    }
}

void TeacherCatalogViewController::actionsAfterGetLearnedCount(const base::Value& counts) {
    TeacherCourseInfoCacheManager::sharedInstance()->cachedCatalogInfoLearnedCount(counts);
    for (const auto& tile : catalogTileViewArray_) {
        getLearnedCountTileModel_countInfo(*tile->tileModel(), counts);
        tile->reloadLearnedCount();
    }
}

void TeacherCatalogViewController::createCatalogTiles() {
    if (!isViewLoaded()) return;
    if (tileContainer_) tileContainer_->removeFromSuperview();
    catalogTileViewArray_.clear();

    // One full-width row per catalog: up to three fill the screen, more scroll.
    const gfx::Size screen = ui::Screen::mainScreen().bounds().size;
    double viewWidth = screen.width;
    double viewHeight = screen.height;
    if (DeviceTools::isPad()) {
        viewWidth = std::max(screen.width, screen.height);
        viewHeight = std::min(screen.width, screen.height);
    }
    viewHeight -= 113;
    const std::size_t n = courseModelsArray_.size();
    const double rowHeight = n == 0 ? viewHeight : viewHeight / static_cast<double>(n < 4 ? n : 3);
    for (std::size_t i = 0; i < n; ++i) {
        courseModelsArray_[i]->leftTopCoord = gfx::Point{0, static_cast<double>(i) * rowHeight};
        courseModelsArray_[i]->tileSize = gfx::Size{viewWidth, rowHeight};
    }

    tileContainer_ = ui::ScrollView::create(gfx::Rect{0, 0, view()->bounds().width(), viewHeight});
    tileContainer_->setContentSize(gfx::Size{view()->bounds().width(), viewHeight});
    tileContainer_->setAlwaysBounceVertical(true);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(tileContainer_, view(), 0);

    const base::Value counts =
        TeacherCourseInfoCacheManager::sharedInstance()->getCachedCatalogInfoLearnedCount();
    for (const auto& model : courseModelsArray_) {
        getLearnedCountTileModel_countInfo(*model, counts);
        auto tile = CatalogTileView::initWithModel(model);
        // Opening the course choice of a catalog comes with the course-choice screen; until
        // then a tap on a tile opens nothing.
        tile->createTileOnContainer(tileContainer_);
        const double bottom = tile->frame().maxY();
        if (bottom > tileContainer_->contentSize().height)
            tileContainer_->setContentSize(gfx::Size{tileContainer_->contentSize().width, bottom});
        catalogTileViewArray_.push_back(tile);
    }
}
