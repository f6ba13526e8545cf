/*
 * Fills one ArticleInfo from the page record at creation and reuses it for both the reading and
 * the listening records. A positive word count also creates a ReadChecker, whose callback leads to
 * handleFinishReading. That sets didRead_, which later decides whether a listening report includes
 * the article's own words.
 */
#include "src/stats/ArticleLearningStatisticHelper.h"

#include "src/Common/tools/StringTools.h"
#include "src/account/CurrentStudent.h"
#include "src/stats/ReadChecker.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

// ---- Article statistic -----------------------------------------------------------------------

std::shared_ptr<ArticleLearningStatisticHelper> ArticleLearningStatisticHelper::create(
    const Value& info, bool hasListening) {
    std::shared_ptr<ArticleLearningStatisticHelper> helper(new ArticleLearningStatisticHelper());
    // Runs after the shared_ptr owns the object, because weak_from_this would yield an empty
    // pointer inside the constructor.
    helper->initWithInfo_hasListening(info, hasListening);
    return helper;
}

ArticleLearningStatisticHelper::~ArticleLearningStatisticHelper() {
    clear();
}

void ArticleLearningStatisticHelper::initWithInfo_hasListening(const Value& info,
                                                               bool hasListening) {
    info_ = info;
    hasListening_ = hasListening;
    articleInfo_ = ArticleInfo{};
    articleInfo_.identity = kDefaultIdentity;
    articleInfo_.learnedCount = 1;
    articleInfo_.speed = 1;
    Value article = info.get("info");
    if (!article.isDictionary()) article = info.get("article");
    if (article.isDictionary()) {
        // A present but null "article" does not fall back to "id"; the identity becomes empty.
        const Value id = article.has("article") ? article.get("article") : article.get("id");
        articleInfo_.identity = id.isNilOrNull() ? "" : id.stringValue();
        articleInfo_.level = article.get("level").longLongValue();
        wordCount_ = article.get("number_of_words").longLongValue();
        articleInfo_.speed = article.has("speed") ? article.get("speed").longLongValue() : 0;
    } else if (info.has("text")) {
        const std::string text = info.get("text").stringValue();
        articleInfo_.level = CurrentStudent::getLevel();
        articleInfo_.identity = StringTools::md5(text).value_or(kDefaultIdentity);
        wordCount_ = static_cast<std::int64_t>(StringTools::splitTextToWords(text).size());
    } else if (info.has("checksum")) {
        articleInfo_.identity = info.get("checksum").stringValue();
    }
    // Without a positive count, as on a checksum page, there is no checker, so startReadTimer and
    // clear do nothing.
    if (wordCount_ > 0) {
        readChecker_ = ReadChecker::initWithReadingWordCount(wordCount_);
        // The helper owns the checker, so a strong capture would form a cycle and keep both alive.
        std::weak_ptr<ArticleLearningStatisticHelper> weak = weak_from_this();
        readChecker_->setDidFinishRead([weak] {
            if (auto self = weak.lock()) self->handleFinishReading();
        });
    }
}

void ArticleLearningStatisticHelper::startReadTimer() {
    if (readChecker_) readChecker_->startReadTimer();
}

void ArticleLearningStatisticHelper::clear() {
    if (readChecker_) readChecker_->clear();
}

void ArticleLearningStatisticHelper::setArticleReadingWordCount() {
    articleInfo_.wordCount = wordCount_;
}

void ArticleLearningStatisticHelper::handleFinishReading() {
    if (didRead_) return;
    // Set before the callback, so a repeated or nested call cannot save a second reading record.
    didRead_ = true;
    if (didFinishRead_) didFinishRead_();
    if (hasListening_) return;
    setArticleReadingWordCount();
    if (auto store = StudentStorageWrapper::sharedInstance())
        store->saveArticleReadingInfo(articleInfo_);
}

void ArticleLearningStatisticHelper::doArticleListeningStatistic_withExtraStepByStepReadWordsCount(
    double duration, std::int64_t extraWords) {
    articleInfo_.duration = duration;
    // With 120 article words and 30 extra, this gives 30 before the article counts as read and 150
    // after.
    articleInfo_.wordCount = extraWords + (didRead_ ? wordCount_ : 0);
    if (auto store = StudentStorageWrapper::sharedInstance())
        store->saveArticleListeningInfo(articleInfo_);
}
