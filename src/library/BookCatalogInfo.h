#pragma once
// BookCatalogInfo: one catalog of a bookshelf, that is one titled layer: the catalog's name as
// the layer shows it (without the server's "!!!" marker) and the books it holds, in shelf order.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"

class Book;

class BookCatalogInfo : public base::Object {
  public:
    explicit BookCatalogInfo(std::string catalogName = {}) : catalog(std::move(catalogName)) {}

    std::string catalog;
    std::vector<std::shared_ptr<Book>> bookInfoArray;
};
