// Placing catalog tiles from the layout file: a layout chosen by its tile count, names matched
// without regard to case, default covers (the map entry's over the tile's, a downloaded cover
// over both), and the row layout whenever the file does not describe every catalog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "base/FileManager.h"
#include "base/PropertyList.h"
#include "base/UserDefaults.h"
#include "src/Common/state/PathTools.h"
#include "src/library/CatalogChooseModel.h"
#include "src/library/CatalogLayoutInfoParsor.h"
#include "testing/TestWorld.h"
#include "ui/DeviceProfile.h"
#include "ui/Screen.h"

namespace {

using base::Value;
using Models = CatalogLayoutInfoParsor::ModelList;

Value tile(const char* name, double x, double y, double w, double h, const char* cover = nullptr) {
    Value t =
        Value::dictionary({{"CatalogName", name}, {"x", x}, {"y", y}, {"width", w}, {"height", h}});
    if (cover) t.set("DefaultCover", cover);
    return t;
}

Value entry(const char* name, const char* summary, bool quiz, const char* cover = nullptr) {
    Value e = Value::dictionary({{"CatalogName", name}, {"Summary", summary}, {"HasQuiz", quiz}});
    if (cover) e.set("DefaultCover", cover);
    return e;
}

// Three tiles on a 4 x 2 grid: a large one on the left, two stacked on the right; the first
// tile's name is written in another case than its map entry.
Value threeTileFile() {
    Value layout = Value::dictionary(
        {{"TotalWidth", 4},
         {"TotalHeight", 2},
         {"TileList", Value::array({tile("Primary", 0, 0, 2, 2, "tile_primary.png"),
                                    tile("Middle", 2, 0, 2, 1), tile("High", 2, 1, 2, 1)})}});
    Value section = Value::dictionary({{"LayoutList", Value::array({layout})}});
    return Value::dictionary(
        {{"DefaultCoverPath", "catalog/covers"},
         {"iPad", section},
         {"iPhone", section},
         {"Common", section},
         {"CatalogInfoMap",
          Value::dictionary({{"101", entry("PRIMARY", "小学", true, "primary.png")},
                             {"201", entry("Middle", "初中", false)},
                             {"301", entry("High", "高中", true)}})}});
}

class CatalogLayoutTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        editiontest::useTeacherEdition();
    }

    std::string writeLayout(const Value& file) {
        const std::string path = *PathTools::getSandBoxUpdatableResourcePathBySubpath(
            std::string("catalog/layout.plist"));
        EXPECT_TRUE(base::PropertyList::writeFile(path, file, base::PropertyListFormat::Xml));
        return path;
    }
    // A picture file in the updatable folder; answers its path.
    std::string writeCover(const std::string& subPath) {
        const std::string path = *PathTools::getSandBoxUpdatableResourcePathBySubpath(subPath);
        EXPECT_TRUE(base::FileManager::writeFileAtomically(path, std::string_view("png")));
        return path;
    }
    static Models models(const std::vector<std::string>& ids) {
        Models list;
        for (const std::string& id : ids) {
            auto m = std::make_shared<CatalogChooseModel>();
            m->ID = id;
            m->summary = "from the service";
            list.push_back(m);
        }
        return list;
    }
    static gfx::Rect frame(const CatalogChooseModel& m) {
        return gfx::Rect{m.leftTopCoord, m.tileSize};
    }
};

TEST_F(CatalogLayoutTest, FittingLayoutPlacesScalesAndDescribesEveryTile) {
    writeLayout(threeTileFile());
    const std::string mapCover = writeCover("catalog/covers/primary.png");
    writeCover("catalog/covers/tile_primary.png");
    CatalogLayoutInfoParsor parsor;
    Models list = models({"101", "201", "301"});
    const Models laid = parsor.setLayoutInfoToCatalogList(list);
    ASSERT_EQ(laid.size(), 3u);
    EXPECT_EQ(laid[0], list[0]);

    // The teacher's tablet is laid out in landscape, less the bars' 113 points.
    const gfx::Size screen = ui::Screen::mainScreen().bounds().size;
    const double width = std::max(screen.width, screen.height);
    const double height = std::min(screen.width, screen.height) - 113;
    EXPECT_DOUBLE_EQ(parsor.viewHeight(), height);
    EXPECT_EQ(frame(*list[0]), (gfx::Rect{0, 0, width / 2, height}));
    EXPECT_EQ(frame(*list[2]), (gfx::Rect{width / 2, height / 2, width / 2, height / 2}));
    // "Primary" in the tiles found "PRIMARY" in the map.
    EXPECT_EQ(list[0]->summary, "小学");
    EXPECT_TRUE(list[0]->hasQuiz);
    EXPECT_FALSE(list[1]->hasQuiz);
    // The map entry's cover wins over the tile's; a catalog with no cover named has none.
    EXPECT_EQ(list[0]->bkImagePath, mapCover);
    EXPECT_EQ(list[1]->bkImagePath, "");
}

TEST_F(CatalogLayoutTest, DownloadedCoverStaysAndUnsafeCoverNamesAreRefused) {
    Value file = threeTileFile();
    Value map = file.get("CatalogInfoMap");
    map.set("201", entry("Middle", "初中", false, "../../escape.png"));
    map.set("301", entry("High", "高中", false, "sub/high.png"));
    file.set("CatalogInfoMap", map);
    writeLayout(file);
    writeCover("catalog/covers/primary.png");
    const std::string downloaded = writeCover("downloaded/101.jpg");
    CatalogLayoutInfoParsor parsor;
    Models list = models({"101", "201", "301"});
    list[0]->bkImagePath = downloaded;
    list[1]->bkImagePath = "/nowhere/cover.jpg";  // named, never downloaded
    parsor.setLayoutInfoToCatalogList(list);
    EXPECT_EQ(list[0]->bkImagePath, downloaded);
    EXPECT_EQ(list[1]->bkImagePath, "");
    EXPECT_EQ(list[2]->bkImagePath, "");
}

