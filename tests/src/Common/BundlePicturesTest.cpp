// The pictures screens ask the bundle for by name are there, decode, and come out at the size in
// points their screens lay them out at. A missing one is not an error at run time (the screens
// draw a stand-in), so only this check notices when one goes missing from the bundle.
#include <gtest/gtest.h>
#include <string>
#include "base/Sandbox.h"
#include "gfx/Image.h"
#include "gfx/ImageLookup.h"

namespace {

struct Picture {
    const char* name;  // as the code passes it to gfx::Image::imageNamed
    double width;      // points, as loaded
    double height;
};

// Device variants are listed as the code spells them: "_iPhone" (or "_iphone_") for phones.
constexpr Picture kPictures[] = {
    // Answer option marks, shown at 30 points (tablet) or 20 (phone) from their pixels.
    {"answerCircleLight.png", 60, 60},
    {"answerCircleDark.png", 60, 60},
    {"rightCircleLight.png", 60, 60},
    {"rightCircleDark.png", 60, 60},
    {"wrongCircleLight.png", 60, 60},
    {"wrongCircleDark.png", 60, 60},
    // Verdict badges at an option's corner, shown at half size.
    {"test_right", 88, 88},
    {"test_wrong", 88, 88},
    {"test_right_iPhone", 48, 48},
    {"test_wrong_iPhone", 48, 48},
    // The deleted-pages screen: the card behind a page, the restore button, the tab's board.
    {"whiteitembk.png", 600, 450},
    {"restore1.png", 240, 80},
    {"restore2.png", 240, 80},
    {"brownbk.jpg", 1024, 768},
    // The drawing panel's bar marks, 36 points square.
    {"hollow-next", 36, 36},
    {"hollow-close", 36, 36},
    // The empty wrong-answer notebook's tips.
    {"wrongAnswerTip_0", 360, 224},
    {"wrongAnswerTip_1", 360, 224},
    {"wrongAnswerTip_iphone_0", 240, 150},
    {"wrongAnswerTip_iphone_1", 240, 150},
    // The numbered blank of the cloze screen.
    {"clozeTestLine1.png", 240, 44},
    {"clozeTestLine1_iPhone.png", 240, 44},
    // The find-a-teacher screen: the teachers and the search panel.
    {"find_teacher_teachers.png", 390, 180},
    {"find_teacher_teachers_iPhone.png", 242, 124},
    {"find_teacher_tilte.png", 520, 64},
    {"find_teacher_tilte_iPhone.png", 335, 48},
    // The Me screen's row icons (set to the row's icon side when laid out).
    {"my-achievement.png", 64, 64},
    {"wrong-note.png", 64, 64},
    {"my-score.png", 64, 64},
    {"my-history.png", 64, 64},
    {"my-preference.png", 64, 64},
    {"my-teacher.png", 64, 64},
    {"add-class.png", 64, 64},
    {"my-study-method.png", 64, 64},
    {"two-gears.png", 64, 64},
    {"aboutus.png", 64, 64},
    {"rateus.png", 64, 64},
    {"feedback.png", 64, 64},
    // The activity window's close button; the champion's sparkle (tinted by its emitter).
    {"activity_close", 30, 30},
    {"achievement_champion_dot", 16, 16},
    // The student shelf: its refresh button (laid out at half size) and the pull-down help.
    {"book-shelf-refresh.png", 160, 60},
    {"book_shelf_pull_help.png", 360, 140},
    {"book_shelf_pull_help_iPhone.png", 260, 100},
    // Device pictures, named with their extension by the code: the arrow beside "Learn New Words"
    // and the reading test's divider (both half size on tablets).
    {"learn_new_words_arrow.png", 56, 40},
    {"learn_new_words_arrow_iPhone.png", 24, 18},
    {"redline.png", 1200, 4},
    {"redline_iPhone.png", 270, 2},
    // Sharing: the coin of the reward animation and the bar's share button (half on tablets).
    {"share_add_coin.png", 120, 120},
    {"share_add_coin_iPhone.png", 40, 40},
    {"share_button.png", 44, 44},
    {"share_button_iPhone.png", 44, 44},
    // The read-next-sentence help over a reading page (half size on tablets).
    {"student_help_read_next_sentence.png", 520, 200},
    {"student_help_read_next_sentence_iPhone.png", 260, 100},
    // The ranking header's backdrop, stretched across the header.
    {"today_ranking_headerbackgroundForiPad", 768, 276},
    {"today_ranking_headerbackgroundForiPhone", 375, 154},
    // The word-learning title page: title and explanation, both laid out at half size.
    {"student_first_learn_words-ipad.png", 640, 128},
    {"student_first_learn_words-iphone.png", 400, 80},
    {"student_first_learn_words_image-ipad.png", 640, 400},
    {"student_first_learn_words_image-iphone.png", 400, 250},
    {"student_learn_again-ipad.png", 640, 128},
    {"student_learn_again-iphone.png", 400, 80},
    {"student_learn_again_image-ipad.png", 640, 400},
    {"student_learn_again_image-iphone.png", 400, 250},
    // The partner app's row on the Me screen.
    {"yangcong-icon.jpg", 64, 64},
};

TEST(BundlePicturesTest, EveryNamedPictureIsInTheBundleAtItsLaidOutSize) {
    gfx::Image::setPreferredScale(2);
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(gfx::hasImageNamed(p.name));
        auto image = gfx::Image::imageNamed(p.name);
        ASSERT_TRUE(image) << "missing or unreadable";
        EXPECT_EQ(image->size(), gfx::Size(p.width, p.height));
        // Not an empty canvas: some pixel is opaque.
        const auto& bitmap = image->bitmap();
        bool inked = false;
        for (int y = 0; y < bitmap.height() && !inked; y += 2)
            for (int x = 0; x < bitmap.width() && !inked; x += 2)
                inked = image->colorAt(gfx::Point(x / image->scale(), y / image->scale())).a > 0.9;
        EXPECT_TRUE(inked) << "fully transparent";
    }
}

// The share sheet's default thumbnail ships as an updatable resource (a later download may replace
// it), so imageNamed does not see it: it is read from its folder.
TEST(BundlePicturesTest, TheDefaultShareThumbnailShipsAsAnUpdatableResource) {
    const std::string path =
        base::Bundle::main().pathForResource("pelinor_f1.png", "", "updatable/share/thumb");
    ASSERT_FALSE(path.empty());
    auto image = gfx::Image::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), gfx::Size(128, 128));
}

}  // namespace
