// The deleted-pages screen: which removed pages it lists (the current class only, in rows of
// three, with or without a picture), marking pages by touch, restoring them (storage, snapshots,
// one reopening of the course), and pictures of the screen on a tablet and a phone.

#include <gtest/gtest.h>

#include <filesystem>

#include "../storage/StorageTestSupport.h"
#include "base/FileManager.h"
#include "gfx/Canvas.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/widgets/Cellarium.h"
#include "src/pages/DeletedPagesView.h"
#include "src/pages/PageGridCell.h"
#include "src/pages/TabSettingViewController.h"
#include "src/storage/CoursePage.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

namespace deletedpagestest {

// Fills real storage with removed pages and snapshot files, presents the settings screen that
// holds the deleted-pages grid, and drives it by touch. The fixture seeds data first and opens the
// screen afterwards; tests then compare the grid, the list of marked pages, the storage records
// and the files on disk. Records and the reopening count last across several openings within a
// test, while window, presenter and screen are made anew each time. Pages of this class are the
// ones the screen should show; class 8 serves as the other class.
constexpr std::int32_t kClass = 7;

class DeletedPagesTest : public TestWorld {
  protected:
    // The order matters: the base world comes first, then a fresh teacher world, the user's
    // storage folder and the store that works in it. The current category and class are set last
    // and match the values removePage uses, so the screen finds the seeded pages.
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("teacher");
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        store_ = TeacherStorageWrapper::sharedInstance();
        store_->initStorage();
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
        TeacherGlobal::sharedInstance().setCurrentClassId(kClass);
    }
    // Lets go of the screen, then its presenter, then the window, all before the base class takes
    // its world down.
    void TearDown() override {
        setting_.reset();
        presenter_.reset();
        window_.reset();
        TestWorld::TearDown();
    }

    // User and category are fixed to those the fixture set up. A failed assertion returns from
    // this helper only, so the calling test goes on.
    void removePage(const std::string& pageId, std::int64_t classId = kClass) {
        ASSERT_TRUE(store_->addRemovedPageWithUsername_categoryId_pageId_classId("teacher", "c1",
                                                                                 pageId, classId));
    }
    // Asks the application for the path instead of building it here, so tests look where the
    // screen looks. An id that would leave the folder gives an empty string.
    std::string snapshotPath(const std::string& pageId) const {
        return TeacherGlobal::sharedInstance().getDeletedImagePathByPageId(pageId);
    }
    // A page picture as the template writes it when the page is removed (quarter scale).
    void writeSnapshot(const std::string& pageId, const gfx::Color& color) {
        gfx::Canvas canvas(gfx::Size{256, 192}, true, 1);
        canvas.setFillColor(gfx::Color::white());
        canvas.fillRect(gfx::Rect{0, 0, 256, 192});
        canvas.setFillColor(color);
        canvas.fillRect(gfx::Rect{16, 16, 224, 40});
        canvas.setFillColor(gfx::Color::fromWhite(0.8));
        // Five grey bars stand for text. Their tops are 72, 94, 116, 138 and 160 and their widths
        // shrink from 180 to 100, so the last one ends at 170, inside the 192-point height.
        for (int line = 0; line < 5; ++line)
            canvas.fillRect(gfx::Rect{16, 72.0 + line * 22, 180.0 - line * 20, 10});
        ASSERT_TRUE(PathTools::createRemovedPagesPath());
        const auto png = canvas.makeImage()->pngData();
        ASSERT_TRUE(base::FileManager::writeFileAtomically(snapshotPath(pageId), png));
    }
    // Keeps the order in which storage returns the pages, so comparisons with this list check
    // order as well as content.
    std::vector<std::string> removedIds(std::int64_t classId = kClass) {
        std::vector<std::string> ids;
        for (const auto& page :
             store_->getRemovedPages_categoryId_classId("teacher", "c1", classId))
            ids.push_back(page->pageId);
        return ids;
    }

