#pragma once
// TeacherBookShelfView: the teacher's bookshelf.

#include "src/library/BookShelfView.h"

class TeacherBookShelfView : public BookShelfView {
  public:
    static std::shared_ptr<TeacherBookShelfView> createWithFrame(const gfx::Rect& frame) {
        return make<TeacherBookShelfView>(frame);
    }
    using BookShelfView::BookShelfView;
    std::string className() const override { return "TeacherBookShelfView"; }
};
