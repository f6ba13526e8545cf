#pragma once
// TeacherCatalogViewController: the teacher's course catalog, the first tab of the teacher home
// screen ("课程"). Choosing the tab asks it to refresh the count of courses per catalog entry.

#include "ui/ViewController.h"

class TeacherCatalogViewController : public ui::ViewController {
  public:
    std::string className() const override { return "TeacherCatalogViewController"; }
    void viewDidLoad() override;
    void getCatalogCourseCount();
};
