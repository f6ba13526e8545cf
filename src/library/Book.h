#pragma once
// Book: one book of the bookshelf as the stores keep it: its id, title, cover picture name,
// whether the teacher made it, its owner, and the list of its lessons. A plain record; the
// course library fills it from the server's answers.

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
