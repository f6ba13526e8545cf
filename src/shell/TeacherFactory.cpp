/*
 * Binds the abstract factory to the teacher classes, so callers that hold only the base factory
 * get teacher screens, services and views. Each method forwards to one constructor or accessor and
 * the factory keeps no state.
 */
#include "src/shell/TeacherFactory.h"

#include "src/account/TeacherLoginViewController.h"
#include "src/library/TeacherBookShelfView.h"
#include "src/library/TeacherBookView.h"
#include "src/net/TeacherDownloadManager.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/shell/TeacherHomeViewController.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherNewInfoChecker.h"
#include "src/storage/TeacherStorageWrapper.h"

std::shared_ptr<HomeViewController> TeacherFactory::createHomeViewController() {
    return ui::ViewController::make<TeacherHomeViewController>();
}
std::shared_ptr<LoginViewController> TeacherFactory::createLoginViewController() {
    return ui::ViewController::make<TeacherLoginViewController>();
}
// Every call makes a separate communicator, so the delegate and tag set on one do not disturb
// another.
std::shared_ptr<ServerCommunicator> TeacherFactory::createServerCommunicator() {
    return std::make_shared<TeacherServerCommunicator>();
}
std::shared_ptr<DownloadManager> TeacherFactory::createDownloadManager() {
    return DownloadManager::create<TeacherDownloadManager>({});
}
// Hands out the shared store, not a new one: what one caller changes in it, the others see. The
// course-info cache below works the same way.
std::shared_ptr<StorageWrapperBase> TeacherFactory::createStorageWrapper() {
    return TeacherStorageWrapper::sharedInstance();
}
std::shared_ptr<PLECourseInfoCacheManager> TeacherFactory::createCourseInfoCacheManager() {
    return TeacherCourseInfoCacheManager::sharedInstance();
}
// Leaves the delayed showing to the default of createWithBookInfo; the variant below passes the
// caller's choice.
std::shared_ptr<BookView> TeacherFactory::createBookView(const base::Value& bookInfo) {
    return TeacherBookView::createWithBookInfo(bookInfo);
}
std::shared_ptr<BookView> TeacherFactory::createBookView_isDelayShow(const base::Value& bookInfo,
                                                                     bool isDelayShow) {
    return TeacherBookView::createWithBookInfo(bookInfo, isDelayShow);
}
std::shared_ptr<BookShelfView> TeacherFactory::createBookShelfViewWithFrame(
    const gfx::Rect& frame) {
    return TeacherBookShelfView::createWithFrame(frame);
}
std::shared_ptr<NewInfoChecker> TeacherFactory::createNewInfoChecker() {
    return TeacherNewInfoChecker::create();
}
