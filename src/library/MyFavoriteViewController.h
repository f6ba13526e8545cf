#pragma once
// MyFavoriteViewController: the student's favourites in two segments of its title view, "书" (the
// favourite books on a bookshelf) and "课" (the favourite lessons in a lesson list). Each switch
// builds the segment's screen afresh as a child filling this screen, so it always shows what the
// store holds. While it shows, the favourite flags of CommonGlobal say which segment is up, so the
// shelf loads the favourite books and the course run knows where its course came from. On
// tablets it rebuilds the segment when favourites change ("MsgUpdateFavorite").

#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "ui/ViewController.h"

class StudentBookShelfViewController;
class StudentCategoryViewController;
namespace ui {
class SegmentedControl;
}  // namespace ui

class MyFavoriteViewController : public ui::ViewController {
  public:
    static constexpr const char* kBooksSegment = "书";
    static constexpr const char* kLessonsSegment = "课";

    static std::shared_ptr<MyFavoriteViewController> create() {
        return ui::ViewController::make<MyFavoriteViewController>();
    }
    ~MyFavoriteViewController() override;
    std::string className() const override { return "MyFavoriteViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void showFavorite();
    // The selected segment's screen.
    void checkFavorite();
    void showFavoriteBooks();
    void showFavorteCategories();
    const std::shared_ptr<ui::SegmentedControl>& getTitleView() const { return segmentedControl_; }

    const std::shared_ptr<StudentBookShelfViewController>& bookShelfViewController() const {
        return bookShelf_;
    }
    const std::shared_ptr<StudentCategoryViewController>& categoryViewController() const {
        return category_;
    }

  private:
    void removeBookShelf();
    void removeCategories();
    void addChild(const std::shared_ptr<ui::ViewController>& child);

    std::shared_ptr<ui::SegmentedControl> segmentedControl_;
    std::shared_ptr<StudentBookShelfViewController> bookShelf_;
    std::shared_ptr<StudentCategoryViewController> category_;
    base::ObserverToken updateObserver_;
};
