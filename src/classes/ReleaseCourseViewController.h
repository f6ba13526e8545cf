#pragma once
// ReleaseCourseViewController: where the teacher recommends lessons to classes. Today it is the
// first step only: it lists the teacher's classes as last fetched (the cached class list), under
// the title it is given, for the lessons it was handed (categoryIds). Sending the
// recommendation is not part of it yet; the list answers no class choice.
//
// The lesson list of a book pushes it with the whole series (isRecommendBook); on phones it comes
// in the dark style. In a popover it keeps the size of the list that pushed it.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class ReleaseCourseViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "ReleaseClassCell";
    static constexpr const char* kNoClassText = "暂无班级";

    static std::shared_ptr<ReleaseCourseViewController> create() {
        return ui::ViewController::make<ReleaseCourseViewController>();
    }
    ~ReleaseCourseViewController() override;
    std::string className() const override { return "ReleaseCourseViewController"; }

    void setIsRecommendBook(bool v) { isRecommendBook_ = v; }
    bool isRecommendBook() const { return isRecommendBook_; }
    void setIsBlackStyle(bool v) { isBlackStyle_ = v; }
    bool isBlackStyle() const { return isBlackStyle_; }
    void setBackTitle(const std::string& v) { backTitle_ = v; }
    const std::string& backTitle() const { return backTitle_; }
    void setTitleText(const std::string& v) { titleText_ = v; }
    const std::string& titleText() const { return titleText_; }
    void setCategoryIds(std::vector<std::string> ids) { categoryIds_ = std::move(ids); }
    const std::vector<std::string>& categoryIds() const { return categoryIds_; }
    void setPopContentSize(gfx::Size size) { popContentSize_ = size; }
    gfx::Size popContentSize() const { return popContentSize_; }

    // The class names shown, in the cached list's order.
    const std::vector<std::string>& classNames() const { return classNames_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    bool isRecommendBook_ = false;
    bool isBlackStyle_ = false;
    std::string backTitle_;
    std::string titleText_;
    std::vector<std::string> categoryIds_;
    gfx::Size popContentSize_;
    std::vector<std::string> classNames_;
    std::shared_ptr<ui::TableView> tableView_;
};
