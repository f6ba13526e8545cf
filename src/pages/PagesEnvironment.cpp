#include "src/pages/PagesEnvironment.h"

#include <utility>

#include "base/Value.h"

namespace {

struct PagesHooks {
    std::function<float(const base::Value&)> examErrorRate;
    std::function<void(int)> updateExamResultInfo;
    std::function<void()> deleteWordsRecorder;
};

PagesHooks& hooks() {
    static PagesHooks h;
    return h;
}

}  // namespace

void PagesEnvironment::setExamErrorRate(std::function<float(const base::Value&)> hook) {
    hooks().examErrorRate = std::move(hook);
}

float PagesEnvironment::examErrorRate(const base::Value& examRecord) {
    return hooks().examErrorRate ? hooks().examErrorRate(examRecord) : 0.0f;
}

void PagesEnvironment::setUpdateExamResultInfo(std::function<void(int)> hook) {
    hooks().updateExamResultInfo = std::move(hook);
}

void PagesEnvironment::updateExamResultInfoWithType(int type) {
    if (hooks().updateExamResultInfo) hooks().updateExamResultInfo(type);
}

void PagesEnvironment::setDeleteWordsRecorder(std::function<void()> hook) {
    hooks().deleteWordsRecorder = std::move(hook);
}

void PagesEnvironment::deleteWordsRecorder() {
    if (hooks().deleteWordsRecorder) hooks().deleteWordsRecorder();
}

void PagesEnvironment::resetForTesting() {
    hooks() = PagesHooks{};
}
