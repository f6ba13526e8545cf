// Picture turning and redrawing, reflections and composition, answer buttons, the back button,
// label and text-view fitting, help pictures and voice durations.

#include <sndfile.h>

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

#include "CommonTestWorld.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "gfx/Bitmap.h"
#include "gfx/Font.h"
#include "gfx/GradientLayer.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "gfx/TextMeasurer.h"
#include "media/AmrCodec.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/HelperImageView.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "testing/AlertDriver.h"
#include "testing/TestWorld.h"
#include "ui/AlertPresenter.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

const gfx::Color kRed(1, 0, 0, 1);
const gfx::Color kBlue(0, 0, 1, 1);

// A picture whose top half is red and bottom half blue, with a green top-left corner pixel.
gfx::ImagePtr marked(int w, int h) {
    // The corner tells the four orientations apart, and the two halves show that the rest of the
    // picture moved along with it.
    gfx::Bitmap pixels(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.setPixel(x, y, y < h / 2 ? kRed : kBlue);
    // Set after the loop, which would otherwise paint the corner red again.
    pixels.setPixel(0, 0, gfx::Color(0, 1, 0, 1));
    return gfx::Image::fromBitmap(std::move(pixels));
}

// Alpha is compared along with the colour channels, so a clear pixel does not pass for an opaque
// one. The tolerance of 0.05 leaves room for resampling and rounding to pixel values.
bool nearColor(const gfx::Color& a, const gfx::Color& b) {
    return std::abs(a.r - b.r) < 0.05 && std::abs(a.g - b.g) < 0.05 && std::abs(a.b - b.b) < 0.05 &&
           std::abs(a.a - b.a) < 0.05;
}

// Adds to TestWorld a temporary bundle with a 200 x 100 marked picture, a visible key window and a
// fixed text measurer. The base is set up first and torn down last, so the fixture's own changes
// are made and undone while the base's world stands.
class ViewOperationsTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        commontest::resetWorld(1);
        bundle_ = base::Sandbox::tmpPath() + "/bundle";
        base::FileManager::createDirectory(bundle_);
        ASSERT_TRUE(marked(200, 100)->writePng(bundle_ + "/pic.png"));
        previousBundle_ = base::Bundle::main().path();
        base::Bundle::main().setPath(bundle_);
        // Without this a "pic" loaded under another bundle path could be returned in place of the
        // one just written.
        gfx::Image::clearNamedCache();
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        base::Bundle::main().setPath(previousBundle_);
        gfx::Image::clearNamedCache();
        TestWorld::TearDown();
    }
    std::string bundle_, previousBundle_;
    // Held by the fixture so that the key window lives as long as the test.
    std::shared_ptr<ui::Window> window_;
    // Each character is half the font size wide, so a five-letter word at 20 points measures 50 on
    // any machine.
    gfx::ScopedTextMeasurer measurer_{std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2)};
};

TEST_F(ViewOperationsTest, RotationTurnsThePictureByTheOrientationCode) {
    // The green corner pixel (top-left of the source) shows where the picture went.
    struct Case {
        int code;
        gfx::Size size;
        gfx::Point corner;  // where the green pixel lands
        // One point well inside each half after the turn, away from the border between the
        // colours.
        gfx::Point redSample, blueSample;
    };
    // For the 100 x 50 source, code 1 moves pixel (x, y) to (99 - x, 49 - y), code 2 to (y, 99 -
    // x) and code 3 to (49 - y, x). The source corner (0, 0) therefore lands on (99, 49), (0, 99)
    // and (49, 0), and the quarter turns swap width and height.
    const std::vector<Case> cases = {
        {0, {100, 50}, {0, 0}, {50, 10}, {50, 40}},    // upright copy
        {7, {100, 50}, {0, 0}, {50, 10}, {50, 40}},    // unknown codes are upright too
        {1, {100, 50}, {99, 49}, {50, 40}, {50, 10}},  // half a turn
        {2, {50, 100}, {0, 99}, {10, 50}, {40, 50}},   // counter-clockwise: top edge to the left
        {3, {50, 100}, {49, 0}, {40, 50}, {10, 50}},   // clockwise: top edge to the right
    };
    const auto source = marked(100, 50);
    for (const auto& c : cases) {
        const auto turned = PLECommonTools::image_rotation(source, c.code);
        ASSERT_TRUE(turned) << c.code;
        EXPECT_EQ(turned->size(), c.size) << c.code;
        // With a scale of 1 points and pixels are the same, which is what lets the case's points
        // be used as pixel positions below.
        EXPECT_DOUBLE_EQ(turned->scale(), 1);
        EXPECT_TRUE(nearColor(turned->bitmap().pixel(int(c.corner.x), int(c.corner.y)),
                              gfx::Color(0, 1, 0, 1)))
            << c.code;
        EXPECT_TRUE(nearColor(turned->bitmap().pixel(int(c.redSample.x), int(c.redSample.y)), kRed))
            << c.code;
        EXPECT_TRUE(
            nearColor(turned->bitmap().pixel(int(c.blueSample.x), int(c.blueSample.y)), kBlue))
            << c.code;
    }
    EXPECT_EQ(PLECommonTools::image_rotation(nullptr, 2), nullptr);
}

