#pragma once
// TeacherBookView: a book of the teacher's bookshelf.

#include "src/library/BookView.h"

class TeacherBookView : public BookView {
  public:
    static std::shared_ptr<TeacherBookView> createWithBookInfo(const base::Value& bookInfo,
                                                               bool isDelayShow = false) {
        return makeBook<TeacherBookView>(bookInfo, isDelayShow);
    }
    std::string className() const override { return "TeacherBookView"; }
};
