// The listening-picture page helper: shuffled pictures laid out three a row (tablets, teacher
// edition) or one a row (student edition on phones), the grid's visible height against its
// content, gaps for missing pictures, the question and article texts, and the audio player.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../EditionTestSupport.h"
#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "gfx/Canvas.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/SelectImageByListenArticleTemplateHelper.h"
#include "ui/DeviceProfile.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace select_image_test {

using Helper = SelectImageByListenArticleTemplateHelper;

// The id is a zero-padded hex number of 32 digits, which with the terminator fills the 33 bytes
// exactly. pictureId(4) is thirty zeros followed by a4.
std::string pictureId(int n) {
    char id[33];
    std::snprintf(id, sizeof id, "%032x", 0xa0 + n);
    return id;
}

class SelectImageByListenHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storagetest::resetWorld("teacher");
        // The grid tests rely on this starting device; a test that selects a phone does so for the
        // rest of its own body.
        ui::DeviceProfile::select("tablet");
    }
    void TearDown() override { base::resetAllForTesting(); }

    // Picture resources 0..count-1 on the device, except those in `missing`.
    static void storePictures(int count, std::set<int> missing = {}) {
        gfx::Canvas canvas({40, 30});
        canvas.setFillColor(gfx::Color::fromRGB255(90, 140, 200));
        canvas.fillRect({0, 0, 40, 30});
        // Encoded once and written under every id, so the stored pictures differ only in their
        // path.
        const auto png = canvas.makeImage()->pngData();
        for (int i = 0; i < count; ++i) {
            if (missing.count(i)) continue;
            const auto path = PathTools::getResourcePath(pictureId(i));
            // A failed ASSERT here returns from this helper only; the calling test carries on.
            ASSERT_TRUE(path);
            ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, png));
        }
    }
    // A page whose last list entry has `right` and `wrong` pictures (earlier entries are ignored).
    static base::Value page(int right, int wrong, const char* extra = "") {
        // Builds the inside of a JSON array: quoted ids with commas between them and no brackets.
        // A count of 0 gives an empty string, which still leaves a valid empty array.
        auto names = [](int from, int count) {
            std::string out;
            for (int i = from; i < from + count; ++i)
                out += (i > from ? ",\"" : "\"") + pictureId(i) + "\"";
            return out;
        };
        // Wrong ids continue where the right ones stop, so page(2, 4) uses pictures 0 to 5 and
        // needs storePictures(6). The extra text lands inside the last list entry, after the wrong
        // array, so it must begin with a comma.
        const std::string text = std::string(R"({"list":[{"right":["ignored"]},{"right":[)") +
                                 names(0, right) + R"(],"wrong":[)" + names(right, wrong) + "]" +
                                 extra + "}]}";
        auto parsed = base::Json::parse(text);
        EXPECT_TRUE(parsed.ok()) << text;
        return parsed.value;
    }
    // The height passed in is 0; the tests check the height the helper works out in its place. The
    // last argument, 600, is the lower limit the phone list is measured against.
    static std::shared_ptr<ui::ScrollView> layOut(Helper& helper, std::int64_t maxCount = 9) {
        return helper
            .createScrollViewWithFrame_imageSize_linePlace_buttonTaget_action_maxCount_textViewMaxY(
                {20, 100, 700, 0}, {200, 150}, 25, [](ui::Control&) {}, maxCount, 600);
    }
};

TEST_F(SelectImageByListenHelperTest, GridPlacesShuffledPicturesThreeARow) {
    storePictures(6);
    auto helper = Helper::initWithInfo(page(2, 4));
    // A set drops repeats, so a size of 6 shows that the shuffle neither lost nor doubled a
    // picture.
    std::set<std::string> names;
    for (size_t i = 0; i < helper->imageNameArray().count(); ++i)
        names.insert(helper->imageNameArray().at(i).stringValue());
    EXPECT_EQ(names.size(), 6u);
    EXPECT_FALSE(names.count("ignored")) << "only the last list entry counts";

    auto scroll = layOut(*helper);
    ASSERT_EQ(helper->answerButtonArray().size(), 6u);
    // Six pictures at three a row make two rows: 2 * 150 plus one 25 line space is 325, for both
    // the frame and the content.
    EXPECT_EQ(scroll->frame(), gfx::Rect(20, 100, 700, 2 * 150 + 25));
    EXPECT_EQ(scroll->contentSize().height, 2 * 150 + 25);
    // Three 200-wide pictures leave 100 of the 700, split into two gaps of 50. Columns start at 0,
    // 250 and 500, and rows are 150 + 25 = 175 apart, so picture 4 sits at (250, 175).
    const double gap = 700 - 3 * 200;
    for (size_t i = 0; i < 6; ++i) {
        const auto& button = helper->answerButtonArray()[i];
        EXPECT_EQ(button->answer(), helper->imageNameArray().at(i).stringValue()) << i;
        EXPECT_EQ(button->frame(), gfx::Rect((i % 3) * (200 + gap / 2), (i / 3) * 175, 200, 150))
            << i;
        EXPECT_EQ(button->showFlag(), AnswerItemButton::CornerBadge);
        EXPECT_TRUE(button->exclusiveTouch());
        EXPECT_EQ(button->superview(), scroll);
    }
    EXPECT_DOUBLE_EQ(helper->answerButtonArray()[2]->frame().maxX(), 700) << "edge to edge";
}

