/*
 * A bookshelf tile for one teacher book, which reports taps to its shelf and lets the owner rename
 * or delete the book. Both actions run the same path: an alert whose button press comes back to
 * the tile, a request through one shared communicator, then a completion sorted by request tag
 * that updates local stores, the tile and the shelf. Work on lessons first reloads the book's
 * lesson list from the course cache and then walks it, groups included. The communicator must be
 * prepared before each request, because tag and book id are set there.
 */
#include "src/library/TeacherBookView.h"

#include <utility>

#include "base/NotificationCenter.h"
#include "net/HttpRequest.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/exam/data/ExamInfoExporter.h"
#include "src/exam/data/ExamItemInfoManager.h"
#include "src/library/BookUpdateNotificationManager.h"
#include "src/library/HistoryManager.h"
#include "src/library/TeacherBookInfoCoordinator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace {

// A lesson id as the stores key it: text as it is, a number in decimal with every digit.
std::string lessonIdText(const base::Value& id) {
    // Integers are tested before general numbers so that long ids never pass through a double and
    // lose digits. A double is cut to its whole part, so 12.0 gives "12". Any other type gives an
    // empty string, which the lesson walks below treat as "no id".
    if (id.isString()) return id.stringValue();
    if (id.isInt()) return std::to_string(id.longLongValue());
    if (id.isNumber()) return std::to_string(static_cast<long long>(id.doubleValue()));
    return {};
}

// Every lesson dictionary of a lesson list, the lessons inside group entries included: a group
// ("list" without an id of its own) holds lessons of the same book, whose stamps and exam
// selections belong to the book as much as the top-level ones.
void forEachLesson(const base::Value& list, const std::function<void(const base::Value&)>& visit,
                   int depth = 0) {
    // The top list is depth 0, so lists down to depth 8 are walked and deeper ones are silently
    // skipped; this bounds the recursion whatever the data holds.
    if (!list.isArray() || depth > 8) return;
    for (const base::Value& lesson : list.items()) {
        if (!lesson.isDictionary()) continue;
        // Group entries are visited too, before their lessons, so a visitor must cope with a
        // dictionary that has no id.
        visit(lesson);
        const base::Value nested = lesson.get("list");
        if (nested.isArray()) forEachLesson(nested, visit, depth + 1);
    }
}

}  // namespace

// --- Making -------------------------------------------------------------------------------------

std::shared_ptr<TeacherBookView> TeacherBookView::createWithBookInfo(const base::Value& bookInfo,
                                                                     bool isDelayShow) {
    auto view = makeBook<TeacherBookView>(bookInfo, isDelayShow);
    // Runs after the book is attached, since the setup reads the book's owner and adder flags.
    view->setUpTeacherBook();
    return view;
}

std::shared_ptr<TeacherBookView> TeacherBookView::createWithBook(std::shared_ptr<Book> book,
                                                                 bool isDelayShow) {
    auto view = make<TeacherBookView>();
    view->setUpWithBook(std::move(book), isDelayShow);
    view->setUpTeacherBook();
    return view;
}

void TeacherBookView::setUpTeacherBook() {
    bookUpdateManager_ = BookUpdateNotificationManager::create();
    // Books of other owners and the adder stop here: they get no rename gesture, so their single
    // tap is not held back waiting for a second one. The update manager above is made for them as
    // well.
    if (!book()->isBelongToCurrentUser || book()->isAdder) return;
    // The tile holds the recognizer and the recognizer holds this callback; a strong pointer here
    // would close a cycle and the tile would never be freed.
    std::weak_ptr<TeacherBookView> weak = sharedAs<TeacherBookView>();
    doubleTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto view = weak.lock()) view->promptChangeName();
    });
    doubleTap_->setNumberOfTapsRequired(2);
    doubleTap_->setNumberOfTouchesRequired(1);
    addGestureRecognizer(doubleTap_);
    // A single tap on an own book waits until it is clear that no second tap follows.
    for (const auto& recognizer : gestureRecognizers()) {
        auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer);
        // The new recognizer is already in the list being walked, so it is excluded explicitly;
        // otherwise it could be made to wait for its own failure.
        if (tap && tap != doubleTap_ && tap->numberOfTapsRequired() == 1)
            tap->requireGestureRecognizerToFail(doubleTap_);
    }
}

TeacherBookView::~TeacherBookView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The communicator and both alerts were given this tile as their delegate, so the ties are cut
    // before it goes.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (renameAlert_) renameAlert_->setDelegate({});
    if (deleteAlert_) deleteAlert_->setDelegate({});
}

// --- Taps ---------------------------------------------------------------------------------------

