// The script of a video dialogue: line models from a page record (null texts as "", sides and
// avatar names for pairs and longer dialogues, "actors" naming pictures), row heights worked out
// ahead that match the rows the table lays out, in both editions and across devices; the table of
// shown lines with translations up to an index and a tap reporting its row; the avatar pictures
// and their safe path; the footnote mark only in the student edition.

#include <gtest/gtest.h>

#include <cmath>

#include "DialogueTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/dialogue/DialogueActorInfo.h"
#include "src/pages/dialogue/PLEDialogueHelper.h"
#include "src/pages/dialogue/VideoDialogueCell.h"
#include "src/pages/dialogue/VideoDialogueHelper.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

namespace video_dialogue_script_test {

// Feeds small JSON records to the dialogue helper and follows them through line models, row
// heights worked out at construction, and the cells a table builds from them. The helper keeps two
// lists: the full script, which the heights belong to, and the shown lines, which start empty and
// are filled by the caller. Device and edition are read while helpers and cells are built, so
// tests set them first. Further tests build cells directly to check pictures and footnote marks
// without a table.
constexpr const char* kTomPicture = "b2000000000000000000000000000001";

// Uses EXPECT because ASSERT needs a function that returns void; after bad JSON the failure is
// recorded and the test goes on with whatever value the parser left.
base::Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// One record covers several gaps: Amy has a null translation, null audio and a null picture, Ben
// has a null script and no entry among the actors, and Tom alone has a note. Tom's picture id
// repeats kTomPicture, so the two must be changed together.
const char* const kThreeLines = R"({"list":[
  {"actor":"Tom","script":"Excuse me, where is the library?","translation":"打扰一下，图书馆在哪里？",
   "note_text":"Excuse me 用来礼貌地引起别人注意。"},
  {"actor":"Amy","script":"It is next to the park.","translation":null,"audio":null},
  {"actor":"Ben","script":null,"translation":"谢谢。"}],
 "actors":{"Tom":"b2000000000000000000000000000001","Amy":null}})";

// Adds what the script tests need on top of the world: picture files in the sandbox, and a table
// showing a helper's whole script.
class VideoDialogueScriptTest : public dialoguetest::World {
  protected:
    // Writes a real PNG where the app looks up a downloaded picture with this id. The parent
    // folder is made first, cut from the path at its last slash.
    static void storePicture(const std::string& id) {
        auto path = PathTools::getResourcePath(id);
        ASSERT_TRUE(path);
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        gfx::Bitmap pixels(64, 64);
        pixels.fill(gfx::Color::fromRGB255(90, 160, 220));
        ASSERT_TRUE(gfx::Image::fromBitmap(std::move(pixels))->writePng(*path));
    }
    // Takes the file name with its extension. The picture is copied from the source tree, so
    // without PELINOR_SOURCE_DIR the tests must run from the source root.
    static void storeActorFile(const std::string& name) {
        const auto path = *PathTools::getSandBoxUpdatableResourcePathBySubpath("actor/" + name);
        base::FileManager::createDirectory(path.substr(0, path.rfind('/')));
        const char* root = std::getenv("PELINOR_SOURCE_DIR");
        ASSERT_TRUE(base::FileManager::copy(
            std::string(root ? root : ".") + "/assets/images/pelinor1.png", path));
    }
    // The width should be the one the helper was built with, since the heights were worked out for
    // that width and would not fit rows laid out at another.
    std::shared_ptr<ui::TableView> showTable(const std::shared_ptr<VideoDialogueHelper>& helper,
                                             double width) {
        // The shown lines start out empty; without this the table would have no rows.
        helper->setDataArray(helper->scriptOridataArray());
        auto table = helper->createDialogueContentViewWithFrame({40, 40, width, 600});
        window_->addSubview(table);
        // The table is created fully transparent for the page to fade in, so the test makes it
        // visible itself.
        table->setAlpha(1);
        table->reloadData();
        driver_.runFor(0.1);
        return table;
    }
};

