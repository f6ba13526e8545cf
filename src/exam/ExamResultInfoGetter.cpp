#include "src/exam/ExamResultInfoGetter.h"

#include "base/TestReset.h"
#include "base/Value.h"
#include "src/Common/TeacherGlobal.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/pages/PagesEnvironment.h"

namespace {

std::unique_ptr<ExamResultInfoGetter>& examResultGetterInstance() {
    static std::unique_ptr<ExamResultInfoGetter> instance;
    return instance;
}

}  // namespace

ExamResultInfoGetter& ExamResultInfoGetter::sharedInstance() {
    static const base::TestResetRegistration registration(
        "ExamResultInfoGetter", base::ResetLayer::App, [] { resetForTesting(); });
    auto& instance = examResultGetterInstance();
    if (!instance) instance.reset(new ExamResultInfoGetter());
    return *instance;
}

void ExamResultInfoGetter::resetForTesting() {
    examResultGetterInstance().reset();
}

void ExamResultInfoGetter::registerPagesEnvironment() {
    // The rate is read straight from the cached answers: building a chart view per page only to
    // read one number would cost a view for every exam page sorted.
    PagesEnvironment::setExamErrorRate([](const base::Value& examRecord) {
        return ExamItemResultChartView::errorRateOfQuestion(examRecord.get("id").stringValue());
    });
    PagesEnvironment::setUpdateExamResultInfo([](int type) {
        ExamResultInfoGetter::sharedInstance().updateExamResultInfoWithType(type);
    });
}

void ExamResultInfoGetter::updateExamResultInfoWithType(std::int64_t type) {
    const auto& categoryId = TeacherGlobal::sharedInstance().currentCategoryId();
    // Without a course there is nothing to ask for.
    if (!categoryId) return;
    requests_.push_back({*categoryId, type != 0});
}