TEST_F(ViewOperationsTest, RedrawToASizeCoversItCentredAndCutsTheRest) {
    ui::DeviceProfile::select("tablet");
    // 100 x 200 into 50 x 50: drawn 50 x 100, 25 cut at the top and the bottom, so the red top
    // half of the picture fills the upper half of the result.
    const auto tall = marked(100, 200);
    const auto redrawn = PLECommonTools::resetImage_withSize(tall, gfx::Size(50, 50));
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->size(), gfx::Size(50, 50));
    // The result is drawn at a scale of its own, so colours are read by point and only the pixel
    // width is multiplied by the scale.
    const double s = redrawn->scale();
    // With 25 cut from the top, y = 5 in the result is y = 30 of the 100-high drawing, in the red
    // half; y = 45 is y = 70, in the blue half.
    EXPECT_TRUE(nearColor(redrawn->colorAt(gfx::Point(25, 5)), kRed));
    EXPECT_TRUE(nearColor(redrawn->colorAt(gfx::Point(25, 45)), kBlue));
    EXPECT_EQ(redrawn->pixelWidth(), int(50 * s));
    // A wide picture is drawn at the target height: 200 x 100 into 50 x 50 is drawn 100 x 50.
    const auto wide = PLECommonTools::resetImage_withSize(marked(200, 100), gfx::Size(50, 50));
    // Here the full height is kept and 25 is cut at each side, so the colours still meet at y =
    // 25.
    EXPECT_TRUE(nearColor(wide->colorAt(gfx::Point(25, 10)), kRed));
    EXPECT_TRUE(nearColor(wide->colorAt(gfx::Point(25, 40)), kBlue));
    // No picture: a clear picture of the size.
    const auto clear = PLECommonTools::resetImage_withSize(nullptr, gfx::Size(30, 20));
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->size(), gfx::Size(30, 20));
    EXPECT_DOUBLE_EQ(clear->colorAt(gfx::Point(15, 10)).a, 0);
}

TEST_F(ViewOperationsTest, ReflectionShowsTheBottomUpsideDownAndFades) {
    auto view = ui::ImageView::create(marked(100, 100));
    // A height of zero leaves nothing to draw and gives null, not an empty picture.
    EXPECT_EQ(PLEUICreator::reflectedImage_withHeight(view, 0), nullptr);
    const auto reflection = PLEUICreator::reflectedImage_withHeight(view, 40);
    ASSERT_TRUE(reflection);
    // The width is the view's and the height is the one asked for. Those 40 rows mirror source
    // rows 99 down to 60, which are all blue, so red at the top edge would mean the wrong end was
    // taken.
    EXPECT_EQ(reflection->size(), gfx::Size(100, 40));
    // The picture's bottom (blue) is at the top edge, nearly opaque; the bottom edge nearly clear.
    const gfx::Color top = reflection->bitmap().pixel(50, 0);
    EXPECT_GT(top.a, 0.9);
    EXPECT_GT(top.b, 0.9);
    EXPECT_LT(top.r, 0.1);
    EXPECT_LT(reflection->bitmap().pixel(50, 39).a, 0.1);
    // Two inner rows are compared as well, so that a sudden cut between the edges does not pass
    // for a fade.
    EXPECT_GT(reflection->bitmap().pixel(50, 10).a, reflection->bitmap().pixel(50, 30).a);
}

