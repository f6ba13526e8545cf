// The word-card page: card models and places by card count and device, compare groups, review
// numbers, the one-card buttons and first-time help, the taught-page record, deletion of folded
// pages, the shared-picture transition to the next word page, and how pages of one to four cards
// look on the tablet and on a phone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "PageViewsTestSupport.h"
#include "base/Json.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/CourseContentTemplate.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/SingleWordExplanationView.h"
#include "src/templates/teacher/TransitionInfo.h"
#include "src/templates/teacher/WordExplanationInfo.h"
#include "src/templates/teacher/WordExplanationView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace course_content_template_test {

using base::Value;
using pageviewstest::Recorder;

// Paired by index with kSentences. entry() takes both modulo 5, so words repeat from the sixth
// entry on while picture ids keep counting: entry 5 would be "apple" again with a picture id of
// its own.
const char* kWords[] = {"apple", "banana", "cherry", "grape", "lemon"};
const char* kSentences[] = {"I eat an apple every day.", "Monkeys like bananas.",
                            "The cherry is red.", "Grapes grow on vines.", "The lemon is sour."};

// A resource id (32 hex digits) for picture i.
std::string pictureId(int i) {
    // 26 fixed characters and six hex digits make 32, and the 33rd byte holds the terminator.
    // Picture 2 gets an id ending in 000002. Both the records and writePicture() go through this
    // function, which is how a card finds the file written for it.
    char id[33];
    std::snprintf(id, sizeof id, "5eed0000000000000000000000%06x", i);
    return id;
}

// Without a sentence the "english" key stays in the entry with an empty string, and the Chinese
// translation stays too. Tests that need a key to be absent remove it themselves.
Value entry(int i, bool withSentence = true) {
    return Value::dictionary({{"word", kWords[i % 5]},
                              {"phonetic", "/ˈwɜːd/"},
                              {"definition", "n. 单词"},
                              {"english", withSentence ? kSentences[i % 5] : ""},
                              {"chinese", "这是一个例句。"},
                              {"image", pictureId(i)},
                              {"wordVoice", ""},
                              {"sentenceVoice", ""}});
}

// Picks a run of entries: entries(1, 4) is the single entry "lemon" with picture 4, and entries(3)
// holds pictures 0 to 2. Tests use `first` to give pages different or deliberately shared
// pictures.
Value entries(int count, int first = 0) {
    Value list = Value::array();
    for (int i = 0; i < count; ++i) list.append(entry(first + i));
    return list;
}

// Carries no notes, audit id, further sentences or "complex" flag. Tests set those keys on the
// returned record before showing it, so each one names the keys its case depends on.
Value wordPage(const Value& list) {
    return Value::dictionary(
        {{"type", 0}, {"subtype", 100}, {"checksum", "page-checksum"}, {"list", list}});
}

// A compare page whose shown group "g2" holds the cards.
Value comparePage(const Value& list, const std::string& title = "Fruit") {
    // Several values are decoys. The page has its own "popup" and "audit", and group "g1" has
    // another card and title, so a page that read the wrong level or the wrong group would show
    // "x", "lemon" or "page-audit" and fail the tests.
    return Value::dictionary(
        {{"type", 0},
         {"subtype", 100},
         {"checksum", "compare-page"},
         {"popup", "the page's own notes"},
         {"audit", "page-audit"},
         {"contrastInfo",
          Value::dictionary({{"g1", Value::dictionary({{"list", entries(1, 4)}, {"title", "x"}})},
                             {"g2", Value::dictionary({{"list", list},
                                                       {"title", title},
                                                       {"audit", "group-audit"},
                                                       {"popup", "group notes"}})}})},
         {"CompareGroupKey", "g2"}});
}

// Writes picture i as a downloaded course resource: a sky, a sun and a hill in colours of its own.
void writePicture(int i, int width = 600, int height = 400) {
    // Names the picture in any failure reported below, since callers write several pictures in a
    // loop.
    SCOPED_TRACE(i);
    gfx::Bitmap bitmap(width, height);
    const double hue = i * 0.21;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs from 0 at the top row to just under 1 at the bottom, so the sky gets greener
            // and less blue downwards. The colour parts stay between 0 and 1 for the picture
            // numbers used here.
            const double t = double(y) / height;
            gfx::Color c(0.35 + 0.3 * std::sin(hue), 0.55 + 0.2 * t, 0.85 - 0.3 * t);
            // The sun moves right with i % 3 and its radius is the square root of 0.02, about 0.14
            // of the height: some 57 pixels in a picture 400 high. Comparing squares avoids a root
            // per pixel.
            const double sx = x - width * (0.25 + 0.1 * (i % 3)), sy = y - height * 0.3;
            if (sx * sx + sy * sy < height * height * 0.02) c = gfx::Color(1, 0.85, 0.2);
            // The hill's edge waves between 0.58 and 0.82 of the height, shifted by i. The sun
            // ends at about 0.44 of the height, so drawing the hill last does not cut into it.
            const double hill = height * (0.7 - 0.12 * std::sin(x * 0.01 + i));
            if (y > hill) c = gfx::Color(0.2 + 0.1 * (i % 4), 0.6, 0.25);
            bitmap.setPixel(x, y, c);
        }
    }
    auto image = gfx::Image::fromBitmap(std::move(bitmap), 1);
    // A failed ASSERT returns from this helper only, and the calling test goes on. The failure is
    // still recorded, but later checks in the caller may then fail too for want of the picture.
    ASSERT_TRUE(image);
    const auto path = PathTools::getResourcePath(pictureId(i));
    ASSERT_TRUE(path);
    ASSERT_TRUE(PLECommonTools::saveData_toFile(image->pngData(), *path));
}

