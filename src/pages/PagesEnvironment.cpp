/*
 * Holds one process-wide callback slot that higher code fills at launch and page code fires
 * without knowing who filled it; while the slot is empty, firing does nothing.
 */
#include "src/pages/PagesEnvironment.h"

#include <utility>

namespace {

struct PagesHooks {
    std::function<void()> deleteWordsRecorder;
};

PagesHooks& hooks() {
    static PagesHooks h;
    return h;
}

}  // namespace

void PagesEnvironment::setDeleteWordsRecorder(std::function<void()> hook) {
    hooks().deleteWordsRecorder = std::move(hook);
}

void PagesEnvironment::deleteWordsRecorder() {
    if (hooks().deleteWordsRecorder) hooks().deleteWordsRecorder();
}

void PagesEnvironment::resetForTesting() {
    hooks() = PagesHooks{};
}
