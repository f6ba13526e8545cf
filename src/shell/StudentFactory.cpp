/*
 * Supplies the student versions of the products that differ by edition; the rest come from
 * PelinorFactory's own methods. The store and the course-info cache are shared instances, so
 * factories made afresh for each request still hand out the same ones.
 */
#include "src/shell/StudentFactory.h"

#include "src/library/StudentBookShelfView.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/shell/StudentHomeViewController.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentMigrateManager.h"
#include "src/storage/StudentStorageWrapper.h"

std::shared_ptr<HomeViewController> StudentFactory::createHomeViewController() {
    return ui::ViewController::make<StudentHomeViewController>();
}
std::shared_ptr<MigrateManager> StudentFactory::createMigrateManager() {
    return std::make_shared<StudentMigrateManager>();
}
std::shared_ptr<ServerCommunicator> StudentFactory::createServerCommunicator() {
    return std::make_shared<StudentServerCommunicator>();
}
// The student home screen opens and clears this same instance directly, so a separate store here
// would not follow its user changes.
std::shared_ptr<StorageWrapperBase> StudentFactory::createStorageWrapper() {
    return StudentStorageWrapper::sharedInstance();
}
std::shared_ptr<PLECourseInfoCacheManager> StudentFactory::createCourseInfoCacheManager() {
    return StudentCourseInfoCacheManager::sharedInstance();
}

std::shared_ptr<BookShelfView> StudentFactory::createBookShelfViewWithFrame(
    const gfx::Rect& frame) {
    return StudentBookShelfView::createWithFrame(frame);
}