// Shared setup for the page tests. Pages are added to window_ and time moves only as far as a test
// runs driver_, so a test can look at an animation before, during and after its flight.
class CourseContentTemplateTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        // If this fails, SetUp ends here and googletest skips the test body, so no test runs
        // without its storage path.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherStorageWrapper::sharedInstance()->initStorage();
        // Pages shown by the tests belong to lesson "c1". The test of taught pages depends on this
        // when it asks for counts from the point of view of another lesson.
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
        // Starts each test from the plain font sizes; the one-card text would otherwise be 1.8
        // times as large as the table of card models expects.
        SettingInfoManager::sharedInstance().setDisplayByBigFont(false);
    }
    // Call this before show(), which reads the page frame from the selected device. The window is
    // replaced as well, so pages shown afterwards go into one created for the new device, and
    // window_ no longer refers to the old one.
    void useDevice(const char* device) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    // Adds the page over whatever is already in the window and leaves it there. Tests that show
    // several pages remove each one when it would get in the way of the next, above all where taps
    // are sent.
    std::shared_ptr<CourseContentTemplate> show(const Value& record) {
        auto page =
            CourseContentTemplate::create(DeviceTools::getDeviceViewHorizontalFrame(), record);
        window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }
    // Recognises review numbers by their label colour alone, since the card offers no accessor for
    // them here. It looks at direct subviews only and returns the texts in subview order. A change
    // of that colour in the card must be made here too, or the numbers will seem to be missing.
    static std::vector<std::string> auditNumbers(const WordExplanationView& card) {
        std::vector<std::string> numbers;
        for (const auto& sub : card.subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(sub))
                if (label->textColor() == gfx::Color::fromRGB255(239, 87, 71))
                    numbers.push_back(label->text());
        return numbers;
    }
};

// Expected numbers are written out per device and count instead of being computed by shared code,
// so a change in the page's sizing rules shows up as a difference in one named row.
TEST_F(CourseContentTemplateTest, CardModelsFollowTheCardCountAndTheDevice) {
    struct Case {
        const char* device;
        int count;
        int fit;
        double fixHeight;
        gfx::Size size;
        double font, offset, textHeight, width, height;
        bool jumps;
    };
    // In the phone rows picture sizes are twice the view's measure: for two cards the picture is
    // 360 * 1.173 = 422.28 wide and the card half of that, 211.14. The one-card row follows the
    // same pattern, with a picture height of 750 in a view 375 high. Tablet rows have no such
    // factor.
    const double k = 1.173;  // 4.7-inch phones grow phone sizes by this; u is 0.5 there
    const Case cases[] = {
        {"tablet", 1, 1, 768, {}, 46, 0, 300, 1024, 768, false},
        {"tablet", 2, 3, 0, {390, 312}, 37.8, -280, 90, 390, 768, true},
        {"tablet", 3, 4, 0, {262, 262}, 29.4, 200, 90, 262, 768, true},
        {"tablet", 4, 4, 0, {336, 224}, 27.3, 0, 90, 336, 340, true},
        {"phone-4.7", 1, 1, 750, {}, 38 * k / 2, 0, 300, 667, 375, false},
        {"phone-4.7",
         2,
         3,
         0,
         {360 * k, 288 * k},
         33.6 * k / 2,
         -120 * k,
         45,
         360 * k / 2,
         375,
         true},
        {"phone-4.7",
         3,
         4,
         0,
         {262 * k, 262 * k},
         29.4 * k / 2,
         60 * k,
         30,
         262 * k / 2,
         375,
         true},
        {"phone-4.7", 4, 4, 0, {250 * k, 160 * k}, 20 * k / 2, 0, 35, 250 * k / 2, 120 * k, true},
        {"phone-3.5", 2, 3, 0, {360, 288}, 33.6 / 2, -130, 45, 180, 320, true},
    };
    // A new window is made for each row, because useDevice() runs even when two neighbouring rows
    // name the same device.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.count));
        useDevice(c.device);
        auto page = show(wordPage(entries(c.count)));
        ASSERT_EQ(page->wordExplanationInfoArray().size(), std::size_t(c.count));
        for (const auto& m : page->wordExplanationInfoArray()) {
            EXPECT_EQ(m->imageAutoFitType, c.fit);
            // Only the one-card rows fix a picture height; for several cards it is 0 and the fit
            // size below decides instead.
            EXPECT_NEAR(m->imageFixHeight, c.fixHeight, 1e-6);
            if (c.count > 1) {  // the full-page card sizes its picture by height alone
                EXPECT_NEAR(m->imageAutoFitSize.width, c.size.width, 1e-6);
                EXPECT_NEAR(m->imageAutoFitSize.height, c.size.height, 1e-6);
            }
            EXPECT_NEAR(m->fontSize, c.font, 1e-6);
            EXPECT_NEAR(m->imageOffsetY, c.offset, 1e-6);
            EXPECT_NEAR(m->textHeight, c.textHeight, 1e-6);
            EXPECT_NEAR(m->viewWidth, c.width, 1e-6);
            EXPECT_NEAR(m->viewHeight, c.height, 1e-6);
            EXPECT_EQ(m->hasAnimation, c.jumps);
            EXPECT_EQ(m->fontName, "ChalkboardSE-Light");
            EXPECT_EQ(m->htmlFontColor, "#FFF");
        }
        // For four cards the page keeps the fit size itself. The placement test builds its row
        // distance from this value, so it is checked here on its own first.
        if (c.count == 4) {
            EXPECT_NEAR(page->autofitSize().width, c.size.width, 1e-6);
            EXPECT_NEAR(page->autofitSize().height, c.size.height, 1e-6);
        }
        page->removeFromSuperview();
    }

    // Entry keys reach their model fields; the page's further sentences go to a one-card model.
    useDevice("tablet");
    // The further sentence goes on the page record beside "list", not into the entry. The card's
    // main sentence still comes from the entry's "english" key, so sentenceList ends up with one
    // item and not two.
    Value record = wordPage(entries(1));
    record.set("sentences", Value::array({Value::dictionary(
                                {{"sentence", "Apples are sweet."}, {"sentenceVoice", ""}})}));
    auto page = show(record);
    const auto& m = *page->wordExplanationInfoArray()[0];
    EXPECT_EQ(m.word(), "apple");
    EXPECT_EQ(m.explanation(), "n. 单词");
    EXPECT_EQ(m.sentence(), kSentences[0]);
    EXPECT_EQ(m.sentenceExplanation(), "这是一个例句。");
    EXPECT_EQ(m.imageId, pictureId(0));
    EXPECT_EQ(m.sentenceList.count(), 1u);
}

