#include "src/templates/teacher/CourseBaseTemplateView.h"

#include "src/Common/TransitionTextView.h"
#include "ui/Button.h"

std::shared_ptr<CourseBaseTemplateView> CourseBaseTemplateView::create(const gfx::Rect& frame,
                                                                       const base::Value& record) {
    return ui::View::make<CourseBaseTemplateView>(frame, record);
}

void CourseBaseTemplateView::initVariables() {
    TeacherBaseTemplateView::initVariables();
    htmlFontColor_ = "#FFF";
}

bool CourseBaseTemplateView::hasLogicTree() const {
    return hasValidTextInfoByKey("tree") || hasValidTextInfoByKey("new_tree");
}

void CourseBaseTemplateView::createTransitionView() {}
void CourseBaseTemplateView::alterLogicTree() {}
