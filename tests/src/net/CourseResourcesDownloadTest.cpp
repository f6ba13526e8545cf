// A course's missing resources fetched before the course opens, against the
// local service: the completion runs once everything is on disk, a failed download tells the
// student and skips it.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "src/net/MissingResourceManager.h"
#include "src/net/StudyResourceChecker.h"
#include "testing/UIDriver.h"
#include "tests/src/net/NetTestWorld.h"
#include "ui/ProgressHUD.h"

namespace {

using base::Value;

// Fixture with a student logged in and an empty full-size view, screen_, that serves as the
// container for the overlay. The driver reads the texts that the download puts on the screen.
class CourseResourcesDownloadTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // The edition is chosen before the token is saved, because a saved token belongs to the
        // edition in use at that moment.
        editiontest::useStudentEdition();
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
        screen_ = ui::View::create(window_->bounds());
        window_->addSubview(screen_);
        driver_ = std::make_unique<ui::testing::UIDriver>(window_);
    }
    void TearDown() override {
        // The driver and the view refer to the window, so they are let go before the base class
        // takes its world down.
        driver_.reset();
        screen_.reset();
        NetUIWorld::TearDown();
    }

    // Page items whose pictures are the given resources.
    static Value itemsWithPictures(const std::vector<std::string>& ids) {
        Value items = Value::array();
        for (const auto& id : ids) items.append(Value::dictionary({{"type", 0}, {"image", id}}));
        return items;
    }
    // Takes a slice of the sample course's list: from 3 with count 2 gives the entries at 3 and 4.
    std::vector<std::string> courseResources(std::size_t from, std::size_t count) {
        const Value list =
            base::Json::readFile(server_.contentRoot() + "/courses/c1.resources.json").value;
        std::vector<std::string> ids;
        for (std::size_t i = from; i < from + count; ++i)
            ids.push_back(list.items().at(i).string());
        return ids;
    }

    std::shared_ptr<ui::View> screen_;
    std::unique_ptr<ui::testing::UIDriver> driver_;
};

// An empty list takes the short way: the completion runs inside the call, a null completion is
// accepted, and neither a downloader nor an overlay is created.
TEST_F(CourseResourcesDownloadTest, NothingMissingRunsTheCompletionAtOnceWithoutADownload) {
    int runs = 0;
    MissingResourceManager::downloadMissResourcesWithInfo_container_completion(
        itemsWithPictures({}), screen_, [&] { ++runs; });
    EXPECT_EQ(runs, 1);  // before the run loop turns
    MissingResourceManager::downloadMissResourcesWithInfo_container_completion(
        itemsWithPictures({}), screen_, nullptr);
    EXPECT_FALSE(MissingResourceManager::missingResourceManager());
    EXPECT_FALSE(ui::ProgressHUD::HUDForView(screen_));
}

TEST_F(CourseResourcesDownloadTest, MissingResourcesAreFetchedBeforeTheCompletion) {
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        bool withCompletion;
        bool succeeds;
    };
    // The two successful rows use separate slices, 0 to 2 and 3 to 4. A shared resource would
    // already be on disk in the second row and no longer count as missing. The id of the third row
    // is one the server cannot deliver.
    const std::vector<Case> cases = {
        {"fetched, then the completion", courseResources(0, 3), true, true},
        {"fetched without a completion", courseResources(3, 2), false, true},
        {"failed: told, no completion", {"0123456789abcdef0123456789abcdef"}, true, false},
    };
    // Holding the last downloader keeps it alive, so a new one cannot land at the same address and
    // pass for the old one. It is null in the first row, where the comparison holds trivially.
    std::shared_ptr<MissingResourceManager> previous;
    for (const auto& c : cases) {
        const Value items = itemsWithPictures(c.ids);
        ASSERT_TRUE(StudyResourceChecker::hasMissedResources(items)) << c.name;
        int runs = 0;
        std::function<void()> completion;
        if (c.withCompletion) completion = [&] { ++runs; };
        MissingResourceManager::downloadMissResourcesWithInfo_container_completion(items, screen_,
                                                                                   completion);
        const auto downloader = MissingResourceManager::missingResourceManager();
        ASSERT_TRUE(downloader) << c.name;
        EXPECT_NE(downloader, previous) << c.name << ": the new download replaces the last";
        EXPECT_TRUE(ui::ProgressHUD::HUDForView(screen_)) << c.name;
        // Read before the run loop turns: with something to fetch, the completion must not run
        // inside the call.
        EXPECT_EQ(runs, 0) << c.name;

        // Three signs of the end: the completion ran, the failure message is up, or, where there
        // is no completion to watch, nothing is missing any more.
        ASSERT_TRUE(runUntil([&] {
            return runs > 0 ||
                   driver_->hasText(MissingResourceManager::kResourceDownloadFailedMessage) ||
                   (!c.withCompletion && !StudyResourceChecker::hasMissedResources(items));
        })) << c.name;
        // Extra time in which a second completion or a late failure message would show itself.
        driver_->runFor(0.5);
        // The condition covers both flags together, so 1 is expected in the first row only; a
        // failed download must not run the completion.
        EXPECT_EQ(runs, c.withCompletion && c.succeeds ? 1 : 0) << c.name;
        EXPECT_EQ(StudyResourceChecker::hasMissedResources(items), !c.succeeds) << c.name;
        EXPECT_EQ(driver_->hasText(MissingResourceManager::kResourceDownloadFailedMessage),
                  !c.succeeds)
            << c.name;
        // The finished downloader stays in place until the next download replaces it.
        EXPECT_EQ(MissingResourceManager::missingResourceManager(), downloader)
            << c.name << ": kept";
        previous = downloader;
        driver_->runFor(3);  // the passing messages and the overlay are gone
    }

    // Once fetched, the same items open at once.
    int runs = 0;
    // The first row stored entries 0 to 2, so this call takes the same immediate path as an empty
    // list.
    MissingResourceManager::downloadMissResourcesWithInfo_container_completion(
        itemsWithPictures(courseResources(0, 3)), screen_, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

}  // namespace