// The factor reads 1.8 on every page, but only the one-card model uses it: 46 becomes 82.8, while
// two cards stay at 37.8 and four at 27.3.
TEST_F(CourseContentTemplateTest, BigFontGrowsOnlyTheOneCardText) {
    SettingInfoManager::sharedInstance().setDisplayByBigFont(true);
    for (int count : {1, 2, 4}) {
        SCOPED_TRACE(count);
        auto page = show(wordPage(entries(count)));
        EXPECT_DOUBLE_EQ(page->fontAdjustCoff(), 1.8);
        // Indexed by card count, so slot 0 is a filler. Slot 1 holds the unscaled one-card size,
        // which the check below multiplies out for itself.
        const double plain[] = {0, 46, 37.8, 29.4, 27.3};
        EXPECT_NEAR(page->wordExplanationInfoArray()[0]->fontSize,
                    count == 1 ? 46 * 1.8 : plain[count], 1e-9);
        page->removeFromSuperview();
    }
}

// Compare pages are used because they have a title, which lets one loop check the cards and the
// title together. Expected centres are worked out from the cards' real sizes, so this test covers
// placement and leaves the sizes to the card model test.
TEST_F(CourseContentTemplateTest, CardsArePlacedByCountWithTheTitleShrunkForFour) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        useDevice(device);
        const bool pad = DeviceTools::isPad();
        for (int count = 1; count <= 4; ++count) {
            SCOPED_TRACE(std::string(device) + " " + std::to_string(count));
            auto page = show(comparePage(entries(count)));
            const auto& cards = page->wordExplanationViewArray();
            ASSERT_EQ(cards.size(), std::size_t(count));
            const double W = page->bounds().width(), H = page->bounds().height();
            const double gaps[] = {0, 82, 40, 80};
            // Phones halve the tablet gap and multiply by 0.5865, which is half of 1.173. For two
            // cards that is 82 / 2 * 0.5865 = 24.05 points.
            const double g = pad ? gaps[count - 1] : gaps[count - 1] / 2 * 0.5865;
            EXPECT_NEAR(page->spanXBetweenUnits(), g, 1e-9);
            auto w = [&](int i) { return cards[i]->bounds().width(); };
            auto h = [&](int i) { return cards[i]->bounds().height(); };
            std::vector<gfx::Point> expected;
            // The cards are centred as one group. On the tablet, two cards 390 wide with a gap of
            // 82 go to 512 - 195 - 41 = 276 and 748. Three cards 262 wide with gaps of 40 go to
            // 210, 512 and 814.
            if (count == 1) expected = {{W / 2, H / 2}};
            if (count == 2)
                expected = {{W / 2 - w(0) / 2 - g / 2, H / 2}, {W / 2 + w(1) / 2 + g / 2, H / 2}};
            if (count == 3)
                expected = {{W / 2 - w(1) / 2 - w(0) / 2 - g, H / 2},
                            {W / 2, H / 2},
                            {W / 2 + w(1) / 2 + w(2) / 2 + g, H / 2}};
            if (count == 4) {
                // On the tablet the rows are 108 + 224 = 332 apart, so cards 340 high have their
                // centres at 54 + 170 = 224 and at 556. The phone's step is negative because the
                // fit height is counted at double size there: 187.68 - 29.33 = 158.36, which still
                // leaves room between cards 140.76 high.
                const double top = pad ? 54 : 25 * 1.173, step = pad ? 108 : -25 * 1.173;
                const double rowStep = step + page->autofitSize().height;
                // Cards fill the grid row by row: even indexes on the left, odd ones on the right,
                // and i / 2 gives the row. The gap is split evenly about the middle of the page.
                for (int i = 0; i < 4; ++i) {
                    const double dx = w(i) / 2 + g / 2;
                    expected.push_back(
                        {i % 2 == 0 ? W / 2 - dx : W / 2 + dx, top + (i / 2) * rowStep + h(i) / 2});
                }
            }
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(cards[i]->layoutMode(), count) << i;
                EXPECT_EQ(cards[i]->index(), i);
                EXPECT_NEAR(cards[i]->center().x, expected[i].x, 1e-6) << i;
                EXPECT_NEAR(cards[i]->center().y, expected[i].y, 1e-6) << i;
                // The fly-in test expects a card to end where it was placed, so a card must
                // already know its home once the page is built.
                EXPECT_EQ(cards[i]->originalCenter(), cards[i]->center()) << "home is where placed";
            }
            // One card gets a different class from the cards of fuller pages. The sentence button
            // test casts to the one-card class to read its panel state.
            EXPECT_EQ(cards[0]->className(),
                      count == 1 ? "SingleWordExplanationView" : "WordExplanationWithMenuView");

            auto title = page->titleLabel();
            ASSERT_TRUE(title);
            EXPECT_EQ(title->text(), "· Fruit");
            // The title exists on a one-card page too but is hidden, so its scale and margin can
            // be checked for every count.
            EXPECT_EQ(title->isHidden(), count == 1);
            const double scale = count == 4 ? (pad ? 0.6 : 0.8) : 1.0;
            EXPECT_NEAR(title->transform().a, scale, 1e-9);
            EXPECT_EQ(page->needResetTitle(), count != 4);
            const double margin = pad ? 40 : 15.372 * 1.173;
            // The frame includes the scaling. A title shrunk to 0.6 about its centre would drift
            // to the right, so it has to be moved back for its visible left edge to stay on the
            // margin.
            EXPECT_NEAR(title->frame().x(), margin, 1e-6) << "left-aligned at the margin";
            page->removeFromSuperview();
        }
    }
}