TEST_F(ViewOperationsTest, ReflectedViewHeightComesFromTheDeviceClassAndMeetsTheViewsBottom) {
    // The call below passes 40 on each device, so the differences between these heights can come
    // only from the selected profile.
    const std::vector<std::pair<const char*, double>> cases = {
        {"tablet", 80}, {"phone-5.5", 51}, {"phone-4.7", 46}, {"phone-4", 40}, {"phone-3.5", 40}};
    for (const auto& [device, height] : cases) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        auto view = ui::ImageView::create(marked(100, 100));
        view->setFrame(gfx::Rect(10, 20, 100, 100));
        auto reflected = PLEUICreator::createReflectedImageView_withHeight(view, 40);
        ASSERT_TRUE(reflected);
        EXPECT_DOUBLE_EQ(reflected->frame().height(), height) << device;
        // The view starts at y = 20 and is 100 high, so its bottom edge and the reflection's top
        // are both at 120. The shared centre is x = 10 + 100 / 2 = 60.
        EXPECT_DOUBLE_EQ(reflected->frame().minY(), 120) << device;
        EXPECT_DOUBLE_EQ(reflected->center().x, 60) << device;
        EXPECT_DOUBLE_EQ(reflected->alpha(), 0.5);
    }
}

TEST_F(ViewOperationsTest, ComposedPictureMeasuresTheSecondRectFromTheBottomLeft) {
    gfx::Bitmap blue(100, 100);
    blue.fill(kBlue);
    gfx::Bitmap red(10, 10);
    red.fill(kRed);
    const auto composed =
        PLEUICreator::getEmergedImageFromFirstImage_firstSize_secondImage_secondRect(
            gfx::Image::fromBitmap(std::move(blue)), gfx::Size(100, 100),
            gfx::Image::fromBitmap(std::move(red)), gfx::Rect(0, 0, 10, 10));
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->size(), gfx::Size(100, 100));
    // A rect at (0, 0) measured from the bottom left covers rows 90 to 99 of the bitmap, whose
    // rows count from the top. Row 95 is therefore red and row 5 keeps the first picture's blue.
    EXPECT_TRUE(nearColor(composed->bitmap().pixel(5, 95), kRed));
    EXPECT_TRUE(nearColor(composed->bitmap().pixel(5, 5), kBlue));
}

TEST_F(ViewOperationsTest, AnswerButtonsFromPicturesTakeTheirSizeByDevice) {
    struct Case {
        const char* device;
        // Zero means that no height is specified and the picture's own size decides.
        float height;
        // An empty size means that no crop is wanted.
        gfx::Size crop;
        gfx::Size frame;
    };
    // Phones show half of what tablets show, and this holds for a specified height too: 50 gives
    // 100 x 50 on a tablet but 50 x 25 on a phone. The width follows from the picture's 2 to 1
    // shape.
    const std::vector<Case> cases = {
        {"tablet", 0, {}, {200, 100}},     {"phone-4.7", 0, {}, {100, 50}},
        {"tablet", 50, {}, {100, 50}},     {"phone-4.7", 50, {}, {50, 25}},
        {"tablet", 0, {60, 60}, {60, 60}},  // cropped to fill the size
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        // Declared inside the loop, so each button has to deliver exactly one tap of its own, and
        // before the button, so the captured reference stays valid while the button exists.
        int taps = 0;
        auto button = PLEUICreator::
            createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight_circumscribedSize(
                "pic", "pic", [&taps](ui::Control&) { ++taps; }, 0, c.height, c.crop);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->className(), "AnswerItemButton");
        EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
        EXPECT_NEAR(button->frame().width(), c.frame.width, 1e-6) << c.device << " " << c.height;
        EXPECT_NEAR(button->frame().height(), c.frame.height, 1e-6) << c.device << " " << c.height;
        // Both names are "pic", so this shows that the highlighted state is given a picture, not
        // which of the two names it came from.
        EXPECT_TRUE(button->backgroundImageForState(ui::ControlState::Highlighted));
        button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        EXPECT_EQ(taps, 1);
    }
}

