#pragma once
// TeacherFactory: the teacher edition's products: the teacher home and login screens, the
// teacher communicator and download manager, the teacher store and course-info cache (both
// process-wide singletons), the teacher book and bookshelf views and new-information checker.
// The migrate manager is the base product.

#include "src/shell/PelinorFactory.h"

class TeacherFactory : public PelinorFactory {
  public:
    std::shared_ptr<HomeViewController> createHomeViewController() override;
    std::shared_ptr<LoginViewController> createLoginViewController() override;
    std::shared_ptr<ServerCommunicator> createServerCommunicator() override;
    std::shared_ptr<DownloadManager> createDownloadManager() override;
    std::shared_ptr<StorageWrapperBase> createStorageWrapper() override;
    std::shared_ptr<PLECourseInfoCacheManager> createCourseInfoCacheManager() override;
    std::shared_ptr<BookView> createBookView(const base::Value& bookInfo) override;
    std::shared_ptr<BookView> createBookView_isDelayShow(const base::Value& bookInfo,
                                                         bool isDelayShow) override;
    std::shared_ptr<BookShelfView> createBookShelfViewWithFrame(const gfx::Rect& frame) override;
    std::shared_ptr<NewInfoChecker> createNewInfoChecker() override;
};
