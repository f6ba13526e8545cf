/*
 * Builds book records from loosely typed server values and picks a cover size for the running
 * device. A field whose type is checked keeps its default when the record holds another type, so a
 * partly malformed record still gives a usable book.
 */
#include "src/storage/Book.h"

#include <algorithm>
#include <cmath>

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"

Book::Book() : titleColor(gfx::Color::darkGray()), coverSize(coverSizeForDevice()) {}

gfx::Size Book::coverSizeForDevice() {
    // The order decides: a pad keeps its size even on a favourites shelf, while on a phone the
    // favourites size wins over the screen-size cases.
    if (DeviceTools::isPad()) return {159, 212};
    if (CommonGlobal::sharedInstance().isForFavoriteShow()) return {140, 187};
    if (DeviceTools::is5p5InchPhone()) return {110, 147};
    if (DeviceTools::is4p7InchPhone()) return {124.338, 164.8065};
    return {106, 140.5};
}

namespace {

std::string idText(const base::Value& id) {
    if (id.isString()) return id.stringValue();
    if (id.isInt()) return std::to_string(id.longLongValue());
    if (id.isDouble()) {
        // A whole number that came through a floating-point parser; anything else has no
        // decimal id form and is left empty rather than invented.
        const double d = id.doubleValue();
        // The bound lies just under the largest 64-bit integer, about 9.22e18, so the cast cannot
        // overflow. 12345678901.0 gives "12345678901", while 12.5 gives an empty id.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
            return std::to_string(static_cast<long long>(d));
    }
    return {};
}

}  // namespace

std::shared_ptr<Book> Book::fromRecord(const base::Value& record) {
    auto book = std::make_shared<Book>();
    // Never returns null: a record that is not a dictionary gives a book with default fields and
    // an empty id.
    if (!record.isDictionary()) return book;
    book->bookId = idText(record["id"]);
    if (record["name"].isString()) book->title = record["name"].stringValue();
    if (record["cover_v2"].isString()) book->bookCoverImageName = record["cover_v2"].stringValue();
    book->isCustomizedBook = record["type"].isString() && record["type"].stringValue() == "CUSTOM";
    book->isLocked = record["locked"].boolValue();
    book->lastModified = record["lastModified"];
    // The owner comes either as a plain name or as a dictionary holding "username".
    const base::Value owner = record["owner"];
    if (owner.isString())
        book->owner = owner.stringValue();
    else if (owner.isDictionary() && owner["username"].isString())
        book->owner = owner["username"].stringValue();
    if (record["list"].isArray()) book->categoryArray = record["list"];
    return book;
}

// Adding a catalog twice has no effect, and the order of first adding is kept.
void Book::addCatalogToCatalogsInBookshelf(const std::string& catalog) {
    if (std::find(catalogsInBookshelf.begin(), catalogsInBookshelf.end(), catalog) ==
        catalogsInBookshelf.end())
        catalogsInBookshelf.push_back(catalog);
}
