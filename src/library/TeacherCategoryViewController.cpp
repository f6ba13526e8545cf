#include "src/library/TeacherCategoryViewController.h"

#include "src/Common/CategoryInfo.h"

// Placeholder bodies so the course screen links; the list's own work replaces them.
std::shared_ptr<TeacherCategoryViewController> TeacherCategoryViewController::create(
    CategoryList categories, bool checkSummary) {
    auto vc = ui::ViewController::make<TeacherCategoryViewController>();
    vc->categories_ = std::move(categories);
    vc->checkSummary_ = checkSummary;
    return vc;
}
void TeacherCategoryViewController::setBarbuttonItems() {
    canEdit_ = true;
}
