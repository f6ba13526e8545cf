#include "src/library/StudentBookShelfViewController.h"

#include "gfx/Color.h"
#include "ui/View.h"

void StudentBookShelfViewController::createBookShelf() {
    ++bookShelfBuilds_;
    view()->setBackgroundColor(gfx::Color::white());
}
