#pragma once
// StudentFactory: the student edition's products: the student home screen, the student
// communicator, store, course-info cache, bookshelf and migration of old stores. The login
// screen is still the base product.

#include "src/shell/PelinorFactory.h"

class StudentFactory : public PelinorFactory {
  public:
    std::shared_ptr<HomeViewController> createHomeViewController() override;
    std::shared_ptr<MigrateManager> createMigrateManager() override;
    std::shared_ptr<ServerCommunicator> createServerCommunicator() override;
    std::shared_ptr<StorageWrapperBase> createStorageWrapper() override;
    std::shared_ptr<PLECourseInfoCacheManager> createCourseInfoCacheManager() override;
    std::shared_ptr<BookShelfView> createBookShelfViewWithFrame(const gfx::Rect& frame) override;
};
