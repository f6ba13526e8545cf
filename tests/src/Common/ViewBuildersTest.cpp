/*
 * Builds image views, pictures, buttons and labels through PLEUICreator and checks their sizes,
 * alignment and pixels under several device profiles. The fixture points the main bundle at a
 * temporary folder holding one 200 x 100 picture, so the expected sizes follow from those two
 * numbers by plain arithmetic. Text is measured by a fixed measurer, which keeps title sizes
 * independent of installed fonts. Tests that depend on the device select a profile before they
 * build, because the builders read the selected device when called. Downloaded resources are
 * covered by writing files where PathTools places them.
 */
#include "src/Common/widgets/PLEUICreator.h"

#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "base/FileManager.h"
#include "gfx/Bitmap.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "gfx/TextMeasurer.h"
#include "src/Common/state/PathTools.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// A bundle holding pictures of known sizes, and a fixed text measurer.
class ViewBuildersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        commontest::resetWorld(1);
        bundle_ = base::Sandbox::tmpPath() + "/bundle";
        base::FileManager::createDirectory(bundle_);
        writePng(bundle_ + "/pic.png", 200, 100);
        // The main bundle is shared by the whole process, so its path is kept before it is
        // replaced and TearDown puts it back for later tests.
        previousBundle_ = base::Bundle::main().path();
        base::Bundle::main().setPath(bundle_);
        // Cleared after the switch, so that "pic" is looked up in the new folder and not answered
        // by a picture remembered from an earlier bundle.
        gfx::Image::clearNamedCache();
    }
    void TearDown() override {
        base::Bundle::main().setPath(previousBundle_);
        gfx::Image::clearNamedCache();
    }
    // A fatal assertion returns only from this helper. In SetUp that still keeps the test body
    // from running, but a test that calls it directly carries on after the failure.
    static void writePng(const std::string& path, int w, int h) {
        gfx::Bitmap pixels(w, h);
        pixels.fill(gfx::Color(1, 0, 0, 1));
        ASSERT_TRUE(gfx::Image::fromBitmap(std::move(pixels))->writePng(path));
    }
    std::string bundle_, previousBundle_;
    // As a member, the measurer is in force from before SetUp until the fixture is destroyed, so
    // expected text sizes and built views share the same measure.
    gfx::ScopedTextMeasurer measurer_{std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2)};
};

TEST_F(ViewBuildersTest, HalfSizeAndSmallPhoneShrinkByDevice) {
    struct Case {
        const char* device;
        // 200 x 100 halved is 100 x 50. The two smallest phones shrink that again by 0.854, which
        // gives 85.4 x 42.7.
        gfx::Size halfShrunk;  // use2X on, shrink on
    };
    const std::vector<Case> cases = {
        {"tablet", {100, 50}},     {"phone-5.5", {100, 50}},    {"phone-4.7", {100, 50}},
        {"phone-4", {85.4, 42.7}}, {"phone-3.5", {85.4, 42.7}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto view = PLEUICreator::createImageViewFromImagename_use2X("pic", true);
        // The shrunk sizes come from decimal factors and need a tolerance; the unshrunk size
        // further down is whole and can be compared exactly.
        EXPECT_NEAR(view->frame().width(), c.halfShrunk.width, 1e-9) << c.device;
        EXPECT_NEAR(view->frame().height(), c.halfShrunk.height, 1e-9) << c.device;
        EXPECT_TRUE(view->isUserInteractionEnabled());
        // Both flags off: the picture's own size everywhere.
        auto plain =
            PLEUICreator::createImageViewFromImagename_use2X_useIphone6Image("pic", false, false);
        EXPECT_EQ(plain->frame().size, gfx::Size(200, 100)) << c.device;
    }
}

TEST_F(ViewBuildersTest, ImageFromPathIgnoresTheShrinkWithoutHalfSize) {
    // A device that does shrink is chosen on purpose: the full 200 x 100 below then shows that the
    // factor is applied only together with halving.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-3.5"));
    EXPECT_FALSE(PLEUICreator::createImageViewFromImagePath_use2X(bundle_ + "/missing.png", true));
    EXPECT_EQ(
        PLEUICreator::createImageViewFromImagePath_use2X(bundle_ + "/pic.png", false)->frame().size,
        gfx::Size(200, 100));
    const auto half =
        PLEUICreator::createImageViewFromImagePath_use2X(bundle_ + "/pic.png", true)->frame().size;
    // 0.427 is 0.854 / 2, so the width is 85.4.
    EXPECT_NEAR(half.width, 200 * 0.427, 1e-9);
}

TEST_F(ViewBuildersTest, PhoneImagesShowAtTheShrunkHalfSize) {
    // No profile is selected before this call, so the full size rests on the device in force once
    // SetUp is done.
    EXPECT_EQ(PLEUICreator::createImage("pic")->size(), gfx::Size(200, 100));
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    // The phone-4.7 gets 85.4 here, although the image view builder gives it a plain 100 for the
    // same picture.
    EXPECT_NEAR(PLEUICreator::createImage("pic")->size().width, 200 * 0.854 / 2, 1e-9);
}

TEST_F(ViewBuildersTest, TitleButtonsGrowByTheDeviceMargin) {
    const gfx::Font font = gfx::Font::systemFont(20);
    const gfx::Size text = gfx::sizeWithFont("保存", font);
    for (const auto& [device, extra] :
         std::vector<std::pair<const char*, double>>{{"tablet", 10}, {"phone-4", 5}}) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        auto button = PLEUICreator::createButtonWithTitle_titleColor_font_target_action(
            "保存", gfx::Color::black(), font, {});
        // The margin is a total for each dimension, not an amount for each side: a tablet button
        // is 10 wider and 10 taller than its text.
        EXPECT_EQ(button->frame().size, gfx::Size(text.width + extra, text.height + extra))
            << device;
        EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
    }
}