TEST_F(VideoDialogueScriptTest, LinesGetSidesAndAvatarsByDialogueLengthAndTheActorsPictures) {
    struct Case {
        const char* record;
        std::vector<std::int32_t> sides;
        std::vector<std::string> avatars;
    };
    // In sides 1 is right and 0 is left. Default avatars follow the same split: in a pair the
    // right line gets default_0 and the left one default_1, while in a longer dialogue the lines
    // without a picture share default_0. A single line is treated like the first of a pair, and a
    // list that is not an array gives no lines.
    const std::vector<Case> cases = {
        // A pair faces itself: the first line answers from the right.
        {R"({"list":[{"actor":"Tom","script":"Hi!"},{"actor":"Amy","script":"Hello!"}]})",
         {1, 0},
         {"default_0", "default_1"}},
        {R"({"list":[{"actor":"Tom","script":"Hi!"},{"actor":"Amy","script":"Hello!"}],
             "actors":{"Amy":"amy-face"}})",
         {1, 0},
         {"default_0", "amy-face"}},
        {R"({"list":[{"actor":"Tom","script":"Hi!"}]})", {1}, {"default_0"}},
        // Longer dialogues keep every line on the left; a null picture name keeps the default.
        {kThreeLines, {0, 0, 0}, {kTomPicture, "default_0", "default_0"}},
        {R"({"list":"not a list"})", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto helper = VideoDialogueHelper::initWithInfo_scriptMaxWidth(parse(c.record), 864);
        const auto& lines = helper->scriptOridataArray();
        // Must stop the test on a mismatch, because the loop below uses the index of a line to
        // read sides and avatars.
        ASSERT_EQ(lines.size(), c.sides.size());
        // Heights run parallel to the full script, not to the shown lines, which are still empty
        // at this point.
        EXPECT_EQ(helper->dataHeightArray().size(), lines.size());
        EXPECT_TRUE(helper->dataArray().empty()) << "the page chooses what to show";
        EXPECT_EQ(helper->currentShownNotesIndex(), 0);
        EXPECT_TRUE(helper->showAvatar());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->showType, c.sides[i]) << i;
            EXPECT_EQ(lines[i]->avatar, c.avatars[i]) << i;
        }
    }
    // Null texts become empty ones.
    auto helper = VideoDialogueHelper::initWithInfo_scriptMaxWidth(parse(kThreeLines), 864);
    const auto& lines = helper->scriptOridataArray();
    EXPECT_EQ(lines[1]->translation, "");
    EXPECT_EQ(lines[1]->audioId, "");
    EXPECT_EQ(lines[2]->script, "");
    EXPECT_EQ(lines[0]->notes, "Excuse me 用来礼貌地引起别人注意。");
}

TEST_F(VideoDialogueScriptTest, RowHeightsWorkedOutAheadFitTheRowsTheTableLaysOut) {
    struct Case {
        const char* device;
        int appType;  // 0 student, 1 teacher
        double textFont, notesFont, avatar, extra;
        gfx::Color textColor;
    };
    const gfx::Color white = gfx::Color::white(), black = gfx::Color::black();
    // The phone-4.7 values are the phone-4 ones times 1.173: 17 gives 19.941, 10 gives 11.73, 26
    // gives 30.498 and 15 gives 17.595. The last number is the space under the text, which just
    // the teacher edition has.
    const std::vector<Case> cases = {
        {"tablet", 1, 30, 18, 40, 30, white},
        {"tablet", 0, 30, 18, 40, 0, black},
        {"phone-5.5", 1, 21.3, 13, 40, 20, white},
        {"phone-5.5", 0, 24, 13, 40, 0, black},
        {"phone-4.7", 1, 19.941, 11.73, 30.498, 17.595, white},
        {"phone-4.7", 0, 19.941, 11.73, 30.498, 0, black},
        {"phone-4", 1, 17, 10, 26, 15, white},
        {"phone-4", 0, 17, 10, 26, 0, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.appType ? " teacher" : " student"));
        useDevice(c.device);
        // Device and edition have to be in place before the helper is built, since fonts, colours
        // and heights are fixed in its lines from then on.
        useEdition(c.appType);
        const double width = c.device == std::string("tablet") ? 864 : 342;
        auto helper = VideoDialogueHelper::initWithInfo_scriptMaxWidth(parse(kThreeLines), width);
        auto table = showTable(helper, width);
        const auto& lines = helper->scriptOridataArray();
        EXPECT_DOUBLE_EQ(lines[0]->font.pointSize(), c.textFont);
        EXPECT_DOUBLE_EQ(lines[0]->notesFont.pointSize(), c.notesFont);
        EXPECT_EQ(lines[0]->textColor, c.textColor);
        for (std::size_t row = 0; row < lines.size(); ++row) {
            SCOPED_TRACE(row);
            auto cell = std::dynamic_pointer_cast<VideoDialogueCell>(
                table->cellForRowAtIndexPath({0, row}));
            ASSERT_TRUE(cell);
            const double height = helper->dataHeightArray()[row];
            // Compares the height worked out ahead with the row the table really uses; the checks
            // below then compare it with what the cell contains.
            EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, row}).height(), height);
            EXPECT_DOUBLE_EQ(cell->avatarView()->frame().width(), c.avatar);
            const gfx::Rect text = cell->scriptTextView()->frame();
            if (c.appType == 1) {
                // Text first, then the teacher's breathing room.
                EXPECT_NEAR(height, text.height() + c.extra, 0.01);
            } else {
                // Text, the translation 2 points under it, and the row's padding (the label
                // rounds its height up to whole points).
                const double notes =
                    lines[row]->translation.empty() ? 0 : cell->notesLabel()->frame().height();
                // The tolerance is a whole point because of that rounding. Amy's line has no
                // translation and counts as 0, so its row is just text and padding.
                EXPECT_NEAR(height, text.height() + notes + VideoDialogueHelper::kStudentRowPadding,
                            1.0);
                // Catches a translation that would be cut off by the bottom of the row, which the
                // tolerance above could let through.
                EXPECT_LE(cell->notesLabel()->frame().maxY(), height);
            }
            EXPECT_LE(cell->scriptTextView()->frame().maxX(), width + 0.01) << "inside the row";
        }
    }
}