void TeacherBookView::handleBookIsTapped() {
    // The shelf hears of the tap first, then the tile shows its effect, and the base class
    // handling comes last. The adder reaches the shelf in the same way but shows no selection
    // effect.
    didBookViewIsSelected();
    if (!book()->isAdder) showSelectEffect();
    BookView::handleBookIsTapped();
}

void TeacherBookView::didBookViewIsSelected() {
    if (auto shelf = delegate()) shelf->didBookViewIsSelected(*this);
}

void TeacherBookView::handleLockedBookTapped() {
    if (auto shelf = delegate()) shelf->didLockedBookViewIsSelected(book()->bookId);
}

// --- Requests -----------------------------------------------------------------------------------

void TeacherBookView::prepareCommunicator(std::int64_t tag) {
    // Made on first use and then reused for deleting and renaming, so the delegate, tag and book
    // id are set anew for each request.
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    auto self = sharedAs<TeacherBookView>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(self), self);
    serverCommunicator_->setTag(tag);
    // The book id travels with the request and comes back as the additional info of the
    // completion, where it keys the local stores.
    serverCommunicator_->setAdditionalInfo(base::Value(book()->bookId));
}

void TeacherBookView::refreshShelfInBackground() {
    // The catalog is read when this runs, which for a delete or rename is when the answer arrives,
    // not when the request was sent.
    TeacherBookInfoCoordinator::sharedInstance()->getBookshelfInfoFromServerBackgroundByCatalogId(
        TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId());
}

base::Value TeacherBookView::exportReturnInfo(const net::HttpRequest& request) {
    return ServerCommunicator::parseObjectFromRequest(request);
}

void TeacherBookView::handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                             const base::Value& info) {
    const std::string bookId = lessonIdText(info);
    const base::Value reply = exportReturnInfo(request);
    auto& center = base::NotificationCenter::defaultCenter();
    if (request.tag() == kDeleteBookTag) {
        TeacherStorageWrapper::sharedInstance()->deleteFavoriteBook(bookId);
        handleDeleteBookCompletion(reply, bookId);
        HistoryManager::sharedInstance().removeHistoryByBookId(bookId);
        // Posted after the favorites and history calls. The tile may still be animating at this
        // point; the removal message to the shelf follows separately when the animation ends.
        center.post(kMsgUpdateCachedBookInfo);
    } else if (request.tag() == kRenameBookTag) {
        TeacherStorageWrapper::sharedInstance()->renameFavoriteBook_newName(bookId, nameForRename_);
        handleRenameBookCompletion(reply, bookId);
        center.post(kMsgUpdateCachedBookInfo);
    }
}

void TeacherBookView::handleRequestFail_additionalInfo(net::HttpRequest& request,
                                                       const base::Value&) {
    // A failed request changes no book data here; the teacher only sees a message, and other tags
    // are ignored.
    if (request.tag() == kDeleteBookTag)
        AutoRemoveMessageView::show(kDeleteFailed);
    else if (request.tag() == kRenameBookTag)
        AutoRemoveMessageView::show(kRenameFailed);
}

// --- Deleting -----------------------------------------------------------------------------------

void TeacherBookView::deleteBook() {
    deleteAlert_ = ui::AlertView::create(
        "", kDeleteConfirmMessage,
        std::static_pointer_cast<ui::AlertViewDelegate>(sharedAs<TeacherBookView>()),
        std::string("取消"), {"确认删除"});
    deleteAlert_->show();
}

void TeacherBookView::requestForDeletingBook() {
    prepareCommunicator(kDeleteBookTag);
    serverCommunicator_->deleteBookWithBookId(book()->bookId);
}

void TeacherBookView::handleDeleteBookCompletion(const base::Value&, const std::string& bookId) {
    refreshShelfInBackground();
    deleteCachedExamInfoByBookId(bookId);
    auto self = sharedAs<TeacherBookView>();
    // The shelf rebuilds on "MsgBookIsRemoved": it is told only once the tile has gone, and the
    // completion keeps the tile alive until then.
    PelinorAnimator::disappearToPosition_withView_duration_completion(
        center(), self, kDisappearSeconds, [self] {
            base::NotificationCenter::defaultCenter().post(
                kMsgBookIsRemoved, base::Value(std::static_pointer_cast<base::Object>(
                                       std::static_pointer_cast<ui::View>(self))));
        });
    // Does not wait for the animation, which finishes later through its completion.
    updateBookInfoVersion();
}

void TeacherBookView::deleteCachedExamInfoByBookId(const std::string&) {
    // The lessons come from this tile's own book, so its list must be loaded before the walk; the
    // id passed in is not used.
    initBookCategoryArray();
    forEachLesson(book()->categoryArray, [](const base::Value& lesson) {
        const std::string id = lessonIdText(lesson.get("id"));
        if (!id.empty()) ExamItemInfoManager::sharedInstance().deleteInfoByCategoryId(id);
    });
}