TEST_F(ViewOperationsTest, AnswerButtonWithABrokenResourceTurnsWhiteAndWarnsOnce) {
    ui::DeviceProfile::select("tablet");
    // A downloaded resource whose file is there but is not a picture.
    const std::string id = "0123456789abcdef0123456789abcdef";
    const auto path = PathTools::getResourcePath(id);
    ASSERT_TRUE(path);
    ASSERT_TRUE(PLECommonTools::saveData_toFile(base::Bytes{'n', 'o', 't'}, *path));
    // Path type 1 looks the name up among downloaded resources, while the 0 used elsewhere reads
    // the bundle. There is no action and no specified height, only the size to fill.
    auto button = PLEUICreator::
        createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight_circumscribedSize(
            id, id, nullptr, 1, 0, gfx::Size(80, 40));
    // With no picture to measure, the frame comes from the requested size alone.
    EXPECT_EQ(button->frame(), gfx::Rect(0, 0, 80, 40));
    EXPECT_EQ(button->backgroundColor(), gfx::Color::white());
    ui::testing::AlertDriver driver;
    // The main loop is drained before the driver is asked, so a warning queued there while the
    // button was built has been presented by then.
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(driver.frontAlert());
    EXPECT_EQ(driver.frontAlert()->title, "提示");
    // A missing bundle picture (no file at all) gets the same look but no warning.
    auto missing =
        PLEUICreator::createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType(
            "nothing", "nothing", nullptr, 0);
    // Neither a picture nor a requested size is available here, so the frame stays empty.
    EXPECT_EQ(missing->frame(), gfx::Rect(0, 0, 0, 0));
    EXPECT_EQ(missing->backgroundColor(), gfx::Color::white());
}

TEST_F(ViewOperationsTest, AnswerButtonWithATitleWrapsToTheFrameWidth) {
    const gfx::Font font = gfx::Font::systemFont(20);
    auto single = PLEUICreator::createAnswerButtonWithTitle_titleColor_font_target_action(
        "apple", kRed, font, nullptr);
    EXPECT_NEAR(single->frame().width(), 50, 1e-6);  // 5 characters of half an em
    EXPECT_EQ(single->titleForState(ui::ControlState::Highlighted), "apple");
    EXPECT_EQ(single->titleColorForState(ui::ControlState::Highlighted), kRed);

    auto wrapped = PLEUICreator::createAnswerButtonWithTitle_titleColor_font_frame_target_action(
        "apple pie with cream", kRed, font, gfx::Rect(0, 0, 60, 10), nullptr);
    // Zero lines means no limit on the number of lines, which the wrapping depends on.
    EXPECT_EQ(wrapped->titleLabel()->numberOfLines(), 0);
    EXPECT_LE(wrapped->bounds().width(), 60);
    // At 10 points a character a line holds six, and no two of the words fit on one line together,
    // so the title takes four lines. The height of 10 in the given frame is outgrown; only its
    // width binds.
    EXPECT_GT(wrapped->bounds().height(), 2 * 20);  // more than two lines for a 60-point width
}

TEST_F(ViewOperationsTest, BackButtonTextWidthAndArrowByDeviceAndColour) {
    struct Case {
        const char* device;
        // No title stands for the default text, which is the first case below.
        std::optional<std::string> title;
        gfx::Color color;
        const char* text;
        double extra;
        double arrowWidth;  // which arrow, at its device scale
    };
    // The two arrows differ in width so the test can tell them apart.
    ASSERT_TRUE(marked(24, 40)->writePng(bundle_ + "/white-back.png"));
    ASSERT_TRUE(marked(30, 40)->writePng(bundle_ + "/navigationbar-black-back.png"));
    // White takes the 24-wide arrow, halved to 12 on a tablet. Black takes the 30-wide one, which
    // a phone-4.7 shows at 30 x 0.854 / 2 = 12.81. The expected texts begin with a space that the
    // button adds before the title.
    const std::vector<Case> cases = {
        {"tablet", std::nullopt, gfx::Color::white(), " 返回", 8, 12},  // halved on tablets
        {"phone-4.7", std::string("课程"), gfx::Color::black(), " 课程", 6, 30 * 0.854 / 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto item = PLECommonTools::createBackButtonItemWithTitle_color_target_action(
            c.title, c.color, nullptr);
        auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->titleForState(ui::ControlState::Normal), c.text);
        // The expected width holds only if this is the font the button uses, so a change of the
        // button's font or size has to be made here too.
        const gfx::Font font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 14);
        const double w = gfx::sizeWithFont(c.text, font).width;
        // The width is the sum of arrow, text and a device margin, 8 on the tablet and 6 on the
        // phone.
        EXPECT_NEAR(button->frame().width(), c.arrowWidth + w + c.extra, 1e-6) << c.device;
        EXPECT_DOUBLE_EQ(button->frame().height(), 44);
        ASSERT_TRUE(button->imageForState(ui::ControlState::Normal)) << c.device;
        EXPECT_NEAR(button->imageForState(ui::ControlState::Normal)->size().width, c.arrowWidth,
                    1e-6)
            << c.device;
        // The arrow and then the title, both whole inside the button.
        button->layoutIfNeeded();
        // The frames of the picture and the title are read only after the layout pass above has
        // placed them.
        const gfx::Rect arrow = button->imageView()->frame();
        const gfx::Rect text = button->titleLabel()->frame();
        EXPECT_GE(arrow.minX(), 0) << c.device;
        EXPECT_LE(arrow.maxX(), text.minX() + 1e-6) << c.device;
        EXPECT_LE(text.maxX(), button->bounds().width() + 1e-6) << c.device;
    }
}

