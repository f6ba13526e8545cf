// The class report's configuration: colours, kinds and bar pictures per statistic name from the
// downloaded "config/statistics.json", the defaults for names it lacks or a file that is no JSON
// object, and the two special names, remembered once found and looked up again until then.

#include "src/stats/ClassStatisticsManager.h"

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/Color.h"
#include "src/Common/state/PathTools.h"
#include "testing/TestWorld.h"

using base::Value;

namespace class_statistics_manager_test {

class ClassStatisticsManagerTest : public TestWorld {
  protected:
    static std::string configPath() {
        return *PathTools::getSandBoxUpdatableResourcePathBySubpath(
            std::string("config/statistics.json"));
    }
    static void writeConfig(const Value& file) {
        ASSERT_TRUE(base::Json::writeFile(configPath(), file));
    }
    static Value entry(const char* color, const char* kind) {
        Value e = Value::dictionary();
        if (color) e.set("color", color);
        if (kind) e.set("template", kind);
        return e;
    }
};

TEST_F(ClassStatisticsManagerTest, EachNameGetsItsColourKindAndBarOrTheDefaults) {
    writeConfig(Value::dictionary({{"听写", entry("#112233", "Listen")},
                                   {"跟读", entry(nullptr, "Speech")},
                                   {"测验", entry("#AABBCC", "Exam")},
                                   {"词句", entry("#445566", "WordsRecord")},
                                   {"闯关", entry("#778899", "Quiz")}}));
    auto& m = ClassStatisticsManager::sharedInstance();
    struct Case {
        const char* name;
        const char* color;
        std::optional<std::string> kind;
        const char* bar;
    };
    for (const Case& c : {
             Case{"听写", "#112233", "Listen", "statistics_pink.png"},
             Case{"跟读", "#60B336", "Speech", "statistics_orange.png"},
             Case{"测验", "#AABBCC", "Exam", "statistics_blue.png"},
             Case{"词句", "#445566", "WordsRecord", "statistics_purple.png"},
             Case{"闯关", "#778899", "Quiz", "statistics_green.png"},
             Case{"不在文件里", "#60B336", std::nullopt, "statistics_green.png"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.getColorByType(c.name), gfx::Color::fromHexOrBlack(c.color));
        EXPECT_EQ(m.getTypeTemplate(c.name), c.kind);
        EXPECT_EQ(m.getImageNameByType(c.name), c.bar);
    }
    EXPECT_EQ(m.getSpeechName(), "跟读");
    EXPECT_EQ(m.getWordsRecordName(), "词句");

    // Found names are kept: a later file no longer read for them, a title set by the fetcher wins.
    writeConfig(Value::dictionary({{"新跟读", entry(nullptr, "Speech")}}));
    EXPECT_EQ(m.getSpeechName(), "跟读");
    EXPECT_EQ(m.getWordsRecordName(), "词句");
    m.setSpeechRecordType(std::string("课堂录音"));
    EXPECT_EQ(m.getSpeechName(), "课堂录音");
}

TEST_F(ClassStatisticsManagerTest, AFileThatIsNoObjectGivesDefaultsAndTheNamesAreSoughtAgain) {
    ASSERT_TRUE(base::FileManager::writeFileAtomically(configPath(), std::string_view("{oops")));
    auto& m = ClassStatisticsManager::sharedInstance();
    EXPECT_TRUE(m.getStatisticsInfo().isNil());
    EXPECT_EQ(m.getColorByType("跟读"), gfx::Color::fromHexOrBlack("#60B336"));
    EXPECT_EQ(m.getTypeTemplate("跟读"), std::nullopt);
    EXPECT_EQ(m.getImageNameByType("跟读"), "statistics_green.png");
    EXPECT_EQ(m.getSpeechName(), std::nullopt);
    EXPECT_EQ(m.getWordsRecordName(), std::nullopt);

    // A resource update takes effect at the next query.
    writeConfig(Value::dictionary({{"跟读", entry("#010203", "Speech")}}));
    EXPECT_EQ(m.getColorByType("跟读"), gfx::Color::fromHexOrBlack("#010203"));
    EXPECT_EQ(m.getSpeechName(), "跟读");
    EXPECT_EQ(m.getWordsRecordName(), std::nullopt);
}

}  // namespace class_statistics_manager_test
