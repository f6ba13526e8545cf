#pragma once
// Book: one book of the bookshelf as the stores keep it: its id, title, cover picture name,
// whether the teacher made it, its owner, and the list of its lessons. A plain record; the
// course library fills it from the server's answers. It lives with the stores that read and write
// it, so the library above them and the stores share it without including each other.

#include <string>

#include "base/Value.h"

class Book : public base::Object {
  public:
    std::string bookId;
    std::string title;
    std::string bookCoverImageName;
    bool isCustomizedBook = false;
    std::string owner;
    // The book's lessons (category records), kept as the server sent them; nil when unknown.
    base::Value categoryArray;
};