TEST_F(ViewOperationsTest, LabelFontShrinksOnlyFromEighteenUpAndStopsAtSeventeen) {
    ui::DeviceProfile::select("tablet");  // margin 80
    const std::string name = "PingFangSC-Regular";
    // A fresh label for each case, because the call changes both font and frame. Its height of 500
    // lies above the limits used below, so the call has something to do.
    auto makeLabel = [] {
        auto label = ui::Label::create(gfx::Rect(0, 0, 300, 500));
        label->setText("abc");
        return label;
    };
    // Fits at 19: the limit is the height at 19 plus the margin.
    const double at19 = PLECommonTools::getTextHeight_byFont_text_constrainedToSize(
        gfx::LineBreakMode::WordWrap, gfx::Font(name, 19), "abc", gfx::Size(1000, 0));
    struct Case {
        double start;
        double limit;
        double expected;
    };
    // In the first case sizes 22, 21 and 20 are too high once 80 is added, and 19 meets the limit
    // exactly, so reaching the limit counts as fitting. In the second the margin of 80 alone
    // exceeds 30, so the search runs down to its end.
    const std::vector<Case> cases = {
        {22, at19 + 80, 19},  // lowered to the first size that fits
        {20, 30, 17},         // fits at no size: one below the last measured
        {16, 30, 16},         // below 18: never shrinks
    };
    for (const auto& c : cases) {
        auto label = makeLabel();
        PLECommonTools::resetLabelFont_fontName_fontSize_constrainedToSize(
            label, name, c.start, gfx::Size(1000, c.limit));
        EXPECT_DOUBLE_EQ(label->font().pointSize(), c.expected) << c.start;
        // The frame is brought within the limit in each case, also where the font kept its size or
        // no size fitted.
        EXPECT_LE(label->frame().height(), c.limit);
    }
    // A label already within the limit is left alone.
    auto fits = ui::Label::create(gfx::Rect(0, 0, 300, 20));
    fits->setFont(gfx::Font(name, 30));
    PLECommonTools::resetLabelFont_fontName_fontSize_constrainedToSize(fits, name, 22,
                                                                       gfx::Size(1000, 25));
    // Neither the size of 22 passed in nor any shrinking is applied: the label is 20 high, under
    // the limit of 25, and keeps the 30 it was given.
    EXPECT_DOUBLE_EQ(fits->font().pointSize(), 30);
}

TEST_F(ViewOperationsTest, TextViewFitsItsTextUpToTheLimit) {
    auto textView = ui::TextView::create(gfx::Rect(5, 6, 100, 33.7));
    textView->setFont(gfx::Font::systemFont(20));
    textView->setText("one two three four five six seven eight nine ten");
    const double fitting = textView->sizeThatFits(gfx::Size(100, 0)).height;
    // Guards the test's own data: the text must need more than the limit of 50 used below, or the
    // second half would check nothing.
    ASSERT_GT(fitting, 60);

    // The return value is the height before fitting, 33.7 cut to a whole number, and a limit of 0
    // means no limit.
    EXPECT_EQ(PLECommonTools::sizeToFitForTextView_withHeightLimit(textView, 0), 33);
    // Only the height changes; the origin and the width stay as they were.
    EXPECT_EQ(textView->frame(), gfx::Rect(5, 6, 100, fitting));
    EXPECT_EQ(textView->indicatorFlashCount(), 0);

    PLECommonTools::sizeToFitForTextView_withHeightLimit(textView, 50);
    EXPECT_DOUBLE_EQ(textView->frame().height(), 50);
    // The scroll indicator flashes only when the limit hides part of the text, so the count goes
    // from 0 to 1 here.
    EXPECT_EQ(textView->indicatorFlashCount(), 1);
    EXPECT_EQ(textView->text(), "one two three four five six seven eight nine ten");
}

