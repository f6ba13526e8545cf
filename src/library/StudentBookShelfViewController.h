#pragma once
// StudentBookShelfViewController: the student's bookshelf of the chosen catalog. It owns a
// BookShelfHelper (refresh button, shelf, lesson lists): a chosen book becomes the current book
// and its cached lessons the run's current list (TestInfoManager); the lessons show in a popover on
// tablets and are pushed on the home navigation controller on phones, both as a
// StudentCategoryViewController.

#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/ViewController.h"

class BookShelfHelper;
class BookView;

class StudentBookShelfViewController : public ui::ViewController {
  public:
    static std::shared_ptr<StudentBookShelfViewController> create() {
        return ui::ViewController::make<StudentBookShelfViewController>();
    }
    ~StudentBookShelfViewController() override;
    std::string className() const override { return "StudentBookShelfViewController"; }
    void viewDidLoad() override;

    bool didBookViewIsSelected(BookView& bookView);
    // The helper builds the shelf; this only counts the requests.
    void createBookShelf();
    void clear();
    // How many times the shelf was asked for.
    int bookShelfBuilds() const { return bookShelfBuilds_; }
    const std::shared_ptr<BookShelfHelper>& helper() const { return helper_; }

  private:
    int bookShelfBuilds_ = 0;
    std::shared_ptr<BookShelfHelper> helper_;
};
