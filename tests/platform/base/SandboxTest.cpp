#include "base/Sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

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

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

// The sandbox holds a student's results, chat history and saved logins: before, its files were
// made 0644 and its folders 0755, readable by every user of the machine, and a relative root was
// kept relative (writers that need a whole path refused it).
TEST(Sandbox, ARelativeRootIsMadeWholeAndWhatItHoldsIsTheUsersAlone) {
    const std::string base = Sandbox::resetForTesting();
    // Folders an earlier run left open to everybody.
    const std::string root = joinPath(base, "relative/sandbox");
    ASSERT_TRUE(FileManager::createDirectory(joinPath(root, "Library")));
    ::chmod(joinPath(root, "Library").c_str(), 0755);
    const mode_t processMask = ::umask(022);  // as a process starts
    const auto workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(base);
    Sandbox::setRoot("relative/sandbox");
    std::filesystem::current_path(workingFolder);

    EXPECT_EQ(Sandbox::root(), root);
    for (const std::string& folder :
         {Sandbox::documentsPath(), Sandbox::libraryPath(), Sandbox::applicationSupportPath(),
          Sandbox::cachesPath(), Sandbox::preferencesPath(), Sandbox::tmpPath()}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    }
    // Whatever writes them: an atomic write, a stream, a new folder.
    const std::string results = joinPath(Sandbox::documentsPath(), "student/results.plist");
    ASSERT_TRUE(FileManager::writeFileAtomically(results, "<plist/>"));
    const std::string chat = joinPath(Sandbox::libraryPath(), "chat.log");
    std::ofstream(chat) << "hello";
    const std::string folder = joinPath(Sandbox::cachesPath(), "a/b");
    ASSERT_TRUE(FileManager::createDirectory(folder));
    EXPECT_EQ(modeOf(results), 0600u);
    EXPECT_EQ(modeOf(joinPath(Sandbox::documentsPath(), "student")), 0700u);
    EXPECT_EQ(modeOf(chat), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);

    ::umask(processMask);
    Sandbox::resetForTesting();
}

// A file replaced by an atomic write is open to no more users than before: before, rewriting a
// 0600 file made it 0644.
TEST(Sandbox, AnAtomicRewriteKeepsAFileForItsOwnerAlone) {
    const std::string path = joinPath(Sandbox::resetForTesting(), "secret.plist");
    const mode_t processMask = ::umask(022);
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "one", nullptr, /*ownerOnly=*/true));
    EXPECT_EQ(modeOf(path), 0600u);
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "two"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(FileManager::readText(path).value_or(""), "two");
    // A file of its own mode keeps it.
    const std::string open = joinPath(Sandbox::root(), "open.txt");
    ASSERT_TRUE(FileManager::writeFileAtomically(open, "one"));
    EXPECT_EQ(modeOf(open), 0644u);
    ASSERT_TRUE(FileManager::writeFileAtomically(open, "two"));
    EXPECT_EQ(modeOf(open), 0644u);
    ::umask(processMask);
}

// A copy is a file the app makes: before, a store copied from the bundle kept the bundle file's
// mode (0644), readable by every user.
TEST(Sandbox, ACopyOfAFileOpenToAllIsTheUsersAlone) {
    const std::string base = Sandbox::resetForTesting();
    const mode_t processMask = ::umask(022);
    const std::string bundle = joinPath(base, "bundle");
    ASSERT_TRUE(FileManager::createDirectory(joinPath(bundle, "data")));
    ASSERT_TRUE(FileManager::writeFileAtomically(joinPath(bundle, "data/level.db"), "rows"));
    ASSERT_TRUE(FileManager::writeFileAtomically(joinPath(bundle, "data/run.sh"), "echo"));
    ::chmod(joinPath(bundle, "data/run.sh").c_str(), 0755);
    ASSERT_EQ(modeOf(joinPath(bundle, "data/level.db")), 0644u);
    Sandbox::setRoot(joinPath(base, "sandbox"));

    const std::string file = joinPath(Sandbox::documentsPath(), "level.db");
    ASSERT_TRUE(FileManager::copy(joinPath(bundle, "data/level.db"), file));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(FileManager::readText(file).value_or(""), "rows");
    const std::string folder = joinPath(Sandbox::documentsPath(), "copied");
    ASSERT_TRUE(FileManager::copy(joinPath(bundle, "data"), folder));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(joinPath(folder, "level.db")), 0600u);
    EXPECT_EQ(modeOf(joinPath(folder, "run.sh")), 0700u);  // still runs, for its owner
    EXPECT_EQ(FileManager::readText(joinPath(folder, "run.sh")).value_or(""), "echo");

    ::umask(processMask);
    Sandbox::resetForTesting();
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