    // Device and orientation are settled before the window exists, and the half second lets
    // presentation and rotation finish before any touch. It can be called repeatedly: each call
    // replaces the window, presenter and screen, but reopened_ keeps counting.
    void open(const char* device = "tablet") {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        // The screen is landscape only.
        ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        presenter_ = ui::ViewController::create();
        window_->setRootViewController(presenter_);
        setting_ = TabSettingViewController::create();
        // Whether the screen is still presented is noted inside the callback, because looking
        // afterwards could not tell which of the two happened first.
        setting_->setDidRestorePages([this] {
            ++reopened_;
            stillPresentedAtReopen_ = presenter_->presentedViewController() != nullptr;
        });
        presenter_->presentViewController(setting_, false);
        ui::ViewController::attemptRotationToDeviceOrientation();
        // The driver is rebuilt for each new window, so that touches go to the one just opened.
        driver_ = ui::testing::UIDriver(window_);
        driver_.runFor(0.5);
        driver_.layout();
    }
    DeletedPagesView& pages() { return *setting_->deletedPagesView(); }
    // Asks the grid's data source directly, so it does not depend on which rows are scrolled into
    // view. The result is null for an empty place, and also for a cell of another type.
    std::shared_ptr<PageGridCell> cellAt(int row, int column) {
        auto& view = pages();
        return std::dynamic_pointer_cast<PageGridCell>(
            view.gridView_cellForRowAt_AndColumnAt(*view.gridView(), row, column));
    }
    // Turns the page's position in the list into a grid place, three to a row: position 5 becomes
    // row 1, column 2. Returns null when the id is not listed.
    std::shared_ptr<PageGridCell> cellOf(const std::string& pageId) {
        const auto& list = pages().deletedPageArray();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->pageId == pageId) return cellAt(int(i / 3), int(i % 3));
        return nullptr;
    }
    void tapPage(const std::string& pageId) {
        auto cell = cellOf(pageId);
        ASSERT_NE(cell, nullptr) << pageId;
        ASSERT_TRUE(driver_.tap(cell)) << pageId;
        driver_.runFor(0.1);
    }

    std::shared_ptr<TeacherStorageWrapper> store_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> presenter_;
    std::shared_ptr<TabSettingViewController> setting_;
    ui::testing::UIDriver driver_;
    // Total over all openings in one test; open() does not reset it.
    int reopened_ = 0;
    bool stillPresentedAtReopen_ = false;
};

// Seeds eight pages for the current class, seven plain ids and one that points outside the folder,
// plus one page for class 8. Only p0 gets a picture, so the other places show the look without
// one.
TEST_F(DeletedPagesTest, ListsThePagesOfTheClassInRowsOfThreeWithOrWithoutPictures) {
    for (int i = 0; i < 7; ++i) removePage("p" + std::to_string(i));
    removePage("other-class", 8);
    // An id that cannot name a file inside the folder.
    removePage("../escape");
    writeSnapshot("p0", gfx::Color::fromRGB255(66, 133, 244));
    const auto folder = *PathTools::getUserSavedRemovedPagesPath();
    const auto outside = std::filesystem::path(folder).parent_path();
    // Counts the entries of the parent folder before the screen opens, so a file written there for
    // the escaping id would show up in the later count.
    const auto before = std::distance(std::filesystem::directory_iterator(outside), {});
    open();

    std::vector<std::string> listed;
    for (const auto& page : pages().deletedPageArray()) listed.push_back(page->pageId);
    EXPECT_EQ(listed,
              (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4", "p5", "p6", "../escape"}));
    auto& grid = *pages().gridView();
    // Eight pages at three to a row need three rows, the last holding two.
    EXPECT_EQ(grid.tableView_numberOfRowsInSection(grid, 0), 3u);
    struct Case {
        int row, column;
        const char* pageId;  // nullptr: an empty place
        bool picture;
    };
    // The escaping id is at position 7, hence row 2, column 1. Place (2, 2) is just past the last
    // page and (3, 0) is past the last row; both must give no cell.
    const Case cases[] = {
        {0, 0, "p0", true},         {1, 0, "p3", false},    {2, 0, "p6", false},
        {2, 1, "../escape", false}, {2, 2, nullptr, false}, {3, 0, nullptr, false},
    };
    for (const auto& c : cases) {
        auto cell = cellAt(c.row, c.column);
        if (!c.pageId) {
            EXPECT_EQ(cell, nullptr) << c.row << "," << c.column;
            continue;
        }
        ASSERT_NE(cell, nullptr) << c.pageId;
        EXPECT_EQ(cell->coursePage()->pageId, c.pageId);
        EXPECT_EQ(cell->snapshotView() != nullptr, c.picture) << c.pageId;
        // The selected state runs opposite to the marking: a selected cell is dimmed and will not
        // be restored.
        EXPECT_TRUE(cell->isSelected()) << c.pageId << " starts dimmed, not chosen";
    }
    // Missing pictures got an empty placeholder in the folder; nothing was written elsewhere.
    EXPECT_EQ(base::FileManager::fileSize(snapshotPath("p3")), std::optional<std::uint64_t>(0));
    EXPECT_EQ(snapshotPath("../escape"), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), before);
    // The seven files are p0's picture and the placeholders of p1 to p6. The escaping id has no
    // path and the page of class 8 is not listed, so neither adds a file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 7);
}

TEST_F(DeletedPagesTest, TouchesMarkAndUnmarkPagesInTheOrderChosen) {
    for (const char* id : {"p0", "p1", "p2", "p3"}) removePage(id);
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        std::vector<std::string> marked;
    };
    // In the last case the marked list goes p0, then p0 p2, then p2, then p2 p0: unmarking removes
    // the id from its place and marking adds it at the end.
    const Case cases[] = {
        {"one tap marks", {"p1"}, {"p1"}},
        {"a second tap unmarks", {"p1", "p1"}, {}},
        {"marking order is kept", {"p3", "p0"}, {"p3", "p0"}},
        {"marked again goes last, once", {"p0", "p2", "p0", "p0"}, {"p2", "p0"}},
    };
    for (const auto& c : cases) {
        // The removed pages stay in storage between cases, but a new screen starts with nothing
        // marked.
        open();
        for (const auto& id : c.taps) tapPage(id);
        EXPECT_EQ(pages().restorePageArray(), c.marked) << c.name;
        for (const char* id : {"p0", "p1", "p2", "p3"}) {
            const bool marked = std::find(c.marked.begin(), c.marked.end(), id) != c.marked.end();
            auto cell = cellOf(id);
            EXPECT_EQ(cell->isSelected(), !marked) << c.name << " " << id;
            // An unmarked page must have its mask in the view tree; for a marked one the mask may
            // be missing or merely detached.
            EXPECT_EQ(cell->maskView() && cell->maskView()->superview() != nullptr, !marked)
                << c.name << " " << id;
        }
        // Rows laid out again keep the look.
        pages().gridView()->reloadData();
        driver_.layout();
        for (const auto& id : c.marked) EXPECT_FALSE(cellOf(id)->isSelected()) << c.name << id;
        presenter_->dismissViewControllerAnimated(false);
        driver_.runFor(0.5);
    }
}

