// The exported selection is a real zip archive: the system's unzip lists exactly one entry with
// the store's name and size, whatever the user name holds.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/Settings.h"
#include "services/MailComposeViewController.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/exam/data/ExamInfoExporter.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Window.h"

namespace exam_export_test {

// Exports are checked from outside, by running the unzip command on the archive and searching the
// text it prints. Error output is joined to that text, so a failed check shows why unzip
// complained. One test zips bytes directly under the entry name made for each user; the other goes
// the whole way from the store file through the mail composer to the outbox folder. If the command
// cannot be started the listing is empty, and the searches then fail instead of passing.
std::string unzipListing(const std::string& path) {
    std::string out;
    if (FILE* pipe = ::popen(("unzip -l '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

class ExamExportTest : public TestWorld {};

TEST_F(ExamExportTest, TheArchiveHoldsOneEntryNamedForTheUser) {
    // A plain name becomes the entry's name with ".realm" added. A name with path parts and an
    // empty name both fall back to examCacheInfo.realm. The size 0 shows that an empty store still
    // makes an archive with one entry.
    struct Case {
        const char* user;
        std::string entry;
        std::size_t size;
    } cases[] = {
        {"teacher", "teacher.realm", 1000},
        {"../../etc/x", "examCacheInfo.realm", 3},
        {"", "examCacheInfo.realm", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        storagetest::resetWorld(c.user);
        // The user has to be in place before the entry name is asked for, since the name follows
        // the current user.
        CommonGlobal::sharedInstance().setCurrentUsername(std::string(c.user));
        const std::string name = ExamInfoExporter::entryName();
        EXPECT_EQ(name, c.entry);
        const std::vector<std::uint8_t> data(c.size, 'x');
        const auto zip = ExamInfoExporter::zipOneEntry(name, data);
        ASSERT_FALSE(zip.empty());
        // The file is named after the expected entry and not the user, so the slashes in
        // "../../etc/x" never reach this path.
        const std::string path =
            (std::filesystem::temp_directory_path() / ("exam-export-test-" + c.entry + ".zip"))
                .string();
        ASSERT_TRUE(base::FileManager::writeFileAtomically(path, zip));
        const std::string listing = unzipListing(path);
        // The archive is removed before the checks, so a failing case leaves no file behind.
        base::FileManager::remove(path);
        // The space before and the line end after pin the whole name: a longer name that merely
        // ends in the entry's name would not match.
        EXPECT_NE(listing.find(" " + c.entry + "\n"), std::string::npos) << listing;
        EXPECT_NE(listing.find("1 file"), std::string::npos) << listing;
        EXPECT_NE(listing.find(std::to_string(c.size) + " "), std::string::npos) << listing;
    }
}

TEST_F(ExamExportTest, TheMailLeavesThroughTheOutboxFolderWithTheArchive) {
    storagetest::resetWorld("teacher");
    // Mail must be allowed and a recipient set before the exporter runs; the address is looked for
    // in the sent message below.
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"mail", base::Value::dictionary(
                      {{"canSendMail", true},
                       {"examExportRecipients", base::Value::array({"support@example.com"})}})}}));
    const std::string store = TeacherStorageWrapper::getRealmPath();
    ASSERT_FALSE(store.empty());
    // Nine plain bytes stand in for the store. The exporter packs the file as it is, so the
    // content need not be a real database.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(store, std::string_view("selection")));
    auto window = ui::Window::create();
    // The composer is presented from the host, which therefore has to be the root of a visible
    // window first.
    window->makeKeyAndVisible();
    auto host = ui::ViewController::create();
    window->setRootViewController(host);
    ui::testing::UIDriver driver(window);
    driver.runFor(0.2);

    auto exporter = ExamInfoExporter::initWithPresentViewController(host);
    ASSERT_TRUE(exporter->makeMailByContent_bookName("课程名:Unit 1 课程id:c1\n", "Fun English"));
    // Gives the presentation time to finish before the composer is ended.
    driver.runFor(0.5);
    // Ends the composer as if the user had sent the mail; the run after it lets the sending and
    // the clean-up happen.
    exporter->mc()->finishWithResult(services::MailComposeResult::Sent);
    driver.runFor(0.5);
    EXPECT_FALSE(base::FileManager::exists(store + ".zip")) << "the archive goes with the mail";

    // The first message sent lies in the folder "1", with its text and its attachment side by
    // side.
    const std::string sent = services::MailComposeViewController::outboxFolderPath() + "/1";
    const auto message = base::FileManager::readText(sent + "/message.txt");
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("To: support@example.com"), std::string::npos) << *message;
    EXPECT_NE(message->find("Subject: Fun English"), std::string::npos);
    EXPECT_NE(message->find("Content-Type: text/plain"), std::string::npos);
    EXPECT_NE(message->find("课程名:Unit 1 课程id:c1"), std::string::npos);
    // The attachment is named after the user's store with ".zip" added, while the entry inside
    // keeps the bare store name.
    const std::string listing = unzipListing(sent + "/teacher.realm.zip");
    EXPECT_NE(listing.find(" teacher.realm\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("9 "), std::string::npos) << "the store's nine bytes: " << listing;
}

}  // namespace exam_export_test
