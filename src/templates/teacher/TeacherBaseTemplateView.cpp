#include "src/templates/teacher/TeacherBaseTemplateView.h"

#include "base/NotificationCenter.h"
#include "src/Common/TeacherGlobal.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "ui/SwipeGestureRecognizer.h"

std::shared_ptr<TeacherBaseTemplateView> TeacherBaseTemplateView::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherBaseTemplateView>(frame, record);
}

TeacherBaseTemplateView::~TeacherBaseTemplateView() = default;

void TeacherBaseTemplateView::setUp() {
    ui::View::setUp();
    setUserInteractionEnabled(true);
    courseFunctionButtonManager_ = std::make_shared<CourseFunctionButtonManager>();
    initVariables();
    createBackground();
    createBackScrollView();
    addCommonObservers();
    createCustomView();
    addGesture();
    countTeachInfo();
    prepareAudit();
}

void TeacherBaseTemplateView::createBackground() {}
void TeacherBaseTemplateView::createBackground(const std::string&) {}
void TeacherBaseTemplateView::createBackScrollView() {}
void TeacherBaseTemplateView::addCommonObservers() {}
void TeacherBaseTemplateView::createCustomView() {}
void TeacherBaseTemplateView::createFlipButton() {}
void TeacherBaseTemplateView::createSelectBox() {}

void TeacherBaseTemplateView::addGesture() {
    std::weak_ptr<TeacherBaseTemplateView> weakSelf = sharedAs<TeacherBaseTemplateView>();
    for (const bool rightward : {false, true}) {
        auto recognizer = std::make_shared<ui::SwipeGestureRecognizer>(
            [weakSelf, rightward](ui::GestureRecognizer&) {
                if (auto self = weakSelf.lock()) self->handleSwipe(rightward);
            });
        recognizer->setDirection(rightward ? ui::SwipeDirection::Right : ui::SwipeDirection::Left);
        addGestureRecognizer(recognizer);
    }
}

void TeacherBaseTemplateView::handleSwipe(bool rightward) {
    if (canSlide_) doSwipeAction(rightward ? 1 : 0);
}
void TeacherBaseTemplateView::handleFlip(int tag) {
    doSwipeAction(tag);
}

void TeacherBaseTemplateView::whenPageTransitionFinished() {}

std::optional<std::string> TeacherBaseTemplateView::getPageId() {
    if (auto checksum = info_.get("checksum").asString()) return std::string(*checksum);
    return std::nullopt;
}

void TeacherBaseTemplateView::deletePage() {}

bool TeacherBaseTemplateView::hasValidTextInfoByKey(const std::string&) const {
    return false;
}
base::Value TeacherBaseTemplateView::getLogicTree(const base::Value& record) {
    return record.has("new_tree") ? record.get("new_tree") : record.get("tree");
}
std::string TeacherBaseTemplateView::getSourceTextWithInfo(const base::Value&) {
    return {};
}
std::string TeacherBaseTemplateView::getAuditId() {
    return info_.get("audit").stringValue();
}
base::Value TeacherBaseTemplateView::getAddionalInfo() {
    return info_.get("popup");
}
bool TeacherBaseTemplateView::hasAdditionalInfo() {
    return false;
}
void TeacherBaseTemplateView::createAdditionalInfoButton() {}
void TeacherBaseTemplateView::removeAdditionalInfoButton() {}
void TeacherBaseTemplateView::showAdditionalInfo() {}
std::optional<std::string> TeacherBaseTemplateView::getPageRemark() {
    return std::nullopt;
}
void TeacherBaseTemplateView::addRemark() {}
void TeacherBaseTemplateView::closeRemarkEditor() {}

void TeacherBaseTemplateView::doSwipeAction(std::int64_t direction) {
    if (!TeacherGlobal::sharedInstance().canSwipe()) return;
    base::NotificationCenter::defaultCenter().post(
        "DidPageSwiped", base::Value(std::static_pointer_cast<base::Object>(shared_from_this())),
        base::Value::dictionary(
            {{"SwipeDirectionKey", direction}, {"TestViewManagerTypeKey", testViewManagerType_}}));
}

void TeacherBaseTemplateView::notifyPageDeleted(bool) {}
void TeacherBaseTemplateView::createAlterButton() {}
void TeacherBaseTemplateView::createAlterButton(const std::string&, gfx::Point) {}
void TeacherBaseTemplateView::createAnnotationButton() {}
void TeacherBaseTemplateView::showAnnotationTextView() {}
void TeacherBaseTemplateView::clearAnnotationTextView() {}
void TeacherBaseTemplateView::showNewVersionHelpViewAtPoint(gfx::Point, const std::string&) {}
void TeacherBaseTemplateView::hideNewVersionHelpView() {}
void TeacherBaseTemplateView::beginAudit() {}
void TeacherBaseTemplateView::showAudit() {}
void TeacherBaseTemplateView::getSignFromServer() {}
void TeacherBaseTemplateView::showSign(int, int, bool) {}
std::string TeacherBaseTemplateView::signText(int, int, bool) {
    return "□";
}
bool TeacherBaseTemplateView::canShowNewExamDataAlertView() const {
    return false;
}
bool TeacherBaseTemplateView::isItemSelected() {
    return false;
}
std::string TeacherBaseTemplateView::getQuestionButtonImageByChecked(bool) const {
    return {};
}
void TeacherBaseTemplateView::questionSelectStateChanged() {}
void TeacherBaseTemplateView::checkExamItemRepeat() {}
void TeacherBaseTemplateView::handleSelectBoxCheckAction(bool) {}
void TeacherBaseTemplateView::updateSelectStateAfterCheck(bool) {}
void TeacherBaseTemplateView::handleSelectedRuleChanged() {}
void TeacherBaseTemplateView::didReceiveNewExamData() {}
void TeacherBaseTemplateView::keyboardWillShow(const base::Notification&) {}
void TeacherBaseTemplateView::keyboardWillChange(const base::Notification&) {}
void TeacherBaseTemplateView::keyboardWillHide(const base::Notification&) {}
void TeacherBaseTemplateView::removeCommonObserver(const std::string&) {}