// --- Renaming -----------------------------------------------------------------------------------

void TeacherBookView::promptChangeName() {
    // The owner is checked again here, so the prompt does not depend on the double tap being the
    // only way in.
    if (!book()->isBelongToCurrentUser) return;
    renameAlert_ = ui::AlertView::create(
        "", kRenamePrompt,
        std::static_pointer_cast<ui::AlertViewDelegate>(sharedAs<TeacherBookView>()),
        std::string("取消"), {"OK"});
    renameAlert_->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    // The field starts with the title shown on the tile, or the book's stored title if there is no
    // title view.
    if (auto field = renameAlert_->textFieldAtIndex(0))
        field->setText(titleText() ? titleText()->text() : book()->title);
    renameAlert_->show();
}

void TeacherBookView::commitTypedName(const std::string& text) {
    // The check returns true when the text is refused, the opposite of what its name suggests, so
    // the rename goes ahead only on false.
    const bool rejected = PLECommonTools::
        checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
            text, kNameLimit, true, false, std::string("练习册名"));
    if (!rejected) renameBook(text);
}

void TeacherBookView::renameBook(const std::string& name) {
    // Kept until the answer arrives, because the completion needs the name that was sent.
    nameForRename_ = name;
    prepareCommunicator(kRenameBookTag);
    serverCommunicator_->renameBookByBookId_name(book()->bookId, name);
}

void TeacherBookView::handleRenameBookCompletion(const base::Value& reply, const std::string&) {
    refreshShelfInBackground();
    // The server's spelling of the name wins; an answer without one still renamed the book to
    // the name that was sent.
    std::string name = nameForRename_;
    if (reply.isDictionary()) {
        const base::Value answered = reply.get("name");
        if (answered.isString() && !answered.stringValue().empty()) name = answered.stringValue();
    }
    if (titleText()) titleText()->setText(name);
    book()->title = name;
    // Must follow the new title text, since the title view is fitted to it.
    sizeToFitTitleView();
    updateBookInfoVersion();
}

void TeacherBookView::alertView_clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
    // Both alerts report to this one method and are told apart by address. Button 0 is cancel and
    // button 1 the confirming one, so cancelling does nothing in either case.
    if (deleteAlert_ && &alert == deleteAlert_.get()) {
        if (buttonIndex == 1) requestForDeletingBook();
        return;
    }
    if (renameAlert_ && &alert == renameAlert_.get() && buttonIndex == 1) {
        auto field = alert.textFieldAtIndex(0);
        // A missing field counts as empty text and still passes through the input check.
        commitTypedName(field ? field->text() : std::string());
    }
}

// --- Lessons ------------------------------------------------------------------------------------

void TeacherBookView::initBookCategoryArray() {
    const base::Value reply =
        TeacherCourseInfoCacheManager::sharedInstance()->getCachedBookCategoryInfoByBookId(
            book()->bookId);
    // Without a cached dictionary the book keeps the lesson list it already had. A "list" that is
    // not an array does no harm in the walks, which ignore it.
    if (reply.isDictionary()) book()->categoryArray = reply.get("list");
}

void TeacherBookView::initCategoryLastModifiedNumber() {
    initBookCategoryArray();
    auto store = TeacherStorageWrapper::sharedInstance();
    forEachLesson(book()->categoryArray, [&store](const base::Value& lesson) {
        // Every lesson with an id gets its stored stamp overwritten with 0; groups without an id
        // are passed over, but their lessons are not.
        const std::string id = lessonIdText(lesson.get("id"));
        if (!id.empty()) store->saveCategoryLastModified_withCategoryId(0, id);
    });
}

void TeacherBookView::updateBookInfoVersion() {
    if (bookUpdateManager_) bookUpdateManager_->getBookInfo();
}

// --- Export -------------------------------------------------------------------------------------

std::string TeacherBookView::exportContent() {
    initBookCategoryArray();
    std::string content;
    forEachLesson(book()->categoryArray, [&content](const base::Value& lesson) {
        const std::string id = lessonIdText(lesson.get("id"));
        if (id.empty()) return;
        // One line per lesson: name "Algebra" with id 12 gives "课程名:Algebra 课程id:12". A group
        // without an id adds no line of its own, while its lessons still appear.
        content += "课程名:" + lesson.get("name").stringValue() + " 课程id:" + id + "\n";
    });
    return content;
}

void TeacherBookView::exportExam() {
    const std::string content = exportContent();
    // Held in a member so that the exporter outlives this call.
    exporter_ = ExamInfoExporter::initWithPresentViewController(
        TeacherGlobal::sharedInstance().mainViewController());
    exporter_->makeMailByContent_bookName(content, book()->title);
}
