#pragma once
// TeacherGlobal: the teacher edition's app-wide state beside CommonGlobal: the current course,
// which it keeps in step with CommonGlobal's current course id, the page-type table, the current
// book, lesson and class, the modes of the course screen and weak references to the screens
// others need to reach. It stores nothing itself; values live for the process.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

namespace ui {
class ImageView;
class View;
class ViewController;
class Window;
}  // namespace ui
class CategoryInfo;
class CoursePageList;
class HistoryInfo;

class TeacherGlobal {
  public:
    static TeacherGlobal& sharedInstance();
    static void resetForTesting();

    const std::optional<std::string>& currentCategoryId() const { return currentCategoryId_; }
    // Also sets CommonGlobal's current course id, so both name the same course.
    void setCurrentCategoryId(std::optional<std::string> id);

    // ---- Page types, the teacher's current book, lesson and class, and the small operations on
    // ---- page records (TeacherGlobal_PageTypes.cpp).
    // The titles of page types 0 to 12, indexed by type.
    const std::vector<std::string>& pageTypeTitles() const;
    // The title of the type; "" for a type outside the table (negative ones included).
    std::string getPageTypeTitle(std::int64_t type) const;
    // A page's id: its "checksum", except that a word page (type 0, subtype 100) is known by its
    // word and picture, and a folded word page ("complex") by the word page it holds.
    std::optional<std::string> getPageId(const base::Value& page) const;
    // "<word>-<image>" of the only entry of the record's "list"; nullopt unless it has exactly one
    // and that one is a dictionary.
    std::optional<std::string> getSingleWordPageId(const base::Value& page) const;
    // The "word" of the only entry of the record's "list"; nullopt for another count or no word.
    std::optional<std::string> getKeyword(const base::Value& page) const;
    // Where the picture of a page removed for the current class is kept:
    // <removed pages>/<lesson>-<page>-<class id>. "" without a user folder or for an id that is
    // not a single safe file name.
    std::string getDeletedImagePathByPageId(const std::optional<std::string>& pageId) const;
    // The operations on the teacher's stores (deletePage, getSelectedClassName, getExamResult,
    // isCanCreateCutomizeBook, getCategoryInfo) live with the stores: TeacherGlobal_Stores.
    void initByHistoryInfo(const HistoryInfo& info);
    // The background of test and exam pages ("testbackground1", shown without @2x scaling). A view:
    // defined with the common widgets (src/Common/widgets/TeacherGlobal_Views.cpp).
    std::shared_ptr<ui::ImageView> createDefaultBackground() const;