// Five entries are laid out exactly like a page of four: the fourth card shows the fourth entry,
// and only shown cards count among the page's pictures.
TEST_F(CourseContentTemplateTest, MoreThanFourEntriesShowTheFirstFourAndKeepTheRest) {
    Value record = wordPage(entries(5));
    auto page = show(record);
    ASSERT_EQ(page->wordExplanationViewArray().size(), 4u);
    EXPECT_EQ(page->wordExplanationViewArray()[3]->info()->word(), kWords[3]);
    EXPECT_EQ(page->wordExplanationViewArray()[0]->layoutMode(), 4);
    EXPECT_EQ(record.get("list").count(), 5u) << "the record keeps every entry";
    EXPECT_EQ(page->imageIdArray().size(), 4u);
}

// The compare record holds competing values at both levels, so the first half proves that the
// group wins. The second half sets the same two keys on a plain page, where the page's own values
// must be used.
TEST_F(CourseContentTemplateTest, ComparePagesTakeTitleReviewAndNotesFromTheShownGroup) {
    auto compare = show(comparePage(entries(2)));
    EXPECT_EQ(compare->getAuditId(), "group-audit");
    EXPECT_TRUE(compare->hasAdditionalInfo());
    EXPECT_EQ(compare->getAddionalInfo(), Value("group notes"));
    EXPECT_EQ(compare->wordExplanationViewArray()[1]->info()->word(), "banana");

    Value plain = wordPage(entries(2));
    plain.set("popup", "page notes");
    plain.set("audit", "page-audit");
    auto page = show(plain);
    EXPECT_EQ(page->getAuditId(), "page-audit");
    EXPECT_EQ(page->getAddionalInfo(), Value("page notes"));
    EXPECT_FALSE(page->titleLabel()) << "only a compare group has a title";

    // Pictures in list order, entries without one skipped; no list at all: no cards.
    Value list = entries(3);
    Value noPicture = list.at(1);
    // Removing the key here changes the entry inside `list`, because at() hands back the same
    // dictionary. The page built next relies on that: its middle entry has no picture, and ids 0
    // and 2 close up without a blank between them.
    noPicture.remove("image");
    auto withGap = show(wordPage(list));
    EXPECT_EQ(withGap->imageIdArray(), (std::vector<std::string>{pictureId(0), pictureId(2)}));
    auto empty = show(Value::dictionary({{"type", 0}, {"subtype", 100}}));
    EXPECT_TRUE(empty->wordExplanationViewArray().empty());
    EXPECT_FALSE(empty->alterInfoButton());
}

TEST_F(CourseContentTemplateTest, ReviewNumbersOnlyForSeveralCardsInAuditMode) {
    for (bool audit : {false, true}) {
        // Set before the pages of this pass are made, so each page is built in the mode under
        // test.
        TeacherGlobal::sharedInstance().setIsAuditMode(audit);
        for (int count = 1; count <= 4; ++count) {
            SCOPED_TRACE(std::to_string(count) + (audit ? " audit" : ""));
            auto page = show(wordPage(entries(count)));
            for (int i = 0; i < count; ++i) {
                // Comparing whole lists also catches a number drawn twice. Numbers start at 1, so
                // card index 0 must show "1".
                const auto numbers = auditNumbers(*page->wordExplanationViewArray()[i]);
                if (audit && count > 1)
                    EXPECT_EQ(numbers, std::vector<std::string>{std::to_string(i + 1)});
                else
                    EXPECT_TRUE(numbers.empty());
            }
            page->removeFromSuperview();
        }
    }
}

// The record is marked complex, which would bring a compare button on a page with a sentence. An
// empty sentence must suppress that as well, and the help keys must stay unused so that a later
// page can still show its help.
TEST_F(CourseContentTemplateTest, OneCardWithoutSentenceHasNoButtonsAndNoHelp) {
    Value record = wordPage(Value::array({entry(0, false)}));
    record.set("complex", true);
    auto page = show(record);
    EXPECT_FALSE(page->alterInfoButton());
    EXPECT_FALSE(page->gotoCompareButton());
    EXPECT_TRUE(page->courseFunctionButtonManager()->buttonList().empty());
    EXPECT_FALSE(page->clickImageHelpView());
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_click_image_show_words"));
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_double_tap"));
}

