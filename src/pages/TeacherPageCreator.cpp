#include "src/pages/TeacherPageCreator.h"

#include <map>
#include <utility>

#include "ui/View.h"

// Placeholder bodies so the engine links; the creator's own work replaces them.
namespace {
std::map<std::string, TeacherPageCreator::TemplateMaker>& templateRegistry() {
    static std::map<std::string, TeacherPageCreator::TemplateMaker> registry;
    return registry;
}
}  // namespace

void TeacherPageCreator::registerTemplate(const std::string& className, TemplateMaker maker) {
    templateRegistry()[className] = std::move(maker);
}

bool TeacherPageCreator::isTemplateRegistered(const std::string& className) {
    return templateRegistry().count(className) > 0;
}

TeacherPageCreator::TeacherPageCreator(base::Value testViewInfoArray)
    : testViewInfoArray_(std::move(testViewInfoArray)) {}

TeacherPageCreator::~TeacherPageCreator() = default;

std::shared_ptr<ui::View> TeacherPageCreator::createTestView(std::int32_t) {
    return nullptr;
}
std::string TeacherPageCreator::templateClassNameForRecord(const base::Value&) {
    return {};
}
std::shared_ptr<ui::View> TeacherPageCreator::createTitleView() {
    return ui::View::create();
}
std::shared_ptr<ui::View> TeacherPageCreator::createCourseCoverView() {
    return ui::View::create();
}
std::shared_ptr<ui::View> TeacherPageCreator::createKeywordCandidateView(
    const std::vector<std::string>&) {
    return ui::View::create();
}
std::shared_ptr<ui::View> TeacherPageCreator::createCourseCountView(bool) {
    return ui::View::create();
}
bool TeacherPageCreator::isOralTemplate(const std::shared_ptr<ui::View>&) {
    return false;
}
void TeacherPageCreator::setCompareGroupKey(const std::string&) {}
void TeacherPageCreator::setTestViewInfoArray(const base::Value& list) {
    testViewInfoArray_ = list;
}
