#pragma once
// PelinorFactory: makes the edition's objects (home and login screens, communicator, download
// manager, store, course-info cache, book views, new-information checker). The factory class is
// looked up by name at run time, "<edition prefix>Factory", among the factories registered in
// this program: "TeacherFactory" and "StudentFactory".
// Callers ask for a fresh factory each time and keep only its product.

#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Geometry.h"

class HomeViewController;
class LoginViewController;
class MigrateManager;
class ServerCommunicator;
class DownloadManager;
class StorageWrapperBase;
class PLECourseInfoCacheManager;
class BookView;
class BookShelfView;
class NewInfoChecker;

class PelinorFactory {
  public:
    virtual ~PelinorFactory() = default;

    // A new factory of the class "<PLECommonTools.getAppClassPrefix>Factory"; nullptr when no such
    // class is registered.
    static std::shared_ptr<PelinorFactory> getFactory();
    // Lets the stores below ask the current edition's factory for its products (NewInfoChecker);
    // the factory is looked up at each use, so an edition switch is followed. Called at launch.
    static void registerEditionProducts();
    // The factory class of a name; nullptr when none is registered under it.
    static std::shared_ptr<PelinorFactory> factoryNamed(const std::string& className);
    // Makes a class known by name (the registry of dynamic class lookups).
    static void registerFactoryClass(const std::string& className,
                                     std::function<std::shared_ptr<PelinorFactory>()> make);

    virtual std::shared_ptr<HomeViewController> createHomeViewController();
    virtual std::shared_ptr<LoginViewController> createLoginViewController();
    virtual std::shared_ptr<MigrateManager> createMigrateManager();
    virtual std::shared_ptr<ServerCommunicator> createServerCommunicator();
    virtual std::shared_ptr<DownloadManager> createDownloadManager();
    virtual std::shared_ptr<StorageWrapperBase> createStorageWrapper();
    virtual std::shared_ptr<PLECourseInfoCacheManager> createCourseInfoCacheManager();
    virtual std::shared_ptr<BookView> createBookView(const base::Value& bookInfo);
    virtual std::shared_ptr<BookView> createBookView_isDelayShow(const base::Value& bookInfo,
                                                                 bool isDelayShow);
    virtual std::shared_ptr<BookShelfView> createBookShelfViewWithFrame(const gfx::Rect& frame);
    virtual std::shared_ptr<NewInfoChecker> createNewInfoChecker();
};