// Covers one screen from an empty restore to a real one, then a second screen left without
// restoring. Page p1 also exists in class 8 under the same id, to show that restoring goes by
// class.
TEST_F(DeletedPagesTest, RestoringMarkedPagesClosesOnceThenReopensTheCourseOnce) {
    for (const char* id : {"p0", "p1", "p2", "p3"}) removePage(id);
    removePage("p1", 8);
    removePage("../escape");
    for (const char* id : {"p0", "p1", "p2"}) writeSnapshot(id, gfx::Color::red());
    open();

    // Nothing marked: nothing happens and the screen stays.
    ASSERT_TRUE(driver_.tap(pages().restoreButton()));
    driver_.runFor(1);
    EXPECT_EQ(reopened_, 0);
    EXPECT_EQ(presenter_->presentedViewController(), setting_);

    // Leaves p1 and p3 unmarked. The escaping id has no snapshot path, so it checks that a page
    // without a picture file can be restored along with the others.
    for (const char* id : {"p2", "p0", "../escape"}) tapPage(id);
    ASSERT_TRUE(driver_.tap(pages().restoreButton()));
    driver_.runFor(1);
    EXPECT_EQ(reopened_, 1);
    EXPECT_FALSE(stillPresentedAtReopen_) << "the course reopens after the screen has gone";
    EXPECT_EQ(presenter_->presentedViewController(), nullptr);
    EXPECT_EQ(removedIds(), (std::vector<std::string>{"p1", "p3"}));
    EXPECT_EQ(removedIds(8), (std::vector<std::string>{"p1"})) << "another class keeps its pages";
    EXPECT_FALSE(base::FileManager::exists(snapshotPath("p0")));
    EXPECT_FALSE(base::FileManager::exists(snapshotPath("p2")));
    // Page p1 was not marked, so its picture must outlive the removal of the other two.
    EXPECT_TRUE(base::FileManager::exists(snapshotPath("p1")));

    // "返 回" leaves everything as it is.
    open();
    tapPage("p1");
    ASSERT_TRUE(driver_.tapText("返 回"));
    driver_.runFor(1);
    // Still 1 from the first screen, so leaving by the back button did not run the callback,
    // although p1 was marked.
    EXPECT_EQ(reopened_, 1);
    EXPECT_EQ(presenter_->presentedViewController(), nullptr);
    EXPECT_EQ(removedIds(), (std::vector<std::string>{"p1", "p3"}));
}

TEST_F(DeletedPagesTest, PicturesOfTheScreen) {
    const gfx::Color colours[] = {
        gfx::Color::fromRGB255(66, 133, 244), gfx::Color::fromRGB255(102, 177, 50),
        gfx::Color::fromRGB255(240, 184, 0), gfx::Color::fromRGB255(255, 39, 18),
        gfx::Color::fromRGB255(120, 80, 200)};
    for (int i = 0; i < 5; ++i) {
        removePage("p" + std::to_string(i));
        writeSnapshot("p" + std::to_string(i), colours[i]);
    }
    struct Case {
        const char* device;
        const char* file;
    };
    // Both devices use the same stored pages. The first screen is dismissed, not restored, so all
    // five pages are still there for the second.
    for (const Case c :
         {Case{"tablet", "deleted-pages.png"}, Case{"phone-4.7", "deleted-pages-phone.png"}}) {
        open(c.device);
        // Marking two of five pages puts both looks, dimmed and chosen, in one picture.
        tapPage("p1");
        tapPage("p3");
        driver_.layout();
        EXPECT_TRUE(driver_.hasText("删除页设置"));
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(c.file))) << c.file;
        presenter_->dismissViewControllerAnimated(false);
        driver_.runFor(0.5);
    }
}

}  // namespace deletedpagestest
