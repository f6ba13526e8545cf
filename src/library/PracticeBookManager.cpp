/*
 * Makes a practice-book screen, gives it the caller's callbacks, presents it and keeps it so that
 * later calls reach the same one. Making a book begins with the cover screen; the result calls
 * then free its button, and the category call moves that same screen on to step two. Adding a
 * practice to an existing book replaces the kept screen with a fresh one.
 */
#include "src/library/PracticeBookManager.h"

#include "ui/ViewController.h"

namespace {

std::shared_ptr<PracticeBookViewController> makeScreen() {
    auto screen = PracticeBookViewController::create();
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    screen->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    return screen;
}

}  // namespace

void PracticeBookManager::showSelectBookCoverOn_withCancelCall_andOk(
    const std::shared_ptr<ui::ViewController>& presenter, CancelCall cancel, InfoCall ok) {
    // From here on the result calls reach this new screen, not one presented earlier.
    bookViewController_ = makeScreen();
    bookViewController_->setDidCancelCall(std::move(cancel));
    bookViewController_->setDidOKCall(std::move(ok));
    if (presenter) presenter->presentViewController(bookViewController_, true);
}

void PracticeBookManager::showAddNewCatagoryAfterCreateBookWithId_cancelCall_andOk(
    const std::string& bookId, CancelCall back, InfoCall finish) {
    if (!bookViewController_) return;
    bookViewController_->setDidbackCall(std::move(back));
    bookViewController_->setDidFinishCall(std::move(finish));
    bookViewController_->setCurrentBookId(bookId);
    bookViewController_->showCategoryView();
}

void PracticeBookManager::addNewCatagoryWithId_cover_title_cancelCall_andOk_onViewController(
    const std::string& bookId, const std::string& cover, const std::string& title, CancelCall back,
    InfoCall finish, const std::shared_ptr<ui::ViewController>& presenter) {
    bookViewController_ = makeScreen();
    bookViewController_->setDidbackCall(std::move(back));
    bookViewController_->setDidFinishCall(std::move(finish));
    bookViewController_->setCurrentBookTitle(title);
    bookViewController_->setCurrentBookId(bookId);
    // Title and cover must be set before showCategoryView, which reads them once while it builds
    // step two.
    bookViewController_->setCover(cover);
    // Without a presenter the screen is still built and kept, but not shown.
    if (presenter) presenter->presentViewController(bookViewController_, true);
    bookViewController_->showCategoryView();
}

void PracticeBookManager::addNewBookFailed() {
    if (bookViewController_) bookViewController_->addNewBookFailed();
}

void PracticeBookManager::addNewBookSuccessed() {
    if (bookViewController_) bookViewController_->addNewBookSuccessed();
}
