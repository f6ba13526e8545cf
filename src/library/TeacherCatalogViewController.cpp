#include "src/library/TeacherCatalogViewController.h"

#include "ui/View.h"

void TeacherCatalogViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}

void TeacherCatalogViewController::getCatalogCourseCount() {}
