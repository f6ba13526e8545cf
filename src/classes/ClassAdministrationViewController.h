#pragma once
// ClassAdministrationViewController: the teacher's classes on phones, the second tab of the
// teacher home screen ("班级"); it reloads when a friend request arrives.

#include "ui/ViewController.h"

class ClassAdministrationViewController : public ui::ViewController {
  public:
    std::string className() const override { return "ClassAdministrationViewController"; }
    void viewDidLoad() override;
    void refresh();
};