    std::int64_t currentClassId() const { return currentClassId_; }
    void setCurrentClassId(std::int64_t v) { currentClassId_ = v; }
    const std::optional<std::string>& subPathOfCacheCourse() const { return subPathOfCacheCourse_; }
    void setSubPathOfCacheCourse(std::optional<std::string> v) {
        subPathOfCacheCourse_ = std::move(v);
    }
    bool canRecommend() const { return canRecommend_; }
    void setCanRecommend(bool v) { canRecommend_ = v; }
    const std::shared_ptr<CategoryInfo>& currentParentCategoryInfo() const {
        return currentParentCategoryInfo_;
    }
    void setCurrentParentCategoryInfo(std::shared_ptr<CategoryInfo> v) {
        currentParentCategoryInfo_ = std::move(v);
    }
    std::int64_t swipeDirection() const { return swipeDirection_; }
    void setSwipeDirection(std::int64_t v) { swipeDirection_ = v; }
    // 0 from the library, 1 from the reading history, 2 after an exam was released or updated.
    std::int64_t courseSource() const { return courseSource_; }
    void setCourseSource(std::int64_t v) { courseSource_ = v; }
    std::shared_ptr<ui::ViewController> mainViewController() const {
        return mainViewController_.lock();
    }
    void setMainViewController(std::weak_ptr<ui::ViewController> v) {
        mainViewController_ = std::move(v);
    }
    std::shared_ptr<ui::ViewController> pageContainerViewController() const {
        return pageContainerViewController_.lock();
    }
    void setPageContainerViewController(std::weak_ptr<ui::ViewController> v) {
        pageContainerViewController_ = std::move(v);
    }
    // The page list of the course on screen, held by its page engine (nullptr when none is open).
    // pageSummaryArray and grammarViewStatusArray are read from it.
    std::shared_ptr<CoursePageList> currentPageList() const { return currentPageList_.lock(); }
    void setCurrentPageList(std::weak_ptr<CoursePageList> v) { currentPageList_ = std::move(v); }
    // The words of the word pages of the list on screen, in page order; empty without a list.
    base::Value pageSummaryArray() const;
    bool isAuditMode() const { return isAuditMode_; }
    void setIsAuditMode(bool v) { isAuditMode_ = v; }
    bool isSelectingExamItem() const { return isSelectingExamItem_; }
    void setIsSelectingExamItem(bool v) { isSelectingExamItem_ = v; }
    // One flag per page of the list on screen: true once that grammar page's opening animation
    // has run; empty without a list.
    base::Value grammarViewStatusArray() const;
    bool needSortByErrorRate() const { return needSortByErrorRate_; }
    void setNeedSortByErrorRate(bool v) { needSortByErrorRate_ = v; }
    const base::Value& oneClassExamInfo() const { return oneClassExamInfo_; }
    void setOneClassExamInfo(const base::Value& v) { oneClassExamInfo_ = v.copy(); }
    std::shared_ptr<ui::View> manageClassHudContainer() const {
        return manageClassHudContainer_.lock();
    }
    void setManageClassHudContainer(std::weak_ptr<ui::View> v) {
        manageClassHudContainer_ = std::move(v);
    }
    // 1 for a listening test, 0 for an after-class test: selects the cached result file.
    std::int64_t examCoverType() const { return examCoverType_; }
    void setExamCoverType(std::int64_t v) { examCoverType_ = v; }
    bool canSwipe() const { return canSwipe_; }
    void setCanSwipe(bool v) { canSwipe_ = v; }
    bool canAddRemark() const { return canAddRemark_; }
    void setCanAddRemark(bool v) { canAddRemark_ = v; }
    const base::Value& classStarsInfo() const { return classStarsInfo_; }
    void setClassStarsInfo(const base::Value& v) { classStarsInfo_ = v.copy(); }
    const base::Value& releaseCourseRecieverInfo() const { return releaseCourseRecieverInfo_; }
    void setReleaseCourseRecieverInfo(base::Value v) { releaseCourseRecieverInfo_ = std::move(v); }
    // 0 not tried, 1 logged in, 2 failed.
    std::int64_t chatLoginState() const { return chatLoginState_; }
    void setChatLoginState(std::int64_t v) { chatLoginState_ = v; }
    // The statistics screen on show (the screens of its panes reach it here); not kept alive.
    std::shared_ptr<ui::ViewController> studySVC() const { return studySVC_.lock(); }
    void setStudySVC(std::weak_ptr<ui::ViewController> v) { studySVC_ = std::move(v); }
    std::shared_ptr<ui::Window> currentWindow() const { return currentWindow_.lock(); }
    void setCurrentWindow(std::weak_ptr<ui::Window> v) { currentWindow_ = std::move(v); }
    const std::optional<std::string>& currentBookName() const { return currentBookName_; }
    void setCurrentBookName(std::optional<std::string> v) { currentBookName_ = std::move(v); }
    const std::optional<std::string>& currentBookId() const { return currentBookId_; }
    void setCurrentBookId(std::optional<std::string> v) { currentBookId_ = std::move(v); }
    const std::optional<std::string>& currentCategoryName() const { return currentCategoryName_; }
    void setCurrentCategoryName(std::optional<std::string> v) {
        currentCategoryName_ = std::move(v);
    }
    const std::optional<std::string>& currentCategoryType() const { return currentCategoryType_; }
    void setCurrentCategoryType(std::optional<std::string> v) {
        currentCategoryType_ = std::move(v);
    }
    double currentCategoryDifficulty() const { return currentCategoryDifficulty_; }
    void setCurrentCategoryDifficulty(double v) { currentCategoryDifficulty_ = v; }

  private:
    TeacherGlobal() = default;
    std::optional<std::string> currentCategoryId_;

    std::int64_t currentClassId_ = -1;
    std::optional<std::string> subPathOfCacheCourse_;
    bool canRecommend_ = false;
    std::shared_ptr<CategoryInfo> currentParentCategoryInfo_;
    std::int64_t swipeDirection_ = 0;
    std::int64_t courseSource_ = 0;
    std::weak_ptr<ui::ViewController> mainViewController_;
    std::weak_ptr<ui::ViewController> pageContainerViewController_;
    std::weak_ptr<CoursePageList> currentPageList_;
    bool isAuditMode_ = false;
    bool isSelectingExamItem_ = false;
    bool needSortByErrorRate_ = false;
    base::Value oneClassExamInfo_;
    std::weak_ptr<ui::View> manageClassHudContainer_;
    std::int64_t examCoverType_ = 0;
    bool canSwipe_ = true;
    bool canAddRemark_ = true;
    base::Value classStarsInfo_;
    base::Value releaseCourseRecieverInfo_ = base::Value::dictionary();
    std::int64_t chatLoginState_ = 0;
    std::weak_ptr<ui::Window> currentWindow_;
    std::weak_ptr<ui::ViewController> studySVC_;
    std::optional<std::string> currentBookName_;
    std::optional<std::string> currentBookId_;
    std::optional<std::string> currentCategoryName_;
    std::optional<std::string> currentCategoryType_;
    double currentCategoryDifficulty_ = 0;
};