TEST_F(CourseContentTemplateTest, OneCardButtonsSitByTheWordPosition) {
    struct Case {
        std::int64_t position;
        bool complex;
        int positionType;
    };
    // Each word position is paired with one value of the complex flag, so two rounds cover both
    // positions and the page with and without a compare button.
    for (const Case& c : {Case{0, false, 0}, Case{1, true, 1}}) {
        SCOPED_TRACE(c.position);
        // The page takes its button column from this setting when it is built, so it has to be set
        // before show().
        SettingInfoManager::sharedInstance().setWordDisplayPosition(c.position);
        Value record = wordPage(entries(1));
        record.set("complex", c.complex);
        auto page = show(record);
        auto manager = page->courseFunctionButtonManager();
        ASSERT_TRUE(page->alterInfoButton());
        EXPECT_EQ(page->alterInfoButton()->type(), 6);
        EXPECT_EQ(manager->positionType(), c.positionType);
        EXPECT_EQ(manager->offsetFromRight(), gfx::Size(20, 26));
        EXPECT_DOUBLE_EQ(manager->itemSpan(), 20);
        ASSERT_EQ(bool(page->gotoCompareButton()), c.complex);
        if (c.complex) {
            EXPECT_EQ(page->gotoCompareButton()->type(), 5);
            EXPECT_EQ(page->gotoCompareButton()->alpha(), 0) << "shown after the first sentence";
        }

        // The column follows the sentence panel and comes back when it goes.
        const gfx::Rect panel(0, c.position == 1 ? 0 : 468, 1024, 200);
        page->didShowSentence(panel);
        // Below a panel at the top, above one at the bottom.
        const double y = (c.position == 1 ? 200 : 768 - 468) + 20;
        EXPECT_EQ(manager->offsetFromRight(), gfx::Size(20, y));
        page->didHideSentence();
        // Gives the hiding time to finish before the offset is read; one-card pages then return to
        // 26, not to the 20 used by fuller pages.
        driver_.runFor(0.6);
        EXPECT_EQ(manager->offsetFromRight(), gfx::Size(20, 26));
        page->removeFromSuperview();
    }
    // Pages of several cards keep the lower offset and have no sentence button.
    auto several = show(wordPage(entries(3)));
    EXPECT_EQ(several->courseFunctionButtonManager()->offsetFromRight(), gfx::Size(20, 20));
    EXPECT_FALSE(several->alterInfoButton());
}

// The steps depend on one another. Each help uses up its stored first-time key, and the next page
// shows whatever help is still unused, so reordering the pages changes what each of them should
// show.
TEST_F(CourseContentTemplateTest, EachFirstTimeHelpShowsOnce) {
    // First one-card page: the click-image help with the picture pointing at the sentence button.
    auto first = show(wordPage(entries(1)));
    ASSERT_TRUE(first->clickImageHelpView());
    EXPECT_EQ(first->clickImageHelpView()->backgroundColor(), gfx::Color::clear());
    ASSERT_TRUE(first->detailWordsHelpImageView());
    EXPECT_EQ(first->detailWordsHelpImageView()->superview(), first->clickImageHelpView());
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_click_image_show_words"));
    // Showing the first help must not spend the second one's key, or the next page would have
    // nothing to show.
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_double_tap"));
    first->hideHelpers();
    EXPECT_FALSE(first->clickImageHelpView());
    first->removeFromSuperview();

    // Second: the double-tap help on a dimmed overlay; a tap on it takes it away.
    auto second = show(wordPage(entries(1, 1)));
    // The double-tap help is held in the same member as the click-image help, so the background
    // colour and the key tell the two apart.
    ASSERT_TRUE(second->clickImageHelpView());
    EXPECT_EQ(second->clickImageHelpView()->backgroundColor(), gfx::Color(0, 0, 0, 0.4));
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_double_tap"));
    EXPECT_TRUE(driver_.tapAt({300, 300}));
    // The overlay needs time to go away after the tap, so the check waits half a second.
    driver_.runFor(0.5);
    EXPECT_FALSE(second->clickImageHelpView());
    second->removeFromSuperview();

    // Third: nothing left to show.
    auto third = show(wordPage(entries(1, 2)));
    EXPECT_FALSE(third->clickImageHelpView());

    // The sentence button: the rotate-words help once, and only when every entry has its
    // translation.
    Value untranslated = entries(1, 3);
    Value e = untranslated.at(0);
    // As this changes the entry still held by the list, the page shown next has a sentence but no
    // translation. Its button press must neither show the rotate-words help nor use up its key.
    e.remove("chinese");
    auto noTranslation = show(wordPage(untranslated));
    noTranslation->alterWordInfo();
    EXPECT_FALSE(noTranslation->compareImageHelpView());
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_rotate_words"));
    noTranslation->removeFromSuperview();

    // This page's entry has its translation, so the unused key now brings the help up. The second
    // press, after hideHelpers(), shows that the key and not the page decides.
    third->alterWordInfo();
    ASSERT_TRUE(third->compareImageHelpView());
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_rotate_words"));
    third->hideHelpers();
    third->alterWordInfo();
    EXPECT_FALSE(third->compareImageHelpView());
    third->removeFromSuperview();

    // The compare button of a folded word-complex page appears after the sentence was shown,
    // pulses, then shows its help once.
    SettingInfoManager::sharedInstance().setIsFoldCompare(true);
    // The first round must show the compare help and the second must not, although both go through
    // the same steps. The rotate-words key is already spent by now, so any help seen in the shared
    // compareImageHelpView() member is the compare one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Value record = wordPage(entries(1, 4));
        record.set("complex", true);
        auto complex = show(record);
        ASSERT_TRUE(complex->gotoCompareButton());
        complex->alterWordInfo();
        // Long enough for the sentence to turn, the button to appear and pulse, and the help to
        // follow. Checking earlier would find the button or the help still on its way.
        driver_.runFor(2);
        EXPECT_EQ(complex->gotoCompareButton()->alpha(), 1);
        EXPECT_EQ(bool(complex->compareImageHelpView()), round == 0);
        EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_compare_words"));
        // Made just before the call, so it counts the posts of this one press: exactly one per
        // press is expected.
        Recorder gone("MsgGotoCompareView");
        complex->gotoCompareView();
        EXPECT_EQ(gone.posts.size(), 1u);
        complex->removeFromSuperview();
    }
}