TEST_F(CatalogLayoutTest, RowLayoutWheneverTheFileDoesNotDescribeTheCatalogs) {
    struct Case {
        const char* name;
        bool file;
        std::vector<std::string> ids;
        double rowsOnScreen;  // the row height is the usable height divided by this
    };
    const Case cases[] = {
        {"no layout file", false, {"101", "201", "301"}, 3},
        {"no layout of two tiles", true, {"101", "201"}, 2},
        {"four catalogs, no layout of four", true, {"101", "201", "301", "401"}, 3},
        {"a catalog missing from the map", true, {"101", "201", "501"}, 3},
        // Two catalogs would fall on the entry "101" and take the same tile, one over the other.
        {"ids sharing their first three characters", true, {"101", "1015", "201"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = *PathTools::getSandBoxUpdatableResourcePathBySubpath(
            std::string("catalog/layout.plist"));
        base::FileManager::remove(path);
        if (c.file) writeLayout(threeTileFile());
        CatalogLayoutInfoParsor parsor;
        Models list = models(c.ids);
        list[1]->bkImagePath = "/nowhere/cover.jpg";  // named, never downloaded
        parsor.setLayoutInfoToCatalogList(list);
        const double row = parsor.viewHeight() / c.rowsOnScreen;
        // Catalog 201's map entry has no default cover: a stale path gives way to none, so the
        // tile shows the catalog's own default picture.
        if (c.file && c.ids[1] == "201") EXPECT_EQ(list[1]->bkImagePath, "");
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(frame(*list[i]),
                      (gfx::Rect{0, row * static_cast<double>(i), parsor.viewWidth(), row}))
                << i;
            // Summaries stay the service's in rows.
            EXPECT_EQ(list[i]->summary, "from the service");
        }
    }
}

TEST_F(CatalogLayoutTest, CatalogsWithIdsOfTheirOwnInTheMapKeepTheirOwnTiles) {
    Value file = threeTileFile();
    Value map = file.get("CatalogInfoMap");
    map.set("1015", entry("High", "高中", false));
    file.set("CatalogInfoMap", map);
    writeLayout(file);
    CatalogLayoutInfoParsor parsor;
    Models list = models({"101", "201", "1015"});
    parsor.setLayoutInfoToCatalogList(list);
    EXPECT_EQ(list[2]->summary, "高中");
    EXPECT_NE(frame(*list[2]), frame(*list[0]));
    EXPECT_GT(list[2]->leftTopCoord.x, 0);
}

TEST_F(CatalogLayoutTest, LayoutWithoutGridSizeLeavesTheModelsAlone) {
    Value file = threeTileFile();
    Value layout = file.get("iPad").get("LayoutList").items()[0];
    layout.set("TotalWidth", 0);
    file.set("iPad", Value::dictionary({{"LayoutList", Value::array({layout})}}));
    writeLayout(file);
    CatalogLayoutInfoParsor parsor;
    Models list = models({"101", "201", "301"});
    parsor.setLayoutInfoToCatalogList(list);
    for (const auto& m : list) {
        EXPECT_TRUE(frame(*m).isEmpty());
        EXPECT_EQ(m->summary, "from the service");
    }
}

TEST_F(CatalogLayoutTest, EachEditionReadsItsOwnFileAndSection) {
    // The student file offers three tiles in one column under "Common" only.
    Value layout = Value::dictionary(
        {{"TotalWidth", 1},
         {"TotalHeight", 3},
         {"TileList", Value::array({tile("Primary", 0, 0, 1, 1), tile("Middle", 0, 1, 1, 1),
                                    tile("High", 0, 2, 1, 1)})}});
    Value student = threeTileFile();
    student.set("Common", Value::dictionary({{"LayoutList", Value::array({layout})}}));
    student.set("iPad", Value::dictionary());
    ASSERT_TRUE(base::PropertyList::writeFile(*PathTools::getSandBoxUpdatableResourcePathBySubpath(
                                                  std::string("catalog/layout_student.plist")),
                                              student, base::PropertyListFormat::Xml));
    editiontest::useStudentEdition();
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    CatalogLayoutInfoParsor parsor;
    ASSERT_TRUE(parsor.layoutFilePath());
    EXPECT_NE(parsor.layoutFilePath()->find("layout_student.plist"), std::string::npos);
    Models list = models({"101", "201", "301"});
    parsor.setLayoutInfoToCatalogList(list);
    const double third = parsor.viewHeight() / 3;
    EXPECT_EQ(frame(*list[1]), (gfx::Rect{0, third, parsor.viewWidth(), third}));
    EXPECT_EQ(list[1]->summary, "初中");
}

TEST_F(CatalogLayoutTest, CatalogNumberIsTheIdsFirstThreeCharacters) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"101", 101}, {"1015", 101}, {"20", 20}, {"abc", 0}, {"", 0}};
    for (const auto& [id, number] : cases)
        EXPECT_EQ(CatalogLayoutInfoParsor::getValidCatalogIdByOriginalId(id), number) << id;
}

}  // namespace
