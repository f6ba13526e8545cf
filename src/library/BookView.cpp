#include "src/library/BookView.h"

std::shared_ptr<BookView> BookView::createWithBookInfo(const base::Value& bookInfo,
                                                       bool isDelayShow) {
    return makeBook<BookView>(bookInfo, isDelayShow);
}
