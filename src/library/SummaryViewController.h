#pragma once
// SummaryViewController: the page of a book's summary, pushed from a summary row of the book's
// lesson list. It shows the summary's address (the app has no web view yet) and offers the
// book's lessons again from its lesson bar item; choosing a lesson there, or its "back to the
// bookshelf" item, closes the page.
//
// No lesson list shows summary rows today (nothing tells the app a book's summary), so nothing
// opens this page yet; it is kept complete so the rows can be switched on.

#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/ViewController.h"

class CategoryInfo;
namespace ui {
class BarButtonItem;
class Label;
class PopoverController;
}  // namespace ui

class SummaryViewController : public ui::ViewController {
  public:
    using CategoryList = std::vector<std::shared_ptr<CategoryInfo>>;
    static std::shared_ptr<SummaryViewController> initWithURL_info(const std::string& url,
                                                                   CategoryList categories);
    std::string className() const override { return "SummaryViewController"; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Closes the lesson popover and leaves the page.
    void showBookShelf();
    // The book's lessons in a popover from the lesson bar item (nothing without one).
    void showCategoryInfoInPage();
    void handleCategorySelected();

    const std::string& url() const { return url_; }
    const CategoryList& categories() const { return categories_; }
    void setCategoryBarButtonItem(std::shared_ptr<ui::BarButtonItem> item) {
        categoryBarButtonItem_ = std::move(item);
    }
    const std::shared_ptr<ui::PopoverController>& popover() const { return popover_; }

  private:
    std::string url_;
    CategoryList categories_;
    std::shared_ptr<ui::BarButtonItem> categoryBarButtonItem_;
    std::shared_ptr<ui::PopoverController> popover_;
    std::shared_ptr<ui::Label> addressLabel_;
    base::ObserverToken categorySelectedToken_;
};
