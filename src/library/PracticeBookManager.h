#pragma once
// PracticeBookManager: presents the practice-book screen and carries its caller's callbacks.
// The teacher bookshelf uses it to make a new book (cover and title, then the first practice once
// the server made the book); the self-choice panel uses it to add a practice to an existing book.
// The caller makes and keeps the manager; the manager keeps the screen it presented last.

#include <functional>
#include <memory>
#include <string>

#include "src/library/PracticeBookViewController.h"

namespace ui {
class ViewController;
}

class PracticeBookManager {
  public:
    using CancelCall = PracticeBookViewController::CancelCall;
    using InfoCall = PracticeBookViewController::InfoCall;

    PracticeBookManager() = default;

    // A new screen in step one (cover and title), presented over `presenter` with a cross
    // dissolve.
    void showSelectBookCoverOn_withCancelCall_andOk(
        const std::shared_ptr<ui::ViewController>& presenter, CancelCall cancel, InfoCall ok);
    // The book was made: the screen shown asks for the first practice of book `bookId`. Nothing
    // happens without a screen.
    void showAddNewCatagoryAfterCreateBookWithId_cancelCall_andOk(const std::string& bookId,
                                                                  CancelCall back, InfoCall finish);
    // A new practice for an existing book: a new screen, presented over `presenter`, that starts
    // in step two with the book's cover and title.
    void addNewCatagoryWithId_cover_title_cancelCall_andOk_onViewController(
        const std::string& bookId, const std::string& cover, const std::string& title,
        CancelCall back, InfoCall finish, const std::shared_ptr<ui::ViewController>& presenter);
    // The book request ended; both make the screen's right-hand button usable again.
    void addNewBookFailed();
    void addNewBookSuccessed();

    // The screen presented last.
    const std::shared_ptr<PracticeBookViewController>& bookViewController() const {
        return bookViewController_;
    }

  private:
    std::shared_ptr<PracticeBookViewController> bookViewController_;
};
