// The teacher's catalog screen end to end against the local learning service: after login the
// updatable resources bring the layout file and the default catalog covers; a service offering
// three catalogs gets the three-tile layout with the file's summaries and covers, each tile with
// its finished-course count; a tile opens its catalog's course choice. Written as catalog.png
// (tablet) and catalog-phone.png.

#include <gtest/gtest.h>

#include "TeacherAppTest.h"
#include "base/FileManager.h"
#include "src/Common/state/PathTools.h"
#include "src/library/CatalogChooseModel.h"
#include "src/library/CatalogTileView.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/TeacherCatalogViewController.h"
#include "testing/ScreenshotPath.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"

namespace {

class CatalogScreenE2ETest : public e2etest::TeacherAppTest {};

TEST_F(CatalogScreenE2ETest, TabletShowsTheThreeTileLayoutAndATileOpensItsCourseChoice) {
    auto catalog = catalogWithLayout();
    ASSERT_TRUE(catalog);
    const auto& tiles = catalog->catalogTileViewArray();
    ASSERT_EQ(tiles.size(), 3u);
    // The large tile on the left, two stacked on the right (the file's 4 x 2 grid).
    const gfx::Rect big = tiles[0]->frame();
    EXPECT_DOUBLE_EQ(tiles[1]->frame().minX(), big.maxX());
    EXPECT_DOUBLE_EQ(tiles[2]->frame().minY(), tiles[1]->frame().maxY());
    EXPECT_DOUBLE_EQ(tiles[2]->frame().maxY(), big.maxY());
    for (const auto& tile : tiles) EXPECT_TRUE(tile->showsBackImage()) << tile->tileModel()->ID;
    // Summaries and quiz flags come from the file.
    EXPECT_TRUE(driver_.hasText("小学英语同步课程"));
    EXPECT_TRUE(tiles[0]->tileModel()->hasQuiz);
    EXPECT_FALSE(tiles[2]->tileModel()->hasQuiz);
    EXPECT_EQ(tiles[0]->countLabel()->text(), "2");
    EXPECT_TRUE(driver_.hasText("已学课程"));
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("catalog.png")));

    ASSERT_TRUE(driver_.tap(tiles[1]));
    ASSERT_TRUE(settle([&] {
        return std::dynamic_pointer_cast<CourseChooseViewController>(
                   catalog->navigationController()->topViewController()) != nullptr;
    }));
    EXPECT_EQ(catalog->courseChooseVC()->catalogId(), std::optional<std::string>("201"));
    EXPECT_EQ(catalog->courseChooseVC()->catalogName(), std::optional<std::string>("初中英语"));
}

TEST_F(CatalogScreenE2ETest, PhoneShowsThePhoneLayout) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    auto catalog = catalogWithLayout();
    ASSERT_TRUE(catalog);
    const auto& tiles = catalog->catalogTileViewArray();
    ASSERT_EQ(tiles.size(), 3u);
    // A full-width tile over two halves.
    EXPECT_DOUBLE_EQ(tiles[0]->frame().width(), 375);
    EXPECT_DOUBLE_EQ(tiles[1]->frame().width(), 187.5);
    EXPECT_DOUBLE_EQ(tiles[2]->frame().minX(), 187.5);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("catalog-phone.png")));
}

}  // namespace
