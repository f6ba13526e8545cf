#pragma once
// The article statistics of a self-study article page.
//
// ArticleLearningStatisticHelper: works out the article's identity (its id, the MD5 of
// the page's text, or the page's checksum), level, word count and speed from the page record;
// when the reading timer fires, the text counts as read and, unless the page plays the article,
// a reading record goes to the student store; each listening report writes a listening record
// of the listened time and the words (the extra words read sentence by sentence, plus the
// article's once it counted as read).

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Value.h"
#include "src/storage/ArticleInfo.h"

class ReadChecker;

class ArticleLearningStatisticHelper
    : public std::enable_shared_from_this<ArticleLearningStatisticHelper> {
  public:
    static constexpr const char* kDefaultIdentity = "5c5800eb53a8c1d7530a0299e6f6a6b4";

    static std::shared_ptr<ArticleLearningStatisticHelper> create(const base::Value& info,
                                                                  bool hasListening = false);
    ~ArticleLearningStatisticHelper();

    void setDidFinishRead(std::function<void()> block) { didFinishRead_ = std::move(block); }
    void startReadTimer();
    void doArticleListeningStatistic_withExtraStepByStepReadWordsCount(double duration,
                                                                       std::int64_t extraWords);
    void doArticleListeningStatistic(double duration) {
        doArticleListeningStatistic_withExtraStepByStepReadWordsCount(duration, 0);
    }
    void clear();
    void setArticleReadingWordCount();
    void handleFinishReading();

    const ArticleInfo& articleInfo() const { return articleInfo_; }
    std::int64_t wordCount() const { return wordCount_; }
    bool didRead() const { return didRead_; }
    bool hasReadChecker() const { return readChecker_ != nullptr; }

  private:
    ArticleLearningStatisticHelper() = default;
    void initWithInfo_hasListening(const base::Value& info, bool hasListening);

    base::Value info_;
    ArticleInfo articleInfo_;
    bool hasListening_ = false;
    std::int64_t wordCount_ = 0;
    std::shared_ptr<ReadChecker> readChecker_;
    bool didRead_ = false;
    std::function<void()> didFinishRead_;
};
