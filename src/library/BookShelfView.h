#pragma once
// BookShelfView: the shelf that lays out the books of a catalog; it grows with the course library.

#include "ui/View.h"

class BookShelfView : public ui::View {
  public:
    static std::shared_ptr<BookShelfView> createWithFrame(const gfx::Rect& frame) {
        return make<BookShelfView>(frame);
    }
    using View::View;
    std::string className() const override { return "BookShelfView"; }
};
