/*
 * Turns the current edition into a factory object and supplies the base products such a factory
 * can make. getFactory builds a class name from the edition's prefix and factoryNamed looks up its
 * maker in a registry. The three adapters near the end let the storage, account and library code
 * obtain products through installed interfaces; each asks getFactory at the moment of the call.
 * registerEditionProducts has to run before those interfaces can reach the adapters.
 */
#include "src/shell/PelinorFactory.h"

#include <map>

#include "src/Common/tools/PLECommonTools.h"
#include "src/account/EditionCommunicators.h"
#include "src/account/LoginViewController.h"
#include "src/library/BookShelfView.h"
#include "src/library/BookShelfViewMaker.h"
#include "src/library/BookView.h"
#include "src/net/DownloadManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/shell/HomeViewController.h"
#include "src/shell/StudentFactory.h"
#include "src/shell/TeacherFactory.h"
#include "src/storage/EditionProducts.h"
#include "src/storage/MigrateManager.h"
#include "src/storage/NewInfoChecker.h"
#include "src/storage/PLECourseInfoCacheManager.h"
#include "src/storage/StorageWrapperBase.h"

namespace {
using Maker = std::function<std::shared_ptr<PelinorFactory>()>;
// The map is a static inside the function, built on first use, so a registration made early in the
// program's start still finds it ready.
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
    // The prefix must match a registered name: "Teacher" leads to "TeacherFactory". A prefix
    // without an entry gives nullptr.
    return factoryNamed(PLECommonTools::getAppClassPrefix() + "Factory");
}

// Runs the maker on each call and keeps no result. The two built-in makers return a new factory
// every time, so state put into one is not seen by the next caller.
std::shared_ptr<PelinorFactory> PelinorFactory::factoryNamed(const std::string& className) {
    auto it = registry().find(className);
    return it == registry().end() ? nullptr : it->second();
}

// An entry of the same name is replaced, the built-in ones included; factories made earlier are
// not affected.
void PelinorFactory::registerFactoryClass(const std::string& className, Maker make) {
    registry()[className] = std::move(make);
}

// This and the create methods below make the base classes, each call returning a new object to the
// caller, with no reference kept in the factory.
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

namespace {
// The stores' checks get the products of the edition's factory (none in the student edition).
class FactoryProducts final : public EditionProducts {
  public:
    std::shared_ptr<StoreRequest> createServerCommunicator(
        StoreRequest::Callbacks callbacks) override {
        // Looked up per call, so the product follows an edition switch without a new installation.
        // No factory means a null product, which callers must be ready for.
        auto factory = PelinorFactory::getFactory();
        // The edition's communicator is wrapped so that its results reach the given callbacks;
        // without a factory the callbacks are left unused.
        return factory ? StoreRequestCommunicator::create(factory->createServerCommunicator(),
                                                          std::move(callbacks))
                       : nullptr;
    }
    std::shared_ptr<PLECourseInfoCacheManager> createCourseInfoCacheManager() override {
        auto factory = PelinorFactory::getFactory();
        return factory ? factory->createCourseInfoCacheManager() : nullptr;
    }
    std::shared_ptr<StorageWrapperBase> createStorageWrapper() override {
        auto factory = PelinorFactory::getFactory();
        return factory ? factory->createStorageWrapper() : nullptr;
    }
};

// Hands out the plain communicator, without the wrapper that FactoryProducts puts around it.
class FactoryCommunicators final : public EditionCommunicators {
  public:
    std::shared_ptr<ServerCommunicator> makeServerCommunicator() override {
        auto factory = PelinorFactory::getFactory();
        return factory ? factory->createServerCommunicator() : nullptr;
    }
};

class FactoryBookShelf final : public BookShelfViewMaker {
  public:
    // The frame is passed on unchanged; the result is null while the edition has no factory.
    std::shared_ptr<BookShelfView> makeBookShelfView(const gfx::Rect& frame) override {
        auto factory = PelinorFactory::getFactory();
        return factory ? factory->createBookShelfViewWithFrame(frame) : nullptr;
    }
};
}  // namespace

// The installed objects hold neither a factory nor an edition, so one call serves both editions,
// and it may come before an edition is stored.
void PelinorFactory::registerEditionProducts() {
    EditionProducts::install(std::make_shared<FactoryProducts>());
    EditionCommunicators::install(std::make_shared<FactoryCommunicators>());
    BookShelfViewMaker::install(std::make_shared<FactoryBookShelf>());
}
