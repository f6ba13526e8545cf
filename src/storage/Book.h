#pragma once
// Book: one book of the bookshelf as the stores keep it: its id, title, cover picture name,
// whether the teacher made it, its owner, and the list of its lessons. A plain record; the
// course library fills it from the server's answers. It lives with the stores that read and write
// it, so the library above them and the stores share it without including each other.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"

class Book : public base::Object {
  public:
    Book();

    // A book from a shelf record ("id", "name", "cover_v2", "type", "locked", "lastModified",
    // "owner"). A numeric id keeps all its digits: ids above 32 bits are common on the server.
    // The shelf catalogs ("catalogs") are left to the shelf, which applies its own rule.
    static std::shared_ptr<Book> fromRecord(const base::Value& record);
    // The cover size of the running device; favourite shelves use a larger phone cover.
    static gfx::Size coverSizeForDevice();

    void addCatalogToCatalogsInBookshelf(const std::string& catalog);

    // The book opened last on a shelf (held weakly: the shelf owns it; none once it has gone).
    static std::shared_ptr<Book> currentBook();
    static void setCurrentBook(std::weak_ptr<Book> book);

    std::string bookId;
    std::string title;
    std::string bookCoverImageName;
    gfx::Color titleColor;
    gfx::Size coverSize;
    bool isLocked = false;
    bool isAdder = false;
    bool isBelongToCurrentUser = false;
    std::string owner;
    bool isFavorite = false;
    bool isCustomizedBook = false;
    base::Value lastModified;
    std::vector<std::string> catalogsInBookshelf;
    // The book's lessons (category records), kept as the server sent them; nil when unknown.
    base::Value categoryArray;
};
