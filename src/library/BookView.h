#pragma once
// BookView: one book on the bookshelf, made from the book's record (optionally shown with a
// delay). Its cover, title and download state grow with the course library.

#include "base/Value.h"
#include "ui/View.h"

class BookView : public ui::View {
  public:
    static std::shared_ptr<BookView> createWithBookInfo(const base::Value& bookInfo,
                                                        bool isDelayShow = false);
    std::string className() const override { return "BookView"; }
    const base::Value& bookInfo() const { return bookInfo_; }
    bool isDelayShow() const { return isDelayShow_; }

  protected:
    template <class T>
    static std::shared_ptr<T> makeBook(const base::Value& bookInfo, bool isDelayShow) {
        auto view = make<T>();
        view->bookInfo_ = bookInfo;
        view->isDelayShow_ = isDelayShow;
        return view;
    }

  private:
    base::Value bookInfo_;
    bool isDelayShow_ = false;
};
