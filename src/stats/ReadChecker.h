#pragma once
// ReadChecker: decides when a text counts as read: after it has been on screen 0.3 s per word,
// counted in whole 1-second ticks (10 words: the third tick; 11 words: the fourth; 0 words: the
// first). The finished block runs once per start; a second start while counting or after the end
// does nothing; clear() drops the timer, and a start after it counts the full time again.
// Main thread; the timer runs on the main run loop.

#include <cstdint>
#include <functional>
#include <memory>

namespace base {
class Timer;
}

class ReadChecker : public std::enable_shared_from_this<ReadChecker> {
  public:
    static constexpr double kSecondsPerWord = 0.3;

    static std::shared_ptr<ReadChecker> initWithReadingWordCount(std::int64_t wordCount);
    explicit ReadChecker(std::int64_t wordCount) : wordCount_(wordCount) {}
    ~ReadChecker();

    void startReadTimer();
    // One tick.
    void checkIsFinishReading();
    void clear();

    std::int64_t wordCount() const { return wordCount_; }
    double validReadTime() const { return validReadTime_; }
    bool isCounting() const;
    void setDidFinishRead(std::function<void()> block) { didFinishRead_ = std::move(block); }

  private:
    std::int64_t wordCount_;
    double validReadTime_ = 0;
    std::shared_ptr<base::Timer> readTimer_;
    std::function<void()> didFinishRead_;
};