TEST_F(CourseContentTemplateTest, TaughtPagesAreCountedOnlyWithAClassSelected) {
    auto store = TeacherStorageWrapper::sharedInstance();
    const std::string pageId = "apple-" + pictureId(0);
    // Asks with a lesson other than "c1", because the query leaves out the lesson it is given. A
    // result of 1 therefore means that "c1" has recorded the page for this class.
    auto countedElsewhere = [&](std::int32_t classId) {
        // Rows of other lessons of the class: the page as counted under "c1".
        return store->getPageLearnedCountByClass_withCategoryId_pageId(classId, "other", pageId);
    };
    // -1 stands for no class selected. It is set before the page is shown, since showing is what
    // records a page as taught.
    TeacherGlobal::sharedInstance().setCurrentClassId(-1);
    auto page = show(wordPage(entries(1)));
    EXPECT_EQ(page->getPageId(), pageId) << "a one-word page is known by word and picture";
    EXPECT_EQ(countedElsewhere(-1), 0);
    page->removeFromSuperview();

    TeacherGlobal::sharedInstance().setCurrentClassId(301);
    page = show(wordPage(entries(1)));
    EXPECT_EQ(countedElsewhere(301), 1);
    // Shows an equal page a second time while the first is still there. The stored row is matched
    // by class, lesson and page id, so the count stays at 1.
    show(wordPage(entries(1)));
    EXPECT_EQ(countedElsewhere(301), 1) << "counted once per lesson";

    // Deleting forgets it, except a folded single-word page of a word complex.
    SettingInfoManager::sharedInstance().setIsFoldCompare(true);
    Value folded = wordPage(entries(1));
    folded.set("complex", true);
    // With folding on, this page stands in for a whole word complex, and deleting it must leave
    // the record alone. The same record is deleted again below with folding off, and there the
    // count falls to 0, so the setting alone makes the difference.
    show(folded)->deletePage();
    EXPECT_EQ(countedElsewhere(301), 1);
    // Changed before the next show(), so the second page is both built and deleted with folding
    // off.
    SettingInfoManager::sharedInstance().setIsFoldCompare(false);
    show(folded)->deletePage();
    EXPECT_EQ(countedElsewhere(301), 0);
}

// A class is selected first, as in the test of taught pages, because lessons are recorded for a
// class.
TEST_F(CourseContentTemplateTest, TheSentenceButtonRecordsTheWordTaught) {
    TeacherGlobal::sharedInstance().setCurrentClassId(301);
    auto page = show(wordPage(entries(1)));
    ASSERT_TRUE(page->alterInfoButton());
    auto single =
        std::dynamic_pointer_cast<SingleWordExplanationView>(page->wordExplanationViewArray()[0]);
    ASSERT_TRUE(single);
    // Only the change of state is checked, so the test does not depend on whether the panel starts
    // open or closed.
    const bool before = single->showExplanation();
    page->alterWordInfo();
    driver_.runFor(1);
    EXPECT_NE(single->showExplanation(), before) << "the sentence panel turned";
    const Value saved = WordsLearningRecorder::sharedInstance()->savedWordInfo();
    ASSERT_GE(saved.count(), 1u);
    // Searches the printed form for the word, which leaves the layout of the saved record free to
    // change.
    EXPECT_NE(saved.debugDescription().find("apple"), std::string::npos);
}

// A card whose zoom the test sets, on a page that makes such cards: the page's title follows
// whatever size the card that posts says it has.
class ZoomedCard : public WordExplanationWithMenuView {
  public:
    using WordExplanationWithMenuView::WordExplanationWithMenuView;
    // Writes the size directly, with no animation and no message, so a test can set a zoom state
    // and then post it as a separate step.
    void setSizeMode(int mode) { sizeMode_ = mode; }
    // The card is both the sender and the value under the object key, as the page needs the card
    // itself to ask for its size and to tell whether it is one of its own. shared_from_this()
    // requires the card to be held by a shared_ptr, which ui::View::make provides.
    void postDoubleTapped() {
        const Value self(std::static_pointer_cast<base::Object>(shared_from_this()));
        base::NotificationCenter::defaultCenter().post(
            "WordExplanationImageIsDoubleTapped", self,
            Value::dictionary({{"WordExplanationObjectKey", self}}));
    }
};
class PageOfZoomedCards : public CourseContentTemplate {
  public:
    using CourseContentTemplate::CourseContentTemplate;

  protected:
    // Runs only if the page creates its cards after construction, since a call from a base
    // constructor does not reach an override. The test casts the cards to ZoomedCard without a
    // check and relies on that.
    void createWordExplanationView(const std::shared_ptr<WordExplanationInfo>& info, int) override {
        auto card = ui::View::make<ZoomedCard>(frame(), info);
        // The array's size before the card is added is the card's own index: 0 for the first, 1
        // for the second. Setting it after push_back would shift every index by one.
        card->setIndex(static_cast<int>(wordExplanationViewArray_.size()));
        wordExplanationViewArray_.push_back(card);
    }
};

TEST_F(CourseContentTemplateTest, TheTitleZoomsWithAnEnlargedCardExceptOnFourCardPages) {
    for (int count : {2, 4}) {
        SCOPED_TRACE(count);
        auto page = ui::View::make<PageOfZoomedCards>(gfx::Rect(0, 0, 1024, 768),
                                                      comparePage(entries(count)));
        window_->addSubview(page);
        // Never added to the window; it exists only to supply a card that belongs to a different
        // page.
        auto other = ui::View::make<PageOfZoomedCards>(gfx::Rect(0, 0, 1024, 768),
                                                       comparePage(entries(count)));
        auto title = page->titleLabel();
        ASSERT_TRUE(title);
        // The title rests at 1.0 on the two-card page but already at 0.6 on the four-card page, so
        // the starting scale is kept and compared instead of a fixed number.
        const double before = title->transform().a;
        const gfx::Point home = title->center();
        auto card = std::static_pointer_cast<ZoomedCard>(page->wordExplanationViewArray()[0]);
        auto strange = std::static_pointer_cast<ZoomedCard>(other->wordExplanationViewArray()[0]);

        // Mode 1 stands for an enlarged card and 0 for its normal size. The mode is set before the
        // post because the page reads it from the card while handling the message.
        card->setSizeMode(1);
        card->postDoubleTapped();
        driver_.runFor(0.6);
        if (count == 4) {
            EXPECT_NEAR(title->transform().a, before, 1e-9) << "a four-card title stays small";
        } else {
            // At 0.4 the title must also move, so that its visible corner sits at the left margin
            // of 40 and 6 from the top. The centre saved above is what it has to return to.
            EXPECT_NEAR(title->transform().a, 0.4, 1e-9);
            EXPECT_NEAR(title->frame().x(), 40, 1e-6);
            EXPECT_NEAR(title->frame().y(), 6, 1e-6);
        }
        card->setSizeMode(0);
        card->postDoubleTapped();
        driver_.runFor(0.6);
        EXPECT_NEAR(title->transform().a, before, 1e-9);
        if (count != 4) {
            EXPECT_EQ(title->center(), home);
        }

        // The same message with the same mode took the two-card title to 0.4 a moment ago. Here it
        // must change nothing, so the page has to check whose card is posting.
        strange->setSizeMode(1);
        strange->postDoubleTapped();
        EXPECT_NEAR(title->transform().a, before, 1e-9) << "another page's card";
        page->removeFromSuperview();
    }
}

