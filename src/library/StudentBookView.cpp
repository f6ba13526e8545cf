/*
 * Handles a tap on a student's book and resets the update marks of its lessons. The tap runs as a
 * fixed sequence of shared-state changes and notifications around the call to the shelf, while the
 * reset reads the cached lesson list and writes to the student storage.
 */
#include "src/library/StudentBookView.h"

#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "src/storage/Book.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"

std::shared_ptr<StudentBookView> StudentBookView::createWithBook(std::shared_ptr<Book> book,
                                                                 bool isDelayShow) {
    auto view = make<StudentBookView>();
    view->setUpWithBook(std::move(book), isDelayShow);
    return view;
}

void StudentBookView::handleBookIsTapped() {
    base::NotificationCenter::defaultCenter().post(notify::kCancelRequest);
    // Must come before the shelf is told, because a lesson list reads the current book for its
    // star when it loads.
    Book::setCurrentBook(book());
    showSelectEffect();
    if (auto shelf = delegate()) shelf->didBookViewIsSelected(*this);
    BookView::handleBookIsTapped();
}

void StudentBookView::initCategoryLastModifiedNumber() {
    const base::Value info =
        StudentCourseInfoCacheManager::sharedInstance()->getCachedBookCategoryInfoByBookId(
            book()->bookId);
    // A book with no cached lesson dictionary has nothing to mark. Below, entries that are not
    // dictionaries or have an empty id are passed over.
    if (!info.isDictionary()) return;
    auto store = StudentStorageWrapper::sharedInstance();
    for (const base::Value& lesson : info.get("list").items()) {
        if (!lesson.isDictionary()) continue;
        const std::string id = lesson.get("id").stringValue();
        if (!id.empty()) store->saveCategoryLastModified_withCategoryId(0, id);
    }
}