TEST_F(ViewOperationsTest, IndicatorIsRedOnlyAtItsFirstOccurrence) {
    auto textView = ui::TextView::create(gfx::Rect(0, 0, 100, 40));
    textView->setFont(gfx::Font::systemFont(16));
    textView->setText("词语 ____ 和 ____ 结束");
    PLECommonTools::resetTextViewPosition_withIndicator_autoScroll(textView, "____", true);
    const auto& text = textView->attributedText();
    // Positions count characters, not bytes: two characters and a space put the first blank at 3
    // to 6, and the second starts at 10.
    EXPECT_EQ(text.attributesAt(3).foregroundColor, gfx::Color(1, 0, 0, 1));  // first blank
    EXPECT_EQ(text.attributesAt(0).foregroundColor, gfx::Color::black());
    EXPECT_EQ(text.attributesAt(10).foregroundColor, gfx::Color::black());  // second blank
    // Colouring replaces the attributed text, so the font set before has to be carried over into
    // it.
    EXPECT_DOUBLE_EQ(text.attributesAt(0).font->pointSize(), 16);

    // Run on the same text view, so the red left by the first call must be taken away even when
    // the indicator is not found.
    PLECommonTools::resetTextViewPosition_withIndicator_autoScroll(textView, "missing", true);
    for (const auto& run : textView->attributedText().runs())
        EXPECT_EQ(run.attributes.foregroundColor, gfx::Color::black());
}

TEST_F(ViewOperationsTest, HelpPictureIsOfferedOnceForEachKey) {
    ui::DeviceProfile::select("tablet");
    auto first = PLECommonTools::showHelpImage_key("pic", "teacher_help_slide_page");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame().size, gfx::Size(100, 50));
    // The first call already marked the key as seen, so the second gives null.
    EXPECT_EQ(PLECommonTools::showHelpImage_key("pic", "teacher_help_slide_page"), nullptr);
    // The same picture is offered again under another key: what is remembered is the key, not the
    // picture.
    EXPECT_TRUE(PLECommonTools::showHelpImage_key("pic", "other_key"));
    // Another user meets the guide anew.
    CommonGlobal::sharedInstance().setCurrentUsername("bob");
    EXPECT_TRUE(PLECommonTools::showHelpImage_key("pic", "teacher_help_slide_page"));
}

TEST_F(ViewOperationsTest, HelpPictureInAContainerHasAContinueButtonAndShowsOncePerUser) {
    auto container = ui::View::create(gfx::Rect(0, 0, 1024, 768));
    PLECommonTools::showHelpImage_container_key("pic", container, "rotate");
    ASSERT_EQ(container->subviews().size(), 1u);
    // This pointer keeps the helper alive after its removal, so its superview can still be asked
    // for at the end.
    auto helper = std::dynamic_pointer_cast<HelperImageView>(container->subviews()[0]);
    ASSERT_TRUE(helper);
    EXPECT_TRUE(helper->needContinueButton());
    EXPECT_EQ(helper->frame().size,
              gfx::Size(200, 100));  // 2048 is wider than the picture: full size
    EXPECT_EQ(helper->center(), gfx::Point(512, 384));
    // Gestures do not dismiss it; the button does.
    helper->handleGesture();
    // A full second lets a dismissal with an animation run to its end, so a helper still in place
    // was really not dismissed.
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(helper->superview(), container);
    // The button is taken by position, as the helper's last subview; a view added after it would
    // break this lookup.
    auto button = std::dynamic_pointer_cast<ui::Button>(helper->subviews().back());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "继续");
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(helper->superview(), nullptr);

    PLECommonTools::showHelpImage_container_key("pic", container, "rotate");
    // The helper was removed above, so an empty container means that the second call added nothing
    // for a key already seen.
    EXPECT_TRUE(container->subviews().empty());
}

