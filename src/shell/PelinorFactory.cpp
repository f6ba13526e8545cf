#include "src/shell/PelinorFactory.h"

#include <map>

#include "src/Common/tools/PLECommonTools.h"
#include "src/account/AccountInfoGetter.h"
#include "src/account/LoginViewController.h"
#include "src/library/BookShelfHelper.h"
#include "src/library/BookShelfView.h"
#include "src/library/BookView.h"
#include "src/net/DownloadManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/pages/AuditViewController.h"
#include "src/shell/HomeViewController.h"
#include "src/shell/StudentFactory.h"
#include "src/shell/TeacherFactory.h"
#include "src/storage/MigrateManager.h"
#include "src/storage/NewInfoChecker.h"
#include "src/storage/PLECourseInfoCacheManager.h"
#include "src/storage/StorageWrapperBase.h"

namespace {
using Maker = std::function<std::shared_ptr<PelinorFactory>()>;
std::map<std::string, Maker>& registry() {
    // The factory classes this program carries, by class name.
    static std::map<std::string, Maker> classes = {
        {"TeacherFactory",
         [] {
             return std::static_pointer_cast<PelinorFactory>(std::make_shared<TeacherFactory>());
         }},
        {"StudentFactory",
         [] {
             return std::static_pointer_cast<PelinorFactory>(std::make_shared<StudentFactory>());
         }},
    };
    return classes;
}
}  // namespace

std::shared_ptr<PelinorFactory> PelinorFactory::getFactory() {
    // An edition this program does not know (or none stored yet) has no factory.
    if (!PLECommonTools::isTeacherVersion() && !PLECommonTools::isStudentVersion()) return nullptr;
    return factoryNamed(PLECommonTools::getAppClassPrefix() + "Factory");
}

std::shared_ptr<PelinorFactory> PelinorFactory::factoryNamed(const std::string& className) {
    auto it = registry().find(className);
    return it == registry().end() ? nullptr : it->second();
}

void PelinorFactory::registerFactoryClass(const std::string& className, Maker make) {
    registry()[className] = std::move(make);
}

std::shared_ptr<HomeViewController> PelinorFactory::createHomeViewController() {
    return ui::ViewController::make<HomeViewController>();
}
std::shared_ptr<LoginViewController> PelinorFactory::createLoginViewController() {
    return ui::ViewController::make<LoginViewController>();
}
std::shared_ptr<MigrateManager> PelinorFactory::createMigrateManager() {
    return std::make_shared<MigrateManager>();
}
std::shared_ptr<ServerCommunicator> PelinorFactory::createServerCommunicator() {
    return std::make_shared<ServerCommunicator>();
}
std::shared_ptr<DownloadManager> PelinorFactory::createDownloadManager() {
    return DownloadManager::create({});
}
std::shared_ptr<StorageWrapperBase> PelinorFactory::createStorageWrapper() {
    return std::make_shared<StorageWrapperBase>();
}
std::shared_ptr<PLECourseInfoCacheManager> PelinorFactory::createCourseInfoCacheManager() {
    return std::make_shared<PLECourseInfoCacheManager>();
}
std::shared_ptr<BookView> PelinorFactory::createBookView(const base::Value& bookInfo) {
    return BookView::createWithBookInfo(bookInfo);
}
std::shared_ptr<BookView> PelinorFactory::createBookView_isDelayShow(const base::Value& bookInfo,
                                                                     bool isDelayShow) {
    return BookView::createWithBookInfo(bookInfo, isDelayShow);
}
std::shared_ptr<BookShelfView> PelinorFactory::createBookShelfViewWithFrame(
    const gfx::Rect& frame) {
    return BookShelfView::createWithFrame(frame);
}
std::shared_ptr<NewInfoChecker> PelinorFactory::createNewInfoChecker() {
    return NewInfoChecker::create();
}

void PelinorFactory::registerEditionProducts() {
    NewInfoChecker::EditionProducts products;
    products.createServerCommunicator =
        [](StoreRequest::Callbacks callbacks) -> std::shared_ptr<StoreRequest> {
        auto factory = getFactory();
        return factory ? StoreRequestCommunicator::create(factory->createServerCommunicator(),
                                                          std::move(callbacks))
                       : nullptr;
    };
    products.createCourseInfoCacheManager = []() -> std::shared_ptr<PLECourseInfoCacheManager> {
        auto factory = getFactory();
        return factory ? factory->createCourseInfoCacheManager() : nullptr;
    };
    products.createStorageWrapper = []() -> std::shared_ptr<StorageWrapperBase> {
        auto factory = getFactory();
        return factory ? factory->createStorageWrapper() : nullptr;
    };
    NewInfoChecker::setEditionProducts(std::move(products));
    AccountInfoGetter::setServerCommunicatorMaker([]() -> std::shared_ptr<ServerCommunicator> {
        auto factory = getFactory();
        return factory ? factory->createServerCommunicator() : nullptr;
    });
    AuditViewController::setServerCommunicatorMaker([]() -> std::shared_ptr<ServerCommunicator> {
        auto factory = getFactory();
        return factory ? factory->createServerCommunicator() : nullptr;
    });
    BookShelfHelper::setBookShelfViewMaker(
        [](const gfx::Rect& frame) -> std::shared_ptr<BookShelfView> {
            auto factory = getFactory();
            return factory ? factory->createBookShelfViewWithFrame(frame) : nullptr;
        });
}