TEST_F(VideoDialogueScriptTest, ALongerLineWrapsIntoATallerRowAndRowsBeyondTheListAre44) {
    useEdition(1);
    auto helper = VideoDialogueHelper::initWithInfo_scriptMaxWidth(
        parse(R"({"list":[{"actor":"Tom","script":"Hi."},
                          {"actor":"Amy","script":"We are going to the museum by bus this afternoon, and then we will have dinner."},
                          {"actor":"Tom","script":"OK."}]})"),
        500);
    const auto& heights = helper->dataHeightArray();
    ASSERT_EQ(heights.size(), 3u);
    // Both scripts fit on one line, and the teacher's row is text plus a fixed space, so different
    // words must give the same height.
    EXPECT_DOUBLE_EQ(heights[0], heights[2]);
    // The fixed space is part of both heights and pulls the ratio towards 1, so passing 1.5 takes
    // real extra lines of text.
    EXPECT_GT(heights[1], heights[0] * 1.5) << "wrapped onto more lines";
    auto table = ui::TableView::create();
    // Row 7 does not exist in a script of three lines; the helper answers with a default height
    // and does not read past its list.
    EXPECT_EQ(helper->tableView_heightForRowAtIndexPath(*table, {0, 7}), 44);
}

TEST_F(VideoDialogueScriptTest, TableShowsTheChosenLinesTranslationsUpToTheIndexAndReportsTaps) {
    auto helper = VideoDialogueHelper::initWithInfo_scriptMaxWidth(parse(kThreeLines), 864);
    auto table = helper->createDialogueContentViewWithFrame({40, 40, 864, 600});
    EXPECT_EQ(table, helper->scriptTableView());
    EXPECT_EQ(table->alpha(), 0) << "the page fades it in";
    EXPECT_EQ(table->separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    window_->addSubview(table);
    table->setAlpha(1);
    table->reloadData();
    // Reloading alone shows nothing: the script has been parsed, but no lines have been chosen
    // yet.
    EXPECT_EQ(table->numberOfRowsInSection(0), 0u);

    // The learner's page adds lines as the video goes on and shows translations above line 1.
    auto lines = helper->scriptOridataArray();
    // Two of the three lines, as if the video had not reached the last one; the row count below
    // must follow this list and not the script.
    helper->setDataArray({lines[0], lines[1]});
    helper->setHasShownNotes(true);
    // The index is exclusive: with 1, row 0 shows its translation and row 1 does not.
    helper->setCurrentShownNotesIndex(1);
    std::vector<std::int64_t> tapped;
    helper->setDidSelectIndex([&](std::int64_t row) { tapped.push_back(row); });
    // The rows are rebuilt here, after lines, flag and index have been set; the cells fetched
    // below reflect those settings.
    table->reloadData();
    driver_.runFor(0.1);
    ASSERT_EQ(table->numberOfRowsInSection(0), 2u);
    auto first = std::dynamic_pointer_cast<VideoDialogueCell>(table->cellForRowAtIndexPath({0, 0}));
    auto second =
        std::dynamic_pointer_cast<VideoDialogueCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->notesLabel()->alpha(), 1);
    // The label is there but transparent, so showing it later needs no new layout of the row.
    EXPECT_EQ(second->notesLabel()->alpha(), 0);
    EXPECT_EQ(first->selectionStyle(), ui::TableViewCellSelectionStyle::None);

    ASSERT_TRUE(driver_.tap(second->avatarView()));
    ASSERT_TRUE(driver_.tap(first->avatarView()));
    // Tapped from the bottom up, so the list proves that the row itself is reported and not a
    // running count.
    EXPECT_EQ(tapped, (std::vector<std::int64_t>{1, 0}));

    // Reveals the translation of one cell that is already on screen, without a reload; the half
    // second lets the fade finish. Amy's translation is empty, yet the label still becomes opaque.
    second->showNotes();
    driver_.runFor(0.5);
    EXPECT_EQ(second->notesLabel()->alpha(), 1);
}