// Writes silent 16-bit mono at 8000 samples a second, so the length in seconds is the number of
// samples / 8000.
void writeWav(const std::string& path, double seconds) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(file);
    std::vector<short> samples(static_cast<size_t>(seconds * 8000), 0);
    // With one channel the number of items equals the number of frames.
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing completes the file, so it has to happen before the duration is read.
    sf_close(file);
}

TEST_F(ViewOperationsTest, VoiceDurationIsWholeSecondsAndAtLeastOne) {
    const std::string documents = PathTools::getDocumentDirectoryPath();
    base::FileManager::createDirectory(documents);
    writeWav(documents + "/long.wav", 2.9);
    writeWav(documents + "/short.wav", 0.4);
    // Just the first four bytes of a WAV header: the file exists but has no length to read.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(documents + "/broken.wav",
                                                       base::Bytes{'R', 'I', 'F', 'F'}));
    // A chat voice: AMR-NB, as a recording is sent to a teacher.
    std::vector<std::int16_t> speech(8000 * 37 / 10);
    for (std::size_t i = 0; i < speech.size(); ++i)
        speech[i] = static_cast<std::int16_t>(3000 * std::sin(static_cast<double>(i) * 0.2));
    const auto amr = media::AmrCodec::encode(speech);
    ASSERT_TRUE(base::FileManager::writeFileAtomically(documents + "/amr_record.amr", amr));
    // Fractions are dropped, so 2.9 gives 2, and 0.4 would give 0 but is raised to 1. Missing and
    // unreadable files also give 1. The full path names the 2.9-second file yet gives 1, not 2,
    // which shows that only plain names inside the documents folder are looked up.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"long.wav", 2},   {"short.wav", 1},   {"missing.wav", 1},           {"amr_record.amr", 3},
        {"broken.wav", 1}, {"../long.wav", 1}, {documents + "/long.wav", 1}, {"", 1}};
    for (const auto& [name, seconds] : cases)
        EXPECT_EQ(PLECommonTools::getVoiceDurationWithFileName(name), seconds) << name;
}

TEST_F(ViewOperationsTest, SmallViewSettingsAndScreenshots) {
    // The product's gradient runs left to right between its two theme colours.
    auto gradient = PLECommonTools::getHorizontalGradientLayerWithFrame(gfx::Rect(0, 0, 100, 10));
    ASSERT_EQ(gradient->colors().size(), 2u);
    EXPECT_EQ(gradient->colors()[0], gfx::Color::fromRGB255(255, 221, 113, 1));
    // Both points lie at half the height, so the colour changes along x only.
    EXPECT_EQ(gradient->startPoint(), gfx::Point(0, 0.5));
    EXPECT_EQ(gradient->endPoint(), gfx::Point(1, 0.5));

    auto label = ui::Label::create(gfx::Rect(0, 0, 100, 20));
    label->setText("Hello");
    PLECommonTools::setPelinorDefaultShadowWithLabel(label);
    const auto shadow = label->attributedText().attributesAt(0).shadow;
    ASSERT_TRUE(shadow);
    EXPECT_DOUBLE_EQ(shadow->blurRadius, 10);
    // The shadow is set through the attributed text, and this checks that the label's characters
    // survive the change.
    EXPECT_EQ(label->attributedText().string(), "Hello");

    // A view's picture, and the same when no movie frame can be taken.
    auto view = ui::View::create(gfx::Rect(0, 0, 40, 30));
    view->setBackgroundColor(kRed);
    auto movie = ui::View::create(gfx::Rect(5, 5, 10, 10));
    const auto shot = PLECommonTools::snapshotScreenWithView_moviePlayer(view, movie);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), gfx::Size(40, 30));
    // The point (10, 10) lies inside the movie view's frame, so red there shows the view's own
    // drawing where a movie frame would have gone.
    EXPECT_TRUE(nearColor(shot->colorAt(gfx::Point(10, 10)), kRed));
    // No view gives null, not an empty picture.
    EXPECT_EQ(PLECommonTools::snapshotScreenWithView(nullptr), nullptr);
}

}  // namespace
