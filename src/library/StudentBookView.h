#pragma once
// StudentBookView: a book on the student's shelf. A tap stops running course downloads
// ("CancelRequest"), becomes the current book (the one a lesson list's star keeps among the
// favourites), shows the select effect and tells the shelf, which makes the book current
// and opens its lessons; then the base's "BookIsSelected" lets the other books restore their look.

#include <memory>
#include <string>

#include "src/library/BookView.h"

class StudentBookView : public BookView {
  public:
    static std::shared_ptr<StudentBookView> createWithBook(std::shared_ptr<Book> book,
                                                           bool isDelayShow = false);
    std::string className() const override { return "StudentBookView"; }

    void handleBookIsTapped() override;
    // Every lesson of the book's cached lesson list is marked as never updated (0).
    void initCategoryLastModifiedNumber() override;
};
