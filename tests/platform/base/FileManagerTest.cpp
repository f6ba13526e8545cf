/*
 * Checks the path helpers and the file operations on real files below the sandbox folder. The
 * tests build their trees with the fixture's write helper, which goes through the atomic write
 * being tested, then look at the results with read and the query calls. Operations report failure
 * by a false or empty result and put the reason in an optional FileError. Many cases therefore
 * check three things: the result, the error code, and that the files already there were left as
 * they were.
 */
#include "base/FileManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Sandbox.h"
#include "testing/TestWorld.h"

namespace base {
namespace {

class FileManagerTest : public TestWorld {
  protected:
    void SetUp() override {
        // The base set-up goes first, so that root is taken from the sandbox as it stands
        // afterwards.
        TestWorld::SetUp();
        // The folder is not created here; the first write below it makes it, since writing creates
        // missing parents.
        root = joinPath(Sandbox::root(), "fm");
    }
    std::string path(std::string_view sub) const { return joinPath(root, sub); }
    // ASSERT_TRUE returns from this helper alone. A failed write marks the test as failed, but the
    // test goes on with its next line.
    static void write(const std::string& p, std::string_view text) {
        ASSERT_TRUE(FileManager::writeFileAtomically(p, text));
    }
    // A file that can't be read turns into a marker text, so a comparison fails with a clear
    // message and no empty optional is dereferenced.
    static std::string read(const std::string& p) {
        return FileManager::readText(p).value_or("<missing>");
    }
    std::string root;
};

// A segment must be one name that stays inside its folder. Names outside ASCII and dots within a
// name are fine; separators of either slant, control characters and the two special dot names are
// not. The length limit is inclusive: 255 bytes pass and 256 fail.
TEST(PathSegment, AcceptsOnlySingleHarmlessComponents) {
    struct Case {
        // A std::string and not a char pointer, because one case holds a zero byte and needs its
        // explicit length of 3; as a C string it would end after "a" and look valid.
        std::string segment;
        bool safe;
    } cases[] = {
        {"course-12", true},
        {"名字.mp3", true},
        {".hidden", true},
        {"a..b", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"../etc", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"tab\there", false},
        {"del\x7f", false},
        {std::string(255, 'x'), true},
        {std::string(256, 'x'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafePathSegment(c.segment), c.safe) << c.segment;
}

TEST(PathHelpers, JoinAndSplit) {
    EXPECT_EQ(joinPath("/a/", "/b"), "/a/b");
    // Empty parts are skipped and add no slash of their own, and "b/" followed by "c" gets one
    // slash, not two.
    EXPECT_EQ(joinPath({"/a", "", "b/", "c"}), "/a/b/c");
    EXPECT_EQ(joinPath("", "b"), "b");
    EXPECT_EQ(joinPath("/", "b"), "/b");

    // A trailing slash is ignored, so "a/b/" ends in "b". Only the text after the last dot of the
    // last component is an extension: "c.tar.gz" gives "gz", the dot in the folder "a.d" doesn't
    // count, and neither does the leading dot of ".hidden".
    struct Case {
        const char* path;
        const char* last;
        const char* parent;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"a/b/c.mp3", "c.mp3", "a/b", "mp3", "a/b/c"},     {"a/b/", "b", "a", "", "a/b"},
        {"c.tar.gz", "c.tar.gz", "", "gz", "c.tar"},       {"a.d/c", "c", "a.d", "", "a.d/c"},
        {"/x/.hidden", ".hidden", "/x", "", "/x/.hidden"}, {"/top", "top", "/", "", "/top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(deletingLastPathComponent(c.path), c.parent) << c.path;
        EXPECT_EQ(pathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(deletingPathExtension(c.path), c.withoutExtension) << c.path;
    }
    EXPECT_EQ(appendingPathExtension("a/c", "wav"), "a/c.wav");
}

TEST_F(FileManagerTest, AtomicWriteCreatesParentsReplacesWholeAndLeavesNoTemporaries) {
    std::string file = path("deep/er/note.txt");
    write(file, "first version");
    EXPECT_EQ(read(file), "first version");
    // The new text is shorter on purpose. Overwriting in place without cutting the file would
    // leave "v2rst version", 13 bytes instead of 2.
    write(file, "v2");
    EXPECT_EQ(read(file), "v2");
    EXPECT_EQ(FileManager::fileSize(file), 2u);
    EXPECT_EQ(*FileManager::contentsOfDirectory(path("deep/er")),
              std::vector<std::string>{"note.txt"});

    // Zero bytes at both ends show that the length decides what is stored, not a terminator.
    Bytes binary{0, 1, 255, 0};
    ASSERT_TRUE(FileManager::writeFileAtomically(path("bin"), binary));
    EXPECT_EQ(FileManager::readFile(path("bin")), binary);
}

TEST_F(FileManagerTest, LeftoverTemporariesOfOtherRunsAreRemovedAndNothingElse) {
    const std::string self = std::to_string(::getpid());
    // A run killed between writing and renaming leaves ".<name>.tmp-<pid>-<n>-<r>" beside the
    // target, in any folder of the sandbox.
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"deep/er/.note.txt.tmp-4194301-0-123", true},
        {".bin.tmp-1-17-99999", true},
        {"x/.a.course.tmp-77-3-5", true},
        {"note.txt", false},
        {".hidden", false},
        {"x/.a.course.tmp-77-3", false},     // not the whole pattern
        {"x/.a.course.tmp-77-3-5x", false},  // something after it
        {"x/a.course.tmp-77-3-5", false},    // not hidden: not ours
        {"x/.tmp-77-3-5", false},            // no target name
    };
    for (const auto& c : cases) write(path(c.name), "x");
    // This run's own temporaries may belong to a write under way.
    const std::string own = ".mine.tmp-" + self + "-0-1";
    write(path(own), "x");

    // Three of the cases are marked as removed. The search starts at root and has to reach the
    // files in "deep/er" and "x" as well.
    EXPECT_EQ(FileManager::removeLeftoverTemporaryFiles(root), 3u);
    for (const auto& c : cases) EXPECT_EQ(FileManager::exists(path(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(FileManager::exists(path(own)));
    // An atomic write leaves none of them behind and is not itself mistaken for one.
    write(path("deep/er/note.txt"), "v3");
    EXPECT_EQ(FileManager::removeLeftoverTemporaryFiles(root), 0u);
    EXPECT_EQ(read(path("deep/er/note.txt")), "v3");
}

TEST_F(FileManagerTest, OwnerOnlyWritesAreNeverReadableByOthers) {
    const std::string file = path("secret");
    write(file, "open");
    // The file already exists with ordinary permissions, so replacing the text is not enough: the
    // last argument must also take access away from others.
    ASSERT_TRUE(FileManager::writeFileAtomically(file, std::string_view("closed"), nullptr, true));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask 0077 picks the permission bits of group and others, and none of them may be set.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_EQ(read(file), "closed");
}

TEST_F(FileManagerTest, WriteAndReadErrorsAreReported) {
    FileManager::createDirectory(path("folder"));
    FileError error;
    // A folder in the target's place is not replaced by the file.
    EXPECT_FALSE(FileManager::writeFileAtomically(path("folder"), "x", &error));
    EXPECT_EQ(error.code, FileError::FileExists);

    write(path("file"), "x");
    // A plain file can't serve as a parent folder. Just some error is expected, since the test
    // doesn't settle which, and the file in the way must keep its text.
    EXPECT_FALSE(FileManager::writeFileAtomically(path("file/inside"), "x", &error));
    EXPECT_NE(error.code, FileError::None);
    EXPECT_EQ(read(path("file")), "x");

    EXPECT_FALSE(FileManager::readText(path("missing"), &error));
    EXPECT_EQ(error.code, FileError::NoSuchFile);
    // The message has to name the path, so that a log entry tells which file was meant.
    EXPECT_NE(error.message.find("missing"), std::string::npos);
    EXPECT_FALSE(FileManager::readText(path("folder"), &error));
    EXPECT_FALSE(FileManager::fileSize(path("folder")));
}

TEST_F(FileManagerTest, AWriteInPiecesReplacesTheFileOnlyWhenItsProducerFinishes) {
    write(path("course"), "old");
    // Builds a producer that hands over its text in three pieces, one of them empty, and then
    // returns finish. The && chain stops at the first piece that can't be written, so a write
    // error also makes the producer return false.
    auto pieces = [](bool finish) {
        return [finish](const FileManager::PieceWriter& write) {
            return write("first ") && write("") && write("second") && finish;
        };
    };
    FileError error;
    // Both pieces of text have been handed over by the time the producer returns false, and still
    // the old file must stay.
    EXPECT_FALSE(FileManager::writeFileAtomicallyInPieces(path("course"), pieces(false), &error));
    EXPECT_NE(error.code, FileError::None);
    EXPECT_EQ(read(path("course")), "old");
    EXPECT_EQ(FileManager::contentsOfDirectory(root).value_or(std::vector<std::string>()).size(),
              1u);  // no temporary file left

    ASSERT_TRUE(FileManager::writeFileAtomicallyInPieces(path("course"), pieces(true), &error));
    EXPECT_EQ(read(path("course")), "first second");
}

TEST_F(FileManagerTest, MoveNeverOverwrites) {
    write(path("a.txt"), "A");
    write(path("b.txt"), "B");
    FileError error;
    // Unlike an atomic write, a move refuses a target that exists, and both files keep their
    // contents.
    EXPECT_FALSE(FileManager::move(path("a.txt"), path("b.txt"), &error));
    EXPECT_EQ(error.code, FileError::FileExists);
    EXPECT_EQ(read(path("a.txt")), "A");
    EXPECT_EQ(read(path("b.txt")), "B");

    EXPECT_TRUE(FileManager::move(path("a.txt"), path("c.txt"), &error));
    // error still held FileExists from the failed move, so a success has to clear it.
    EXPECT_EQ(error.code, FileError::None);
    EXPECT_FALSE(FileManager::exists(path("a.txt")));
    EXPECT_EQ(read(path("c.txt")), "A");

    EXPECT_FALSE(FileManager::move(path("a.txt"), path("d.txt"), &error));
    EXPECT_EQ(error.code, FileError::NoSuchFile);
}

TEST_F(FileManagerTest, CopyFoldersRecursivelyAndRemoveTrees) {
    write(path("src/one.txt"), "1");
    write(path("src/sub/two.txt"), "22");
    ASSERT_TRUE(FileManager::copy(path("src"), path("dst")));
    EXPECT_EQ(read(path("dst/sub/two.txt")), "22");
    // One byte and two bytes: the sizes of files at all depths are added, and folders themselves
    // count nothing.
    EXPECT_EQ(FileManager::folderSize(path("dst")), 3u);
    EXPECT_EQ(*FileManager::contentsOfDirectory(path("dst")),
              (std::vector<std::string>{"one.txt", "sub"}));

    FileError error;
    EXPECT_FALSE(FileManager::copy(path("src/one.txt"), path("dst/one.txt"), &error));
    EXPECT_EQ(error.code, FileError::FileExists);
    EXPECT_TRUE(FileManager::copy(path("src/one.txt"), path("dst/three.txt")));
    EXPECT_EQ(read(path("dst/three.txt")), "1");

    EXPECT_TRUE(FileManager::remove(path("dst")));
    EXPECT_FALSE(FileManager::exists(path("dst")));
    EXPECT_TRUE(FileManager::exists(path("src/sub/two.txt")));
    EXPECT_FALSE(FileManager::remove(path("dst"), &error));
    EXPECT_EQ(error.code, FileError::NoSuchFile);
    // A folder that doesn't exist has size 0 and is no error, whereas listing one fails with
    // NoSuchFile.
    EXPECT_EQ(FileManager::folderSize(path("dst")), 0u);
}

TEST_F(FileManagerTest, DirectoriesAndQueries) {
    ASSERT_TRUE(FileManager::createDirectory(path("x/y/z")));
    EXPECT_TRUE(FileManager::createDirectory(path("x/y/z")));  // existing is fine
    bool isDir = false;
    EXPECT_TRUE(FileManager::exists(path("x/y"), &isDir));
    EXPECT_TRUE(isDir);
    write(path("x/file"), "");
    EXPECT_FALSE(FileManager::isDirectory(path("x/file")));
    FileError error;
    // Creating a folder that exists succeeds, but a plain file under that name is a failure.
    EXPECT_FALSE(FileManager::createDirectory(path("x/file"), &error));
    EXPECT_FALSE(FileManager::contentsOfDirectory(path("nope"), &error));
    EXPECT_EQ(error.code, FileError::NoSuchFile);

    auto space = FileManager::freeDiskSpace(root);
    ASSERT_TRUE(space);
    EXPECT_GT(*space, 0u);

    ASSERT_TRUE(FileManager::setModificationDate(path("x/file"), 1'600'000'000.5));
    // The tolerance of a millisecond allows for rounding between a double and the file system's
    // own time format, yet is fine enough to show that the half second was kept.
    EXPECT_NEAR(*FileManager::modificationDate(path("x/file")), 1'600'000'000.5, 1e-3);
    EXPECT_FALSE(FileManager::modificationDate(path("nope")));
}

TEST_F(FileManagerTest, BackupExclusionFlagSticksToTheFile) {
    write(path("cache.bin"), "x");
    EXPECT_FALSE(FileManager::isExcludedFromBackup(path("cache.bin")));
    FileError error;
    // The flag needs user attributes, which some file systems lack. Just that reason skips the
    // test; another error code fails it.
    if (!FileManager::setExcludedFromBackup(path("cache.bin"), true, &error)) {
        ASSERT_EQ(error.code, FileError::NotSupported) << error.message;
        GTEST_SKIP() << "no user attributes on this file system";
    }
    EXPECT_TRUE(FileManager::isExcludedFromBackup(path("cache.bin")));
    EXPECT_TRUE(FileManager::setExcludedFromBackup(path("cache.bin"), false));
    EXPECT_FALSE(FileManager::isExcludedFromBackup(path("cache.bin")));
    EXPECT_TRUE(FileManager::setExcludedFromBackup(path("cache.bin"), false));  // already clear
    EXPECT_FALSE(FileManager::setExcludedFromBackup(path("missing"), true));
}

}  // namespace
}  // namespace base
