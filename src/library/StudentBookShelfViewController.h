#pragma once
// StudentBookShelfViewController: the student's bookshelf screen in its least form. It builds
// its shelf when asked (after the first-run prompt is over); the books themselves grow on this
// screen.

#include <memory>

#include "ui/ViewController.h"

class StudentBookShelfViewController : public ui::ViewController {
  public:
    static std::shared_ptr<StudentBookShelfViewController> create() {
        return ui::ViewController::make<StudentBookShelfViewController>();
    }
    std::string className() const override { return "StudentBookShelfViewController"; }

    void createBookShelf();
    // How many times the shelf was built.
    int bookShelfBuilds() const { return bookShelfBuilds_; }

  private:
    int bookShelfBuilds_ = 0;
};