TEST_F(ViewBuildersTest, PlainLabelsKeepTheirFrameAndLeadingAlignmentColouredOnesCentre) {
    const gfx::Rect frame{5, 6, 120, 30};
    auto plain = PLEUICreator::createLabel_frame_fontSize("Word", frame, 18);
    EXPECT_EQ(plain->frame(), frame);
    EXPECT_EQ(plain->textAlignment(), gfx::TextAlignment::Natural);
    EXPECT_EQ(plain->textColor(), gfx::Color::black());
    EXPECT_TRUE(plain->adjustsFontSizeToFitWidth());
    auto coloured = PLEUICreator::createLabel_frame_color_font("Word", frame, gfx::Color::white(),
                                                               gfx::Font::systemFont(18));
    EXPECT_EQ(coloured->textAlignment(), gfx::TextAlignment::Center);
}

TEST_F(ViewBuildersTest, TheBlurredSnapshotIsTakenAtTheScreensScaleWithItsColourRaised) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        auto view = ui::View::create({0, 0, 40, 30});
        view->setBackgroundColor(gfx::Color(0.6, 0.4, 0.4, 1));
        auto container = ui::View::create({0, 0, 100, 80});
        auto blurred = std::dynamic_pointer_cast<ui::ImageView>(
            PLEUICreator::createBlurBackground_container(view, container));
        // The cast gives null for another view type, so this stops the test for a wrong type as
        // well as for a view without a picture.
        ASSERT_TRUE(blurred && blurred->image());
        EXPECT_EQ(blurred->image()->scale(), ui::Screen::mainScreen().scale());
        EXPECT_EQ(blurred->center(), gfx::Point(50, 40));
        // Saturation 1.8 around the luminance: red moves away from the grey, green towards 0.
        const gfx::Bitmap& pixels = blurred->image()->bitmap();
        // Sampled in the middle, away from the edges, where a blur can mix in what lies outside
        // the view.
        const gfx::Color middle = pixels.pixel(pixels.width() / 2, pixels.height() / 2);
        // The grey of (0.6, 0.4, 0.4) is about 0.4425. Red becomes 0.4425 + 1.8 x 0.1575 = 0.726
        // and green 0.4425 - 1.8 x 0.0425 = 0.366.
        EXPECT_NEAR(middle.r, 0.726, 0.01);
        EXPECT_NEAR(middle.g, 0.366, 0.01);
    }
}

TEST_F(ViewBuildersTest, CropAndFitArithmetic) {
    gfx::Bitmap wide(400, 200);
    auto image = gfx::Image::fromBitmap(std::move(wide));
    auto crop = PLEUICreator::getCircumscribedImage_withSize(image, gfx::Size(100, 100));
    ASSERT_TRUE(crop);
    // The largest square in 400 x 200 is 200 pixels wide. It is kept at full resolution and shown
    // as 100 points, so the crop has a scale of 2.
    EXPECT_EQ(crop->pixelWidth(), 200);
    EXPECT_NEAR(crop->size().height, 100, 1e-9);
    EXPECT_FALSE(PLEUICreator::getCircumscribedImage_withSize(nullptr, gfx::Size(100, 100)));
    // The whole picture must fit: 400 x 200 is scaled by 100 / 400 to 100 x 50, while the tall one
    // below is bound by its height.
    EXPECT_NEAR(PLEUICreator::getInscribedImage_withSize(image, gfx::Size(100, 100))->size().height,
                50, 1e-9);
    auto tall = gfx::Image::fromBitmap(gfx::Bitmap(200, 400));
    EXPECT_NEAR(PLEUICreator::getInscribedImage_withSize(tall, gfx::Size(100, 100))->size().height,
                100, 1e-9);
}

TEST_F(ViewBuildersTest, CachedResourceFallbacks) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    // Missing resource: the fixed-height builder falls back to a bundle picture of that name,
    // the fixed-width one has no fallback, the plain one gives an empty view.
    EXPECT_FALSE(PLEUICreator::createImageViewFromCachedImagename_fixedHeight(id, 50));
    // These checks must come before the file is written further down, since they rely on the id
    // having no resource.
    EXPECT_FALSE(PLEUICreator::createImageViewFromCachedImagename_fixedWidth(id, 50));
    EXPECT_EQ(PLEUICreator::createImageViewFromCachedImagename(id)->frame().size, gfx::Size(0, 0));
    auto fallback =
        PLEUICreator::createImageViewFromCachedImagename_fixedHeight(std::string("pic"), 50);
    ASSERT_TRUE(fallback);
    EXPECT_NEAR(fallback->frame().height(), 50, 1e-9);

    const auto path = PathTools::getResourcePath(id);
    ASSERT_TRUE(path);
    // Only the path is worked out by getResourcePath, so the folder is made here before the
    // picture is written into it.
    base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
    writePng(*path, 40, 20);
    auto resource = PLEUICreator::createImageViewFromCachedImagename_fixedWidth(id, 80);
    ASSERT_TRUE(resource);
    // 40 x 20 widened to 80 doubles the height to 40, so small pictures are enlarged too.
    EXPECT_EQ(resource->frame().size, gfx::Size(80, 40));
    // A file that is no picture reads as none.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, base::Bytes{120, 121}));
    // The same path held a readable picture a moment ago, so this also shows that the earlier
    // decoded picture is not handed out again.
    EXPECT_FALSE(PLEUICreator::cachedImageResourceNamed(id));
    EXPECT_FALSE(PLEUICreator::cachedImageResourceNamed(std::string("../../etc/passwd")));
}

}  // namespace