TEST_F(VideoDialogueScriptTest, AvatarsComeFromDownloadsOrSafeActorFilesElseStayEmpty) {
    storePicture(kTomPicture);
    storeActorFile("default_0.png");
    // x.png exists so that "../actor/x" names a real file once the path is resolved; its refusal
    // below is then due to the name and not to a missing file.
    storeActorFile("x.png");
    struct Case {
        std::string avatar;
        bool shown;
    };
    // The first two are found by different routes, a downloaded picture by its id and an actor
    // file by its name. "nobody" is a proper name without a file; the rest have a separator, a
    // leading dot or nothing at all.
    const std::vector<Case> cases = {
        {kTomPicture, true}, {"default_0", true}, {"nobody", false}, {"../actor/x", false},
        {"a/x", false},      {".x", false},       {"a\\x", false},   {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.avatar);
        // Asks the lookup directly, and the cell built below has to agree with it.
        EXPECT_EQ(VideoDialogueCell::avatarImageNamed(c.avatar) != nullptr, c.shown);
        auto line = DialogueActorInfo::create();
        line->avatar = c.avatar;
        line->script = "Hello";
        // Puts the line on the right, where the avatar touches the row's edge and the text has to
        // end before it.
        line->showType = 1;
        auto cell = VideoDialogueCell::initWithInfo_showAvatar_viewWidth(line, true, 600);
        const gfx::Rect avatar = cell->avatarView()->frame();
        EXPECT_EQ(cell->avatarView()->image() != nullptr, c.shown);
        EXPECT_DOUBLE_EQ(avatar.maxX(), 600) << "right side, no margin on a tablet";
        // Half of the tablet's avatar width of 40, which is what makes the square view round.
        EXPECT_DOUBLE_EQ(cell->avatarView()->layerRef().cornerRadius(), 20) << "a circle";
        // Leaves a gap of at least 10 points: the avatar starts at 600 - 40 = 560, so the text may
        // reach 550. This holds without a picture too, as the empty avatar keeps its place.
        EXPECT_LE(cell->scriptTextView()->frame().maxX(), avatar.minX() - 10 + 0.01);
    }
}

TEST_F(VideoDialogueScriptTest, OnlyTheStudentEditionMarksANotedLine) {
    for (const int appType : {0, 1}) {
        SCOPED_TRACE(appType);
        // Set before the cells are built, because the mark is put into the text during
        // construction.
        useEdition(appType);
        auto helper = VideoDialogueHelper::initWithInfo_scriptMaxWidth(parse(kThreeLines), 864);
        const auto& lines = helper->scriptOridataArray();
        // The first line carries a note and the second does not, so each edition is checked with
        // both kinds.
        auto noted = VideoDialogueCell::initWithInfo_showAvatar_viewWidth(lines[0], true, 864);
        auto plain = VideoDialogueCell::initWithInfo_showAvatar_viewWidth(lines[1], true, 864);
        const bool student = appType == 0;
        EXPECT_EQ(noted->scriptTextView()->text().ends_with("[^1]"), student);
        // The cell has a notes helper just when it has a mark, so callers must expect null for
        // lines without a note and throughout the teacher edition.
        EXPECT_EQ(noted->dialogueHelper() != nullptr, student);
        EXPECT_FALSE(plain->dialogueHelper());
        if (student) {
            window_->addSubview(noted);
            ASSERT_EQ(noted->dialogueHelper()->annotationTools()->buttons().size(), 1u);
        }
    }
}

}  // namespace video_dialogue_script_test
