#pragma once
// StudentFactory: the student edition's products: the student home screen, the student
// communicator, store, course-info cache and migration of old stores. The views of the book
// shelves and the login screen are still the base products.

#include "src/shell/PelinorFactory.h"

class StudentFactory : public PelinorFactory {
  public:
    std::shared_ptr<HomeViewController> createHomeViewController() override;
    std::shared_ptr<MigrateManager> createMigrateManager() override;
    std::shared_ptr<ServerCommunicator> createServerCommunicator() override;
    std::shared_ptr<StorageWrapperBase> createStorageWrapper() override;
    std::shared_ptr<PLECourseInfoCacheManager> createCourseInfoCacheManager() override;
};
