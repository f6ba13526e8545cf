#pragma once
// ClozeTestCoordinator: ties a cloze page's question pages to its passage. It lists the blanks
// (one per question, in the passage's marker form), builds the all-right passage, turns a chosen
// option into the blank's filling "word(n)", and keeps the passage on the current question's
// blank as the question pages are swiped. It is the delegate of the paged question container;
// the template owns it and holds the helper and the container it points at.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"

class ClozeTextReadingViewHelper;

class ClozeTestCoordinator : public PLEUIScrollViewWithPageControlDelegate,
                             public std::enable_shared_from_this<ClozeTestCoordinator> {
  public:
    static std::shared_ptr<ClozeTestCoordinator> initWithQuestionArray(
        const base::Value& questionArray);
    explicit ClozeTestCoordinator(base::Value questionArray);

    void setReadingViewHelper(const std::shared_ptr<ClozeTextReadingViewHelper>& helper) {
        readingViewHelper_ = helper;
    }
    // Also makes this coordinator the container's delegate.
    void setQuesitonScrollView(const std::shared_ptr<PLEUIScrollViewWithPageControl>& view);
    void setChangePageIndex(std::function<void(int)> callback) {
        changePageIndex_ = std::move(callback);
    }

    // Lists the blanks, builds the all-right passage and shows the blanks in gold.
    void initTextView();
    // The marker of question `index`'s blank: "___(n)" when the passage has "__(" anywhere, else
    // "__n__"; "" for an index outside the questions.
    std::string getIndicator(std::int32_t index) const;
    // Question `index` was answered `itemText`: its blank shows "itemText(n)". An index outside
    // the questions or the blank list changes nothing.
    void answerActionWithItemIndex_andItemText(std::int64_t index, const std::string& itemText);
    void didEndDecelerating(int pageIndex) override;

    const base::Value& questionArray() const { return questionArray_; }
    std::shared_ptr<ClozeTextReadingViewHelper> readingViewHelper() const {
        return readingViewHelper_.lock();
    }
    std::shared_ptr<PLEUIScrollViewWithPageControl> quesitonScrollView() const {
        return quesitonScrollView_.lock();
    }

  private:
    std::string sequenceOf(size_t index) const;

    base::Value questionArray_;
    std::weak_ptr<ClozeTextReadingViewHelper> readingViewHelper_;
    std::weak_ptr<PLEUIScrollViewWithPageControl> quesitonScrollView_;
    std::function<void(int)> changePageIndex_;
};
