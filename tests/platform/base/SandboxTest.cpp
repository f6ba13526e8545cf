#include "base/Sandbox.h"

#include <gtest/gtest.h>

#include "base/FileManager.h"

namespace base {
namespace {

TEST(Sandbox, ResetForTestingMakesAFreshRootWithTheStandardFolders) {
    std::string first = Sandbox::resetForTesting();
    FileManager::writeFileAtomically(joinPath(Sandbox::documentsPath(), "x"), "1");
    std::string second = Sandbox::resetForTesting();
    EXPECT_NE(first, second);
    EXPECT_FALSE(FileManager::exists(first));  // the previous test's files are gone
    EXPECT_EQ(Sandbox::root(), second);
    for (const std::string& folder :
         {Sandbox::documentsPath(), Sandbox::libraryPath(), Sandbox::applicationSupportPath(),
          Sandbox::cachesPath(), Sandbox::preferencesPath(), Sandbox::tmpPath()}) {
        EXPECT_TRUE(FileManager::isDirectory(folder)) << folder;
        EXPECT_EQ(folder.rfind(second, 0), 0u) << folder;
    }
    EXPECT_EQ(Sandbox::cachesPath(), second + "/Library/Caches");
}

class BundleTest : public ::testing::Test {
  protected:
    void SetUp() override { saved = Bundle::main().path(); }
    void TearDown() override { Bundle::main().setPath(saved); }
    std::string saved;
};

TEST_F(BundleTest, ReadsInfoValuesOfTheProjectBundle) {
    Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.identifier(), "com.pelinor.teacher");
    EXPECT_EQ(bundle.shortVersion(), "1.0.0");
    EXPECT_EQ(bundle.buildVersion(), "1");
    EXPECT_EQ(bundle.infoValue("CFBundleName").string(), "Pelinor");
    EXPECT_TRUE(bundle.infoValue("NoSuchKey").isNil());
    EXPECT_NE(bundle.pathForResource("Info", "plist"), "");
}

TEST_F(BundleTest, FindsResourcesInsideTheBundleOnly) {
    std::string root = joinPath(Sandbox::resetForTesting(), "bundle");
    FileManager::writeFileAtomically(joinPath(root, "updatable/page/intro.json"), "{}");
    FileManager::writeFileAtomically(joinPath(root, "click.wav"), "x");
    FileManager::writeFileAtomically(joinPath(Sandbox::root(), "secret.txt"), "x");
    Bundle::main().setPath(root);

    struct Case {
        const char* name;
        const char* type;
        const char* sub;
        const char* expected;  // relative to the bundle; "" for none
    } cases[] = {
        {"click", "wav", "", "click.wav"},
        {"click.wav", "", "", "click.wav"},
        {"click", ".wav", "", "click.wav"},
        {"intro", "json", "updatable/page", "updatable/page/intro.json"},
        {"page/intro", "json", "updatable", "updatable/page/intro.json"},
        {"click", "mp3", "", ""},
        {"updatable", "", "", ""},  // folders are not resources
        {"secret", "txt", "..", ""},
        {"../secret", "txt", "", ""},
        {"/etc/passwd", "", "", ""},
    };
    for (const auto& c : cases) {
        std::string expected = *c.expected ? joinPath(root, c.expected) : "";
        EXPECT_EQ(Bundle::main().pathForResource(c.name, c.type, c.sub), expected)
            << c.name << " " << c.type << " " << c.sub;
    }
}

TEST_F(BundleTest, DamagedOrMissingInfoPlistGivesNoValues) {
    std::string root = joinPath(Sandbox::resetForTesting(), "bundle");
    FileManager::createDirectory(root);
    Bundle::main().setPath(root);
    EXPECT_EQ(Bundle::main().identifier(), "");

    FileManager::writeFileAtomically(joinPath(root, "Info.plist"), "<plist><dict><key>");
    Bundle::main().setPath(root);  // drops the cached values
    EXPECT_TRUE(Bundle::main().infoValue("CFBundleIdentifier").isNil());
}

}  // namespace
}  // namespace base