bool isOn(const std::shared_ptr<ui::View>& view,
          const std::shared_ptr<CourseContentTemplate>& page) {
    // True only for a direct child of the page, so a picture still inside its card does not count.
    // A missing view gives false.
    return view && view->superview().get() == static_cast<ui::View*>(page.get());
}

// Runs the page engine's side of a turn from `from` to `to`.
Value turn(const std::shared_ptr<CourseContentTemplate>& from,
           const std::shared_ptr<CourseContentTemplate>& to, double duration,
           const std::function<void()>& before = {}) {
    // The new page is given the old page's picture ids and answers with a table of targets for
    // those it shows too. A page with no ids is treated as one with an empty list.
    const auto ids = from->getImageIdArray();
    Value table = to->getTransitionInfo(ids.value_or(std::vector<std::string>{})).value_or(Value());
    // With no shared picture there is nothing to fly, so the old page is not prepared and the
    // caller gets the empty table back.
    if (table.empty()) return table;
    // Must come before the animation: it takes the shared pictures out of their cards, and
    // transition() then moves them as children of the page.
    from->prepareTransition(table);
    if (before) before();
    // Views take their final values at once while only the shown layer moves. That lets the tests
    // compare end positions straight after this call, before any time has run.
    ui::View::animate(duration, [&] { from->transition(table); });
    return table;
}

TEST_F(CourseContentTemplateTest, OneCardToFourCardsShrinksTheSharedPictureToCoverItsCell) {
    // A square picture, so that covering the 3:2 cell and fitting inside it differ.
    for (int i = 0; i < 5; ++i) writePicture(i, i == 2 ? 400 : 600);
    // The old page's only picture is number 2, which is the third card of the new page. All
    // pictures are written before either page is shown, so that the pages can load them.
    auto oldPage = show(wordPage(entries(1, 2)));
    auto newPage = show(wordPage(entries(4)));
    auto picture = oldPage->wordExplanationViewArray()[0]->explanationImageView();
    ASSERT_TRUE(picture);
    const Value table = turn(oldPage, newPage, 1.0);
    // The other three pictures of the new page are not on the old one, so they must not appear in
    // the table.
    ASSERT_EQ(table.keys(), std::vector<std::string>{pictureId(2)});
    auto target = TransitionInfo::from(table, pictureId(2));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->layoutMode, 4);
    auto cell = newPage->wordExplanationViewArray()[2];
    auto cellPicture = cell->explanationImageView();
    // The picture's centre is measured inside its card. Adding the card's origin turns it into
    // page coordinates, which the flying picture needs once it has left its own card.
    EXPECT_NEAR(target->targetCenter.x, cellPicture->center().x + cell->frame().x(), 1e-6);
    EXPECT_NEAR(target->targetCenter.y, cellPicture->center().y + cell->frame().y(), 1e-6);

    EXPECT_TRUE(isOn(picture, oldPage)) << "lifted onto the page";
    EXPECT_TRUE(oldPage->wordExplanationViewArray()[0]->superview() == nullptr);
    // Scaled by the larger ratio: it covers the cell in both directions and fits one exactly.
    const gfx::Rect f = picture->frame();
    const gfx::Size cellSize = target->targetRect.size;
    // Covering a cell of 336 by 224 with a square picture gives 336 by 336, whereas fitting inside
    // it would give 224 by 224 and fail the width check. The small tolerance is for rounding.
    EXPECT_GE(f.width() + 1e-6, cellSize.width);
    EXPECT_GE(f.height() + 1e-6, cellSize.height);
    EXPECT_TRUE(std::abs(f.width() - cellSize.width) < 1e-6 ||
                std::abs(f.height() - cellSize.height) < 1e-6);
    EXPECT_NEAR(picture->center().x, target->targetCenter.x, 1e-6);
    EXPECT_NEAR(picture->center().y, target->targetCenter.y, 1e-6);
    // Runs past the end of the one-second turn, so that no animation is left over when the test
    // ends.
    driver_.runFor(1.2);
}

