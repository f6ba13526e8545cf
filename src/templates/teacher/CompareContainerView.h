#pragma once
// CompareContainerView: the page the course screen shows for word-card and grammar pages that may
// hold several compare groups. It builds one inner page (the word-card page, or the grammar page
// for subtypes 103 and 104) for the group shown, from its own copy of the record with that
// group's key under "CompareGroupKey", and passes every page-engine hook it answers on to that
// page. With two or more groups a segmented control at the bottom right switches groups: pictures
// both groups show fly to their new places, otherwise the old page shrinks away and the new one
// grows in. It is not a template itself: the page creator sets no engine type on it.
//
// The container owns its inner pages; the page engine (or the word complex page) owns the
// container. While a switch runs the container takes no touches, so a second switch cannot start
// before the first has ended.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/pages/TeacherPageHooks.h"
#include "src/templates/teacher/TeacherBaseTemplateView.h"
#include "ui/View.h"

namespace base {
struct Notification;
}
namespace ui {
class SegmentedControl;
}
class CourseContentTemplate;

class CompareContainerView : public ui::View,
                             public TeacherPageHooks,
                             public CourseTemplateViewDelegate {
  public:
    // `pageIndex`: the record's position in the page list on screen, handed on to the inner
    // grammar page (-1 outside a list).
    static std::shared_ptr<CompareContainerView> create(const gfx::Rect& frame,
                                                        const base::Value& record,
                                                        std::int32_t pageIndex = -1);
    // Public for make_shared only; use create().
    CompareContainerView(const gfx::Rect& frame, const base::Value& record,
                         std::int32_t pageIndex = -1);
    std::int32_t pageIndex() const { return pageIndex_; }
    ~CompareContainerView() override;
    std::string className() const override { return "CompareContainerView"; }

    // The group keys a record shows, in display order: "list" alone when the record has its own
    // card list; else the groups of "contrastInfo" that "contrastInfoKey" names, ordered by their
    // position there (a key listed there without a group is passed over); else none.
    static std::vector<std::string> groupKeysForRecord(const base::Value& record);

    // --- Page engine hooks, passed on to the inner page ---
    std::optional<std::vector<std::string>> getImageIdArray() override;
    std::optional<base::Value> getTransitionInfo(const std::vector<std::string>& imageIds) override;
    void prepareTransition(const base::Value& transitionInfo) override;
    // A page being left takes its group switch away at once.
    void transition(const base::Value& transitionInfo) override;
    std::optional<std::string> getPageId() override;
    bool respondsToDeletePage() const override { return true; }
    void deletePage() override;
    void checkIsShowHelp() override;
    // Remarks can be added only to a page that has an id.
    void whenPageTransitionFinished() override;

    // --- CourseTemplateViewDelegate ---
    void didAdditionalInfoButtonShowed() override;
    void didAdditionalInfoButtonRemoved() override;

    // Action of the group switch.
    void chooseCatalog(ui::SegmentedControl& sender);
    // A card was enlarged or brought back: the switch leaves the screen or returns.
    void handleExplanationImageIsDoubleTapped(const base::Notification& notification);

    const base::Value& info() const { return info_; }
    const std::shared_ptr<CourseContentTemplate>& currentView() const { return currentView_; }
    const std::shared_ptr<CourseContentTemplate>& nextView() const { return nextView_; }
    std::int32_t currentViewIndex() const { return currentViewIndex_; }
    std::int32_t lastViewIndex() const { return lastViewIndex_; }
    const std::vector<std::string>& groupKeyArray() const { return groupKeyArray_; }
    const std::shared_ptr<ui::SegmentedControl>& optSegmentedControl() const {
        return optSegmentedControl_;
    }

  protected:
    void setUp() override;
    // Makes the inner page of a subtype (none for a subtype that has no inner page). Tests put
    // stand-in pages here.
    virtual std::shared_ptr<CourseContentTemplate> makeInnerPage(std::int64_t subtype,
                                                                 const gfx::Rect& frame,
                                                                 const base::Value& record);

  private:
    void initGroupKeys();
    std::shared_ptr<CourseContentTemplate> createTemplateView();
    void createOptButtons();
    void setOptButtonPosition(const std::shared_ptr<CourseContentTemplate>& page);
    void placeOptButton(const std::shared_ptr<CourseContentTemplate>& page);
    void switchWithSharedPictures(const base::Value& transitionInfo);
    void switchByShrinking();
    void actionAfterViewTransition();
    bool hasCompareGroups() const;

    base::Value info_;
    std::int32_t pageIndex_ = -1;
    std::shared_ptr<CourseContentTemplate> currentView_;
    std::shared_ptr<CourseContentTemplate> nextView_;
    std::int32_t currentViewIndex_ = 0;
    std::int32_t lastViewIndex_ = 0;
    std::vector<std::string> groupKeyArray_;
    std::shared_ptr<ui::SegmentedControl> optSegmentedControl_;
};
