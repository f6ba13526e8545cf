// An article page's statistics on the student's real store: the article's identity from the page
// record, the reading timer, reading and listening records and their word counts.
#include <gtest/gtest.h>

#include "../storage/StudentStoreTestSupport.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "src/Common/tools/StringTools.h"
#include "src/stats/ArticleLearningStatisticHelper.h"

using base::Value;

namespace {

Value record(const char* text) {
    auto result = base::Json::parse(text);
    EXPECT_TRUE(result.ok()) << text;
    return result.value;
}

class ArticleStatisticTest : public StudentStoreFixture {
  protected:
    void SetUp() override {
        StudentStoreFixture::SetUp();
        open();
    }
    static void wait(double seconds) { base::RunLoop::main().runFor(seconds); }
};

constexpr const char* kTenWords = "One two three four five six seven eight nine ten.";

TEST_F(ArticleStatisticTest, TheArticleIsKnownByItsIdItsTextOrItsChecksum) {
    struct Case {
        const char* record;
        std::string identity;
        std::int64_t level, words, speed;
    };
    const Case cases[] = {
        {R"({"info":{"article":"a7","id":"x","level":3,"number_of_words":120,"speed":2},
             "article":{"article":"other"}})",
         "a7", 3, 120, 2},
        {R"({"article":{"id":"b9","level":"2","number_of_words":"40"}})", "b9", 2, 40, 0},
        {R"({"text":"Hello world."})", *StringTools::md5(std::string("Hello world.")), -1, 2, 1},
        {R"({"checksum":"c0ffee"})", "c0ffee", 0, 0, 1},
        {R"({"title":"nothing to go by"})", ArticleLearningStatisticHelper::kDefaultIdentity, 0, 0,
         1},
    };
    for (const auto& c : cases) {
        auto helper = ArticleLearningStatisticHelper::create(record(c.record));
        EXPECT_EQ(helper->articleInfo().identity, c.identity) << c.record;
        if (c.level >= 0) EXPECT_EQ(helper->articleInfo().level, c.level) << c.record;
        EXPECT_EQ(helper->wordCount(), c.words) << c.record;
        EXPECT_EQ(helper->articleInfo().speed, c.speed) << c.record;
        EXPECT_EQ(helper->hasReadChecker(), c.words > 0) << c.record;
    }
    // The text's MD5 as the string tools write it (upper-case hexadecimal).
    auto text = ArticleLearningStatisticHelper::create(record(R"({"text":"Hello world."})"));
    EXPECT_EQ(text->articleInfo().identity, "764569E58F53EA8B6404F6FA7FC0247F");
}

TEST_F(ArticleStatisticTest, ReadingCountsAfterTheReadingTimeAndIsRecordedOnce) {
    int finished = 0;
    auto page = ArticleLearningStatisticHelper::create(Value::dictionary({{"text", kTenWords}}));
    page->setDidFinishRead([&] { ++finished; });
    // Listening before the text counted as read carries only the extra words.
    page->doArticleListeningStatistic_withExtraStepByStepReadWordsCount(30, 4);
    EXPECT_EQ(page->articleInfo().wordCount, 4);
    page->startReadTimer();
    wait(2.5);
    EXPECT_FALSE(page->didRead());
    page->startReadTimer();  // a second start changes nothing
    wait(1);
    EXPECT_TRUE(page->didRead());  // 10 words: read after 3 seconds
    EXPECT_EQ(finished, 1);
    wait(5);
    EXPECT_EQ(finished, 1);
    page->doArticleListeningStatistic_withExtraStepByStepReadWordsCount(12.5, 4);
    EXPECT_EQ(page->articleInfo().wordCount, 14);  // now with the article's own words
    page->doArticleListeningStatistic(0);          // no time, no record

    const auto reading = store->getSavedArticleReadingInfo();
    ASSERT_EQ(reading.size(), 1u);
    EXPECT_EQ(reading[0].wordCount, 10);
    EXPECT_EQ(reading[0].learnedCount, 1);
    // Both listening reports went to the article's one row.
    const auto listening = store->getSavedArticleListeningInfo();
    ASSERT_EQ(listening.size(), 1u);
    EXPECT_EQ(listening[0].learnedCount, 2);

    // The same text on another page is the same article: the learned counts add up.
    auto again = ArticleLearningStatisticHelper::create(Value::dictionary({{"text", kTenWords}}));
    again->startReadTimer();
    wait(3.5);
    const auto both = store->getSavedArticleReadingInfo();
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].learnedCount, 2);
}

TEST_F(ArticleStatisticTest, APageThatPlaysTheArticleWritesNoReadingRecord) {
    int finished = 0;
    auto page = ArticleLearningStatisticHelper::create(
        record(R"({"article":{"id":"v1","number_of_words":11}})"), true);
    page->setDidFinishRead([&] { ++finished; });
    page->startReadTimer();
    wait(3.5);
    EXPECT_FALSE(page->didRead());  // 11 words: 4 seconds
    wait(1);
    EXPECT_TRUE(page->didRead());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(store->getSavedArticleReadingInfo().empty());

    // Cleared before it fires: never read.
    auto cleared = ArticleLearningStatisticHelper::create(Value::dictionary({{"text", kTenWords}}));
    cleared->startReadTimer();
    cleared->clear();
    wait(5);
    EXPECT_FALSE(cleared->didRead());
}

}  // namespace
