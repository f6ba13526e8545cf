/*
 * Counts reading time down with a repeating timer that holds the checker only weakly, so releasing
 * the last owner ends the count through the destructor.
 */
#include "src/stats/ReadChecker.h"

#include "base/Timer.h"

std::shared_ptr<ReadChecker> ReadChecker::initWithReadingWordCount(std::int64_t wordCount) {
    return std::make_shared<ReadChecker>(wordCount);
}

ReadChecker::~ReadChecker() {
    clear();
}

void ReadChecker::startReadTimer() {
    if (readTimer_) return;
    validReadTime_ = static_cast<double>(wordCount_) / (10.0 / 3.0);
    std::weak_ptr<ReadChecker> weak = weak_from_this();
    readTimer_ = base::Timer::scheduledTimer(1.0, true, [weak](base::Timer&) {
        if (auto self = weak.lock()) self->checkIsFinishReading();
    });
}

void ReadChecker::checkIsFinishReading() {
    validReadTime_ -= 1;
    // A remainder of rounding size counts as zero; otherwise it could cost one more tick.
    if (validReadTime_ > 1e-9) return;
    // Stopped but kept, so that a second start does nothing.
    if (readTimer_) readTimer_->invalidate();
    // Called after the invalidation, so the block already finds the counting stopped.
    if (didFinishRead_) didFinishRead_();
}

bool ReadChecker::isCounting() const {
    return readTimer_ && readTimer_->isValid();
}

void ReadChecker::clear() {
    if (!readTimer_) return;
    readTimer_->invalidate();
    readTimer_.reset();
}
