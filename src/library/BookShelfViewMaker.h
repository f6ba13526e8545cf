#pragma once
// BookShelfViewMaker: the edition's bookshelf of a frame (the factory's
// createBookShelfViewWithFrame), for the bookshelf helper (BookShelfHelper). The shell implements
// it and installs it at launch (PelinorFactory::registerEditionProducts); tests install their own.
// With none installed the helper makes the teacher shelf in the teacher edition, else the base
// shelf.

#include <memory>

#include "base/Installed.h"
#include "gfx/Geometry.h"

class BookShelfView;

class BookShelfViewMaker : public base::Installed<BookShelfViewMaker> {
  public:
    virtual std::shared_ptr<BookShelfView> makeBookShelfView(const gfx::Rect& frame) = 0;
};
