#include "src/templates/teacher/CourseContentTemplate.h"

#include "src/Common/TeacherGlobal.h"
#include "src/templates/teacher/WordExplanationView.h"

std::shared_ptr<CourseContentTemplate> CourseContentTemplate::create(const gfx::Rect& frame,
                                                                     const base::Value& record) {
    return ui::View::make<CourseContentTemplate>(frame, record);
}

CourseContentTemplate::~CourseContentTemplate() = default;

std::optional<std::string> CourseContentTemplate::getPageId() {
    return TeacherBaseTemplateView::getPageId();
}
void CourseContentTemplate::deletePage() {
    TeacherBaseTemplateView::deletePage();
}
std::optional<std::vector<std::string>> CourseContentTemplate::getImageIdArray() {
    return imageIdArray_;
}
std::optional<base::Value> CourseContentTemplate::getTransitionInfo(
    const std::vector<std::string>&) {
    return base::Value::dictionary();
}
void CourseContentTemplate::prepareTransition(const base::Value&) {}
void CourseContentTemplate::transition(const base::Value&) {}
std::string CourseContentTemplate::getAuditId() {
    return TeacherBaseTemplateView::getAuditId();
}
bool CourseContentTemplate::hasAdditionalInfo() {
    return TeacherBaseTemplateView::hasAdditionalInfo();
}
base::Value CourseContentTemplate::getAddionalInfo() {
    return TeacherBaseTemplateView::getAddionalInfo();
}
void CourseContentTemplate::hideWordView(const std::string&) {}
void CourseContentTemplate::showWordViewAnimation(const std::string&) {}
void CourseContentTemplate::alterWordInfo() {}
void CourseContentTemplate::showCompareButton() {}
void CourseContentTemplate::gotoCompareView() {}
void CourseContentTemplate::didShowSentence(const gfx::Rect&) {}
void CourseContentTemplate::didHideSentence() {}
void CourseContentTemplate::didAdditionalInfoButtonShowed() {}
void CourseContentTemplate::didAdditionalInfoButtonRemoved() {}
void CourseContentTemplate::initVariables() {
    CourseBaseTemplateView::initVariables();
}
void CourseContentTemplate::createCustomView() {
    CourseBaseTemplateView::createCustomView();
}
void CourseContentTemplate::countTeachInfo() {}
std::shared_ptr<WordExplanationInfo> CourseContentTemplate::getWordExplanationInfo(
    const base::Value&, int) {
    return std::make_shared<WordExplanationInfo>();
}
void CourseContentTemplate::createWordExplanationView(const std::shared_ptr<WordExplanationInfo>&,
                                                      int) {}
void CourseContentTemplate::setUnitViewSpanValue() {}
void CourseContentTemplate::setViewPostionForUnits() {}
void CourseContentTemplate::setWordExplanationViewImageEffect() {}
void CourseContentTemplate::createAlterButtonForSingleWordView() {}
void CourseContentTemplate::addAuditNumber(const std::shared_ptr<WordExplanationView>&, int) {}
void CourseContentTemplate::resetTitleLabel() {}
void CourseContentTemplate::makeTitleSmall() {}
void CourseContentTemplate::makeTitleSmall(double) {}
bool CourseContentTemplate::canShowWordsOnTop() const {
    return false;
}
bool CourseContentTemplate::canShowRotateWordsHelp() const {
    return true;
}
base::Value CourseContentTemplate::compareGroup() const {
    return {};
}
