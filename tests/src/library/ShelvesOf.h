#pragma once
// ShelvesOf<Shelf>: makes every bookshelf as a Shelf, as an edition's factory would; installed as
// the bookshelf helper's BookShelfViewMaker by the shelf tests.

#include <memory>

#include "src/library/BookShelfView.h"
#include "src/library/BookShelfViewMaker.h"

template <class Shelf>
struct ShelvesOf : BookShelfViewMaker {
    std::shared_ptr<BookShelfView> makeBookShelfView(const gfx::Rect& frame) override {
        return Shelf::createWithFrame(frame);
    }
};
