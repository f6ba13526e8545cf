#pragma once
// TeacherCategoryViewController: the lessons of one book. Choosing a lesson sets the current
// lesson and posts "CategoryIsSelected" (or hands the choice to didSelectCategory); a lesson with
// sub-lessons opens a nested list. On the teacher's own book it adds, renames and deletes lessons
// through its host's callbacks; on other books it offers "推荐课程".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/ViewController.h"

class CategoryInfo;

class TeacherCategoryViewController : public ui::ViewController {
  public:
    using CategoryList = std::vector<std::shared_ptr<CategoryInfo>>;
    static std::shared_ptr<TeacherCategoryViewController> create(CategoryList categories,
                                                                 bool checkSummary = false);
    std::string className() const override { return "TeacherCategoryViewController"; }

    // The course screen's lesson popover: gets (needUpdate, selection dictionary).
    void setDidSelectCategory(std::function<void(bool needUpdate, const base::Value& info)> cb) {
        didSelectCategory_ = std::move(cb);
    }
    void setCreateCategory(std::function<void()> cb) { createCategory_ = std::move(cb); }
    void setDeleteCategory(std::function<void(const std::string& id)> cb) {
        deleteCategory_ = std::move(cb);
    }
    void setRenameCategoryName(
        std::function<void(const std::string& id, const std::string& name)> cb) {
        renameCategoryName_ = std::move(cb);
    }
    // Turns editing on (add button, swipe delete, double-tap rename).
    void setBarbuttonItems();
    const CategoryList& categories() const { return categories_; }

    TeacherCategoryViewController() = default;

  protected:
    CategoryList categories_;
    bool checkSummary_ = false;
    bool canEdit_ = false;
    std::function<void(bool, const base::Value&)> didSelectCategory_;
    std::function<void()> createCategory_;
    std::function<void(const std::string&)> deleteCategory_;
    std::function<void(const std::string&, const std::string&)> renameCategoryName_;
};
