/*
 * Ties each question to its blank by position: initTextView appends one marker per question to the
 * helper's indicatorList, and answers and page changes then look a blank up under the question's
 * own index. That match holds when the list starts empty, so initTextView belongs after the helper
 * has captured its passage, once, and before answers arrive. The helper is held weakly; each
 * method that touches the passage locks it first and leaves the passage alone when it is gone.
 */
#include "src/pages/ClozeTestCoordinator.h"

#include "src/pages/ClozeTextReadingViewHelper.h"
#include "ui/TextView.h"

std::shared_ptr<ClozeTestCoordinator> ClozeTestCoordinator::initWithQuestionArray(
    const base::Value& questionArray) {
    return std::make_shared<ClozeTestCoordinator>(questionArray);
}

// Anything but an array becomes an empty array, so count() is 0 and the index checks below turn
// every question index away.
ClozeTestCoordinator::ClozeTestCoordinator(base::Value questionArray)
    : questionArray_(questionArray.isArray() ? std::move(questionArray) : base::Value::array()) {}

void ClozeTestCoordinator::setQuesitonScrollView(
    const std::shared_ptr<PLEUIScrollViewWithPageControl>& view) {
    quesitonScrollView_ = view;
    // weak_from_this() gives a usable pointer only once a shared_ptr owns this object, so this
    // cannot be done from the constructor.
    if (view) view->setDelegate(weak_from_this());
}

std::string ClozeTestCoordinator::sequenceOf(size_t index) const {
    return questionArray_.at(index).get("sequence").stringValue();
}

std::string ClozeTestCoordinator::getIndicator(std::int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= questionArray_.count()) return "";
    const auto helper = readingViewHelper();
    // One test decides the form for the whole passage; "__(" is also found inside "___(". Sequence
    // "3" gives "___(3)" if it is there, else "__3__".
    const bool parenthesised = helper && helper->originalText().find("__(") != std::string::npos;
    const std::string n = sequenceOf(static_cast<size_t>(index));
    return parenthesised ? "___(" + n + ")" : "__" + n + "__";
}

void ClozeTestCoordinator::initTextView() {
    const auto helper = readingViewHelper();
    if (!helper) return;
    if (auto view = helper->targetTextView())
        helper->setStressFont(gfx::Font("MyriadSetPro-Semibold", view->font().pointSize()));
    for (size_t i = 0; i < questionArray_.count(); ++i) {
        const std::string marker = getIndicator(static_cast<std::int32_t>(i));
        helper->indicatorList().push_back(marker);
        const base::Value question = questionArray_.at(i);
        const std::string filling =
            question.get("right").at(0).stringValue() + "(" + sequenceOf(i) + ")";
        // A blank missing from the passage leaves the all-right passage as it was, so the one
        // styled before it still stands.
        if (auto full = helper->getAttrStringWithReplaceText_indicator_isForFullRight(filling,
                                                                                      marker, true))
            helper->setRightFullText(std::move(full));
    }
    helper->stressIndicator();
}

void ClozeTestCoordinator::answerActionWithItemIndex_andItemText(std::int64_t index,
                                                                 const std::string& itemText) {
    const auto helper = readingViewHelper();
    if (!helper || index < 0) return;
    const auto i = static_cast<size_t>(index);
    if (i >= questionArray_.count() || i >= helper->indicatorList().size()) return;
    // Must be a copy: the helper takes the indicator by reference and overwrites this list entry
    // before searching for the old content, so a reference into the list would already read as the
    // new filling.
    const std::string old = helper->indicatorList()[i];
    helper->replaceText_withIndicator_indicatorIndex(itemText + "(" + sequenceOf(i) + ")", old, i);
}

void ClozeTestCoordinator::didEndDecelerating(int pageIndex) {
    const auto helper = readingViewHelper();
    if (helper && pageIndex >= 0) {
        const auto i = static_cast<size_t>(pageIndex);
        // The entry is the blank's current content, so the scroll finds it both before and after
        // an answer. The page callback below runs even when no blank matches the page.
        if (i < questionArray_.count() && i < helper->indicatorList().size())
            helper->scrollToShowEndOf(helper->indicatorList()[i]);
    }
    if (changePageIndex_) changePageIndex_(pageIndex);
}
