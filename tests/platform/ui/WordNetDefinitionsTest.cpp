// The dictionary screen's WordNet source, on the database the system installs and on a small
// damaged copy.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ui/ReferenceLibraryViewController.h"

namespace {

using ui::ReferenceLibraryViewController;
const char* kSystemWordNet = "/usr/share/wordnet";

TEST(WordNetDefinitionsTest, LooksUpBaseFormsOfInflectedWords) {
    if (!std::filesystem::exists(std::string(kSystemWordNet) + "/index.verb")) {
        GTEST_SKIP() << "wordnet-base is not installed (scripts/setup installs it)";
    }
    auto define = ReferenceLibraryViewController::definitionsFromWordNet(kSystemWordNet);
    struct Case {
        const char* term;
        const char* part;     // a heading the definition must hold
        const char* meaning;  // words of one gloss
    } cases[] = {
        {"migrate", "verb", "move from one country or region to another"},
        {"Migrated", "verb", "move from one country or region to another"},  // rule: -ed
        {"went", "verb", "change location"},                                 // exception list
        {"children", "noun", "a young person"},                              // exception list
        {"boxes", "noun", "a (usually rectangular) container"},              // rule: -xes
        {" tree ", "noun", "a tall perennial woody plant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        auto text = define->definition(c.term);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find(c.part), std::string::npos) << *text;
        EXPECT_NE(text->find(c.meaning), std::string::npos) << *text;
        EXPECT_EQ(text->find("; \""), std::string::npos) << "examples are left out: " << *text;
    }
    EXPECT_FALSE(define->definition("qwzxv").has_value());
    EXPECT_FALSE(define->definition("").has_value());
    EXPECT_FALSE(define->definition("教室").has_value());
}

TEST(WordNetDefinitionsTest, MissingOrDamagedFilesGiveNoDefinition) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("wordnet-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The data line sits at byte 0; the index names it once correctly ("cat"), once past the end
    // of the file ("dog") and once with counts that are not numbers ("eel").
    std::ofstream(dir / "data.noun") << "00000000 05 n 01 cat 0 000 | a small feline; \"a cat\"\n";
    std::ofstream(dir / "index.noun") << "  1 licence line\n"
                                         "cat n 1 0 1 0 00000000\n"
                                         "dog n 1 0 1 0 99999999\n"
                                         "eel n x y 00000000\n";
    auto define = ReferenceLibraryViewController::definitionsFromWordNet(dir.string());
    EXPECT_EQ(define->definition("cats"), std::optional<std::string>("noun\n1. a small feline"));
    EXPECT_FALSE(define->definition("dog").has_value());
    EXPECT_FALSE(define->definition("eel").has_value());
    EXPECT_FALSE(ReferenceLibraryViewController::definitionsFromWordNet((dir / "none").string())
                     ->definition("cat")
                     .has_value());
    std::filesystem::remove_all(dir);
}

}  // namespace
