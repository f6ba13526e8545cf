#include "src/pages/TeacherPageManager.h"

#include "src/pages/PageContainerGestureManager.h"
#include "src/pages/PageProgressView.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/WordSlider.h"
#include "ui/View.h"

// Placeholder bodies so the course screen links; the engine's own work replaces them.
std::shared_ptr<TeacherPageManager> TeacherPageManager::create(
    const std::string& categoryId, std::int64_t pageType, const std::shared_ptr<ui::View>& parent) {
    auto m = std::make_shared<TeacherPageManager>();
    m->categoryId_ = categoryId;
    m->pageType_ = pageType;
    m->parentView_ = parent;
    return m;
}
std::shared_ptr<TeacherPageManager> TeacherPageManager::createWithViewInfo(
    const base::Value& list, const std::shared_ptr<ui::View>& parent) {
    auto m = std::make_shared<TeacherPageManager>();
    m->testViewInfoArray_ = list;
    m->testViewManagerType_ = 1;
    m->parentView_ = parent;
    return m;
}
TeacherPageManager::TeacherPageManager() = default;
TeacherPageManager::~TeacherPageManager() = default;
void TeacherPageManager::showNextPage_completion(std::int64_t, std::function<void()>) {}
void TeacherPageManager::showNextPage(std::int64_t d) {
    showNextPage_completion(d, nullptr);
}
void TeacherPageManager::setCurrentTestIndex(std::int32_t index) {
    currentTestIndex_ = index;
}
void TeacherPageManager::gotoPageByPageIndex(std::int32_t index) {
    gotoPageByPageIndex_checkIsSamePage(index, true);
}
void TeacherPageManager::gotoPageByPageIndex_checkIsSamePage(std::int32_t, bool) {}
void TeacherPageManager::doubleTappedAction() {}
void TeacherPageManager::removeCurrentView() {}
void TeacherPageManager::hidePageProgressView() {}
void TeacherPageManager::clear() {}
void TeacherPageManager::clear_completion(bool, std::function<void()> completion) {
    if (completion) completion();
}
void TeacherPageManager::clearVerticallyWithCompletion(std::function<void()> completion) {
    if (completion) completion();
}
void TeacherPageManager::genieDisappearWithCompletion(std::function<void()> completion) {
    if (completion) completion();
}
void TeacherPageManager::stopPlayers() {}
bool TeacherPageManager::isCourseBackcoverStatisticPage() const {
    return false;
}
bool TeacherPageManager::canShowHelp() const {
    return false;
}
void TeacherPageManager::setViewInteraction(bool) {}
void TeacherPageManager::playSlider(const base::Value&) {}
void TeacherPageManager::removeSlider() {}
void TeacherPageManager::hideCurrentView() {}
void TeacherPageManager::showCurrentView() {}
void TeacherPageManager::setTestViewInfoArray(const base::Value& list) {
    testViewInfoArray_ = list;
}
std::vector<std::string> TeacherPageManager::getKeywordList() {
    return keywordList_;
}
bool TeacherPageManager::hasKeywordList() {
    return !keywordList_.empty();
}
std::optional<std::string> TeacherPageManager::getKeyword(const base::Value&) {
    return std::nullopt;
}
bool TeacherPageManager::needShowTitleView() const {
    return false;
}
bool TeacherPageManager::needShowCourseCover() const {
    return false;
}