TEST_F(CourseContentTemplateTest, TwoCardPagesSharingOnePictureFlyOnlyItAndFadeTheButtons) {
    for (int i = 0; i < 4; ++i) writePicture(i);
    // Both records have picture 1 as their second card, while the first cards differ. Exactly one
    // picture can therefore fly, and the other must not.
    Value oldRecord = wordPage(entries(2));  // pictures 0 and 1
    // Notes are what make the page show its information button, whose fading is followed at the
    // end of this test.
    oldRecord.set("popup", Value::array({"Apples and bananas are fruit."}));
    auto oldPage = show(oldRecord);
    auto newPage = show(wordPage(Value::array({entry(3), entry(1)})));
    auto shared = oldPage->wordExplanationViewArray()[1]->explanationImageView();
    auto other = oldPage->wordExplanationViewArray()[0]->explanationImageView();
    auto button = oldPage->additionalInfoButton();
    ASSERT_TRUE(button) << "a page with notes has the page-information button";
    ASSERT_TRUE(button->superview());

    const Value table = turn(oldPage, newPage, 1.0);
    EXPECT_EQ(table.keys(), std::vector<std::string>{pictureId(1)});
    auto target = TransitionInfo::from(table, pictureId(1));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->layoutMode, 2);
    EXPECT_TRUE(isOn(shared, oldPage));
    EXPECT_FALSE(isOn(other, oldPage)) << "the other picture goes at once";
    for (const auto& card : oldPage->wordExplanationViewArray()) EXPECT_FALSE(card->superview());
    EXPECT_NEAR(shared->center().x, target->targetCenter.x, 1e-6);
    // The pictures have the same shape on both pages, so the shared one lands at exactly the
    // target width, with none of the overhang a square picture would have.
    EXPECT_NEAR(shared->frame().width(), target->targetRect.width(), 1e-6);

    // The alpha is already 0 here while the button remains on the page, so the checks that follow
    // look at its superview to follow the fade.
    EXPECT_EQ(button->alpha(), 0);
    driver_.runFor(0.4);
    EXPECT_TRUE(button->superview()) << "fading for half a second";
    // 0.6 s have now passed: beyond the button's own half second but still within the turn, which
    // shows that its removal does not wait for the turn to end.
    driver_.runFor(0.2);
    EXPECT_FALSE(button->superview()) << "removed after its own 0.5 s, inside the 1 s turn";
}

// Three rounds for the two-card page show below, above, below. On the four-card pages the side
// depends on the row and not on the round, so card 0 is flown twice from above and card 3 once
// from below.
TEST_F(CourseContentTemplateTest, FlyInComesFromAboveOrBelowByCountAndRow) {
    struct Case {
        int count;
        int card;
        int rounds;
    };
    // Two cards alternate, starting below; four cards come in from the edge of their own half.
    const Case cases[] = {{2, 1, 3}, {4, 0, 2}, {4, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " cards, card " + std::to_string(c.card));
        auto page = show(wordPage(entries(c.count)));
        const auto card = page->wordExplanationViewArray()[c.card];
        const double H = page->bounds().height(), h = card->bounds().height();
        // Hides the one card whose picture is on its way; the loop below makes sure that the rest
        // of the page stays visible.
        page->hideWordView(pictureId(c.card));
        EXPECT_EQ(card->alpha(), 0);
        for (const auto& other : page->wordExplanationViewArray()) {
            if (other != card) {
                EXPECT_EQ(other->alpha(), 1);
            }
        }
        const gfx::Point home = card->center();
        for (int i = 0; i < c.rounds; ++i) {
            SCOPED_TRACE(i);
            page->showWordViewAnimation(pictureId(c.card));
            EXPECT_EQ(card->alpha(), 1);
            EXPECT_EQ(card->center(), home) << "the model is home at once; the flight is shown";
            // A short step starts the flight so that the presentation layer has a position to
            // read. The card has moved slightly by then, which is why the check below allows a
            // margin.
            driver_.runFor(0.01);
            const double shownY = card->layer()->presentationLayer()->position().y;
            const bool fromAbove = c.count == 4 ? home.y < H / 2 : i % 2 == 1;
            // Half a card beyond the edge puts the card just out of sight. Card 0 of four, 340
            // high with its centre at 224, starts at -170, and the margin is a tenth of the 394
            // points it travels.
            const double startY = fromAbove ? -h / 2 : H + h / 2;
            EXPECT_NEAR(shownY, startY, std::abs(startY - home.y) * 0.1);
            driver_.runFor(0.6);
            EXPECT_EQ(card->layer()->presentationLayer()->position(), home);
        }
        // Every flight is counted, and not only those that change side, so the total equals the
        // number of rounds on four-card pages as well.
        EXPECT_EQ(page->needAnimationImageCount(), c.rounds);
        page->removeFromSuperview();
    }
}

TEST_F(CourseContentTemplateTest, PagesOfOneToFourCardsOnTabletAndPhone) {
    for (int i = 0; i < 4; ++i) writePicture(i);
    for (const char* device : {"tablet", "phone-4.7"}) {
        useDevice(device);
        // The tablet's pictures show the review numbers, the phone's the pages as taught.
        TeacherGlobal::sharedInstance().setIsAuditMode(DeviceTools::isPad());
        for (int count = 1; count <= 4; ++count) {
            SCOPED_TRACE(std::string(device) + " " + std::to_string(count));
            // The page is built here without show(), because it has to go onto the board and not
            // straight into the window.
            const gfx::Rect frame = DeviceTools::getDeviceViewHorizontalFrame();
            // The course screen's chalkboard behind the page: the page has no background.
            auto board = ui::View::create(frame);
            board->setBackgroundColor(gfx::Color::fromRGB255(38, 70, 58));
            auto page = CourseContentTemplate::create(frame, comparePage(entries(count)));
            board->addSubview(page);
            window_->addSubview(board);
            // Lets the pages settle before the picture is taken, so no card or title is caught in
            // motion.
            driver_.runFor(1);
            // The first one-card pages bring up first-time help, which would otherwise cover the
            // card in the saved picture.
            page->hideHelpers();
            gfx::Renderer::Options options;
            // One pixel per point, so the saved files have the page's own size on each device.
            options.scale = 1;
            const std::string name =
                std::string("word-card-page-") + std::to_string(count) + "-" + device + ".png";
            // The check covers only that the file could be rendered and written. How the page
            // looks is for a person to judge from the picture, and the positions are tested in
            // numbers above.
            EXPECT_TRUE(gfx::Renderer::renderToPng(*board->layer(), pageviewstest::shotPath(name),
                                                   options));
            // The board takes the page away with it, so the next picture shows a single page.
            board->removeFromSuperview();
        }
    }
}

}  // namespace course_content_template_test