TEST_F(SelectImageByListenHelperTest, VisibleRowsMissingPicturesAndThePhoneList) {
    // Nine pictures with room for six: two rows show, three rows scroll.
    storePictures(9, {4});
    // Ids 0 to 8 are used, so the missing picture 4 is one of the wrong ones.
    auto helper = Helper::initWithInfo(page(3, 6));
    auto scroll = layOut(*helper, 6);
    // A maximum of 6 gives two visible rows, 325 high, while the content keeps all three rows, 500
    // high.
    EXPECT_DOUBLE_EQ(scroll->frame().height(), 2 * 150 + 25);
    EXPECT_DOUBLE_EQ(scroll->contentSize().height, 3 * 150 + 2 * 25);
    // The missing picture leaves its place empty; the others keep theirs by index.
    ASSERT_EQ(helper->answerButtonArray().size(), 8u);
    for (const auto& button : helper->answerButtonArray()) {
        // With one button skipped, a button's position in the array no longer tells its place, so
        // the place is looked up in the shuffled names. Index 5, for example, belongs to row 1 at
        // y 175. The search has no end check and relies on the answer being in the list.
        size_t index = 0;
        while (helper->imageNameArray().at(index).stringValue() != button->answer()) ++index;
        EXPECT_NE(button->answer(), pictureId(4));
        EXPECT_DOUBLE_EQ(button->frame().y(), (index / 3) * 175.0) << index;
    }

    // The student edition on a phone: one picture a row, centred, below the top bar.
    editiontest::useStudentEdition();
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    storePictures(3);  // the student edition keeps its own resources
    auto list = Helper::initWithInfo(page(1, 2));
    auto listScroll = layOut(*list);
    // The top moves from the given 100 to 60 and the height runs down to 600, which gives 540.
    EXPECT_EQ(listScroll->frame(), gfx::Rect(32, 60, 700, 600 - 60));
    EXPECT_DOUBLE_EQ(listScroll->contentSize().height, 3 * 150 + 2 * 25);
    ASSERT_EQ(list->answerButtonArray().size(), 3u);
    // Centring a 200-wide picture in 700 puts x at 250; each row is again 175 below the last.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(list->answerButtonArray()[i]->frame(), gfx::Rect(250, i * 175.0, 200, 150));

    // The teacher edition keeps the grid on a phone.
    editiontest::useTeacherEdition();
    auto teacher = Helper::initWithInfo(page(1, 2));
    // The top stays at the 100 passed in, where the student list moved it to 60.
    EXPECT_EQ(layOut(*teacher)->frame().y(), 100);
}

TEST_F(SelectImageByListenHelperTest, QuestionArticleAndAudio) {
    storePictures(3);
    struct Case {
        const char* extra;
        bool question;
        const char* questionText;
    } cases[] = {
        {R"(,"question":"Which is the cat?")", true, "Which is the cat?"},
        {R"(,"question":"")", true, ""},  // empty still counts
        {R"(,"question":null)", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        auto helper = Helper::initWithInfo(page(1, 2, c.extra));
        // Read before any layout, so the answer must already be known from the record.
        EXPECT_EQ(helper->hasQuestion(), c.question);
        layOut(*helper);
        auto view = helper->createQuestionTextView();
        EXPECT_EQ(view != nullptr, c.question);
        // Without a question there is no view to inspect, and questionText is null in those cases.
        if (!view) continue;
        EXPECT_EQ(view->text(), c.questionText);
        EXPECT_EQ(view->font().fontName(), "Arial Rounded MT Bold");
        EXPECT_DOUBLE_EQ(view->font().pointSize(), 32);
        EXPECT_DOUBLE_EQ(view->frame().width(), 700);
        // The grid starts at y 100, so a question no taller than that fits in the space above it.
        EXPECT_LE(view->frame().height(), 100);
        EXPECT_FALSE(view->isEditable());
        EXPECT_EQ(helper->createQuestionTextView(), view) << "made once";
    }

    base::Value record = page(1, 2);
    // These keys go on the record itself, beside the list, whereas the question sits inside the
    // last list entry. The empty text is passed over in favour of the tree, whose marks are kept
    // as they are.
    record.set("text", "");
    record.set("tree", "*The cat\n>that sat");
    // This test stores only pictures 0 to 2 and writes no file for this id, yet a player is still
    // expected.
    record.set("audio", pictureId(50));
    auto helper = Helper::initWithInfo(record);
    layOut(*helper);
    auto article = helper->createArticleTextView();
    EXPECT_EQ(article->text(), "*The cat\n>that sat") << "the first article text not empty";
    // The article starts fully transparent.
    EXPECT_DOUBLE_EQ(article->alpha(), 0);
    EXPECT_EQ(article->font().fontName(), "Helvetica-Light");
    EXPECT_EQ(helper->createArticleTextView(), article);
    auto player = helper->createAudioPlayerWithFrame({0, 0, 400, 60});
    ASSERT_TRUE(player);
    EXPECT_EQ(helper->createAudioPlayerWithFrame_withType({0, 0, 400, 60}, 1) != nullptr, true);

    // The first case leaves the key out, the second stores an explicit null; neither may produce a
    // player.
    for (const char* audio : {"absent", "null"}) {
        base::Value silent = page(1, 2);
        if (std::string(audio) == "null") silent.set("audio", base::Value::null());
        EXPECT_FALSE(Helper::initWithInfo(silent)->createAudioPlayerWithFrame({0, 0, 400, 60}))
            << audio;
    }
}

}  // namespace select_image_test
