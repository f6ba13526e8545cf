// Image tools: collages of one to five pictures, fill-and-crop, the three-pass box blur (box
// sizes, spread, opacity, tint), shuffling in place, and a view rendered to a picture. Writes
// a blurred cover for review.

#include <gtest/gtest.h>

#include <set>

#include "CommonTestWorld.h"
#include "base/Random.h"
#include "base/Value.h"
#include "devserver/Server.h"
#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "src/Common/tools/NSMutableArray_Shuffling.h"
#include "src/Common/tools/PLEImageProcessTools.h"
#include "src/Common/tools/UIImage_BoxBlur.h"
#include "src/Common/widgets/UIView_Export.h"
#include "testing/ScreenshotPath.h"
#include "tests/src/PictureTestSupport.h"
#include "ui/View.h"

namespace {

using ImagePtr = PLEImageProcessTools::ImagePtr;

ImagePtr solid(gfx::Color color, int w = 20, int h = 20) {
    gfx::Bitmap pixels(w, h);
    pixels.fill(color);
    return gfx::Image::fromBitmap(std::move(pixels));
}

// All four channels are compared, alpha included. The tolerance of 0.02 lets rounding from scaling
// and blending pass; checks that need an exact value use EXPECT_EQ instead.
bool closeColors(gfx::Color a, gfx::Color b) {
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02 &&
           std::abs(a.a - b.a) < 0.02;
}

class ImageToolsTest : public commontest::TabletWindowWorld {};

// The collage call remembers its size inside PLEImageProcessTools, and the later compositions take
// no size of their own. The steps therefore depend on their order: the loop leaves 40 x 60 behind,
// the cross composition uses it, and the reset at the end takes it away.
TEST_F(ImageToolsTest, CollageCellsFollowTheNumberOfPictures) {
    const gfx::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1},
        grey{0.5, 0.5, 0.5, 1}, clear = gfx::Color::clear();
    const std::vector<ImagePtr> five = {solid(red), solid(green), solid(blue), solid(yellow),
                                        solid(grey)};
    struct Case {
        std::size_t count;
        gfx::Color topLeft, topRight, bottomLeft, bottomRight;
    };
    // One picture fills every quarter, two share the height, three put the first across the top
    // half and the others below it, and four take a quarter each.
    const Case cases[] = {
        {1, red, red, red, red},       {2, red, red, green, green}, {3, red, red, green, blue},
        {4, red, green, blue, yellow},  // top left, top right, bottom left, bottom right
        {5, red, green, blue, yellow},  // the fifth is left out
    };
    const gfx::Size size{40, 60};
    for (const auto& c : cases) {
        std::vector<ImagePtr> images(five.begin(), five.begin() + c.count);
        auto collage = PLEImageProcessTools::getFitableImageWithViewSize_imageArray(size, images);
        ASSERT_TRUE(collage) << c.count;
        EXPECT_EQ(collage->size(), size) << c.count;
        EXPECT_EQ(collage->scale(), 2) << "the screen's scale";
        EXPECT_EQ(PLEImageProcessTools::collageSize(), size);
        // The quarters of a 40 x 60 collage are 20 x 30, so these four points are their middles,
        // well away from the seams.
        const gfx::Color seen[] = {collage->colorAt({10, 15}), collage->colorAt({30, 15}),
                                   collage->colorAt({10, 45}), collage->colorAt({30, 45})};
        const gfx::Color wanted[] = {c.topLeft, c.topRight, c.bottomLeft, c.bottomRight};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(closeColors(seen[i], wanted[i])) << c.count << " cell " << i;
    }
    EXPECT_FALSE(PLEImageProcessTools::getFitableImageWithViewSize_imageArray(size, {}));

    // The compositions read the remembered size; a missing picture leaves its cell clear.
    auto cross = PLEImageProcessTools::
        getCrossCombineImageLeftTopImage_leftBottomImage_rightTopImage_rightBottomImage(
            solid(red), nullptr, solid(green), solid(blue));
    ASSERT_TRUE(cross);
    EXPECT_EQ(cross->size(), size);
    // The parameters go down the left side first and then down the right, so the null is the
    // bottom left cell and green, the third, is the top right. Reading them row by row would swap
    // these two.
    EXPECT_TRUE(closeColors(cross->colorAt({10, 45}), clear));
    EXPECT_TRUE(closeColors(cross->colorAt({30, 15}), green));
    PLEImageProcessTools::resetForTesting();
    EXPECT_FALSE(PLEImageProcessTools::combine_bottomImage(solid(red), solid(green)))
        << "no size remembered yet";
}

TEST_F(ImageToolsTest, FillCropScalesByTheLargerRatioAndCentresTheOverflow) {
    struct Case {
        gfx::Size image, target;
        gfx::Rect drawn;
    };
    // The drawn size is the image times the larger of the two ratios, and the origin is half the
    // difference. For 100 x 50 into 300 x 100 the ratios are 3 and 2, so 3 gives 300 x 150 and y =
    // (100 - 150) / 2 = -25.
    const Case cases[] = {
        {{200, 100}, {100, 100}, {-50, 0, 200, 100}}, {{100, 200}, {100, 100}, {0, -50, 100, 200}},
        {{50, 50}, {100, 100}, {0, 0, 100, 100}},     {{100, 50}, {300, 100}, {0, -25, 300, 150}},
        {{80, 60}, {80, 60}, {0, 0, 80, 60}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PLEImageProcessTools::fillRectForSize(c.image, c.target), c.drawn)
            << c.image.width << "x" << c.image.height;
    }
    // A 200 x 100 picture, red on the left and blue on the right, cut to a square: its middle.
    gfx::Canvas halves({200, 100});
    halves.setFillColor({1, 0, 0, 1});
    halves.fillRect({0, 0, 100, 100});
    halves.setFillColor({0, 0, 1, 1});
    halves.fillRect({100, 0, 100, 100});
    auto square =
        PLEImageProcessTools::imageCompressForSize_targetSize(halves.makeImage(), {100, 100});
    ASSERT_TRUE(square);
    EXPECT_EQ(square->size(), gfx::Size(100, 100));
    // The crop keeps the height and drops 50 points from each side, so x = 25 shows source x = 75,
    // which is red, and x = 75 shows 125, which is blue.
    EXPECT_TRUE(closeColors(square->colorAt({25, 50}), {1, 0, 0, 1}));
    EXPECT_TRUE(closeColors(square->colorAt({75, 50}), {0, 0, 1, 1}));
    EXPECT_FALSE(PLEImageProcessTools::imageCompressForSize_targetSize(nullptr, {10, 10}));
}

TEST_F(ImageToolsTest, BlurBoxSizeSpreadAndOpacity) {
    struct Case {
        double blur;
        int box;
    };
    // The sizes fit blur × 40 cut to a whole number and brought up to an odd one: 0.3 gives 12 and
    // then 13, while 0.025 gives 1 and stays 1. An odd box has a middle pixel. Values outside 0 to
    // 1, and NaN, get the same 21 as blur 0.5.
    const Case cases[] = {{0.5, 21}, {0.01, 1},  {2, 21},   {0, 1},     {1, 41},
                          {0.3, 13}, {-0.1, 21}, {NAN, 21}, {0.025, 1}, {0.05, 3}};
    for (const auto& c : cases) EXPECT_EQ(UIImage_BoxBlur::boxSizeForBlur(c.blur), c.box) << c.blur;

    // White left of x = 20, black from there: box 5 three times reaches 3 × 2 = 6 pixels over
    // the edge and no further; box 1 changes nothing; box 21 reaches further.
    gfx::Bitmap edge(41, 41);
    edge.fill(gfx::Color::black());
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 20; ++x) edge.setPixel(x, y, gfx::Color::white());
    auto picture = gfx::Image::fromBitmap(edge, 2);
    auto blurred = UIImage_BoxBlur::boxblurImageWithBlur(picture, 0.1);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->pixelWidth(), 41);
    EXPECT_EQ(blurred->scale(), 2);
    const gfx::Bitmap& out = blurred->bitmap();
    // Column 20 is the first black one. Three passes of box 5 give the white to its left a weight
    // of 53/125, about 0.42, so the bounds leave room for rounding.
    EXPECT_GT(out.pixel(20, 20).r, 0.2);
    EXPECT_LT(out.pixel(20, 20).r, 0.6);
    // White ends at x = 19, so a reach of 6 ends at 25 and column 27 must stay exactly black. On
    // the other side, 13 is the last column whose reach, up to 19, meets no black.
    EXPECT_EQ(out.pixel(26 + 1, 20).r, 0);
    EXPECT_EQ(out.pixel(13, 20).r, 1);
    EXPECT_EQ(UIImage_BoxBlur::boxblurImageWithBlur(picture, 0.01)->bitmap().pixel(20, 20).r, 0);
    // Box 21 takes in 10 pixels on each side, so three passes reach 30 and column 27 now receives
    // some white.
    EXPECT_GT(UIImage_BoxBlur::boxblurImageWithBlur(picture, 0.5)->bitmap().pixel(27, 20).r, 0);

    // The result is opaque, and a tint covers the whole picture.
    auto seeThrough = solid(gfx::Color::clear(), 30, 30);
    auto opaque = UIImage_BoxBlur::boxblurImageWithBlur(seeThrough, 0.5);
    EXPECT_EQ(opaque->bitmap().pixel(15, 15), gfx::Color::black());
    // Half-opaque red over black gives 0.5 × 1 + 0.5 × 0 = 0.5 in the red channel, and the result
    // keeps alpha 1.
    auto tinted = UIImage_BoxBlur::boxblurImageWithBlur_withTintColor(
        solid(gfx::Color::black(), 40, 40), 0.5, gfx::Color(1, 0, 0, 0.5));
    for (gfx::Point p : {gfx::Point{1, 1}, gfx::Point{19, 19}})
        EXPECT_TRUE(closeColors(tinted->colorAt(p), {0.5, 0, 0, 1})) << p.x;
    EXPECT_FALSE(UIImage_BoxBlur::boxblurImageWithBlur(nullptr, 0.5));
}

TEST_F(ImageToolsTest, BlurredCoverForReview) {
    const std::string cover =
        devserver::Server::defaultContentRoot() + "/assets/res/cover/custom_3.jpg";
    auto image = gfx::Image::fromFile(cover, 2);
    ASSERT_TRUE(image) << cover;
    const gfx::Size s = image->size();
    // Three covers with 10-point gaps around and between them need 3w + 40 points, with left edges
    // at 10, w + 20 and 2w + 30. Scale 2 doubles the pixels each way.
    gfx::Canvas sheet({s.width * 3 + 40, s.height + 20}, true, 2);
    sheet.setFillColor(gfx::Color::white());
    sheet.fillRect({0, 0, s.width * 3 + 40, s.height + 20});
    sheet.drawImage(*image, {10, 10, s.width, s.height});
    sheet.drawImage(*UIImage_BoxBlur::boxblurImageWithBlur(image, 0.5),
                    {s.width + 20, 10, s.width, s.height});
    sheet.drawImage(
        *UIImage_BoxBlur::boxblurImageWithBlur_withTintColor(image, 0.5, gfx::Color(1, 1, 1, 0.35)),
        {2 * s.width + 30, 10, s.width, s.height});
    const std::string shot = ui::testing::screenshotPath("image_blur.png");
    EXPECT_TRUE(sheet.makeImage()->writePng(shot));
    // Three covers on a white sheet, at the sheet's scale.
    picturetest::expectPicture(shot, {(s.width * 3 + 40) * 2, (s.height + 20) * 2},
                               {{{4, 4}, gfx::Color::white()}});
}

// Fixed seeds make the run repeat exactly. Three elements have 3! = 6 orders, and 60 even,
// independent draws would miss one about once in 10,000 times, so a shuffle that cannot produce
// some order shows up here.
TEST_F(ImageToolsTest, ShuffleKeepsTheElementsAndReachesEveryOrder) {
    std::set<std::string> orders;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        base::Random::resetForTesting(seed);
        base::Value array = base::Value::array({"a", "b", "c"});
        base::Value sameArray = array;  // another holder of the same list
        NSMutableArray_Shuffling::shuffle(array);
        std::string order;
        // Reading through the second holder shows that the shared list itself was reordered, not a
        // copy put in its place.
        for (const auto& item : sameArray.items()) order += item.stringValue();
        std::string sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, "abc") << order;
        orders.insert(order);
    }
    EXPECT_EQ(orders.size(), 6u) << "every order of three comes up";

    base::Value empty = base::Value::array({});
    NSMutableArray_Shuffling::shuffle(empty);
    EXPECT_TRUE(empty.items().empty());
    base::Value text("abc");
    NSMutableArray_Shuffling::shuffle(text);
    EXPECT_EQ(text.stringValue(), "abc");
}

TEST_F(ImageToolsTest, RenderToImageIsTheViewAtTheScaleAndKeepsClearParts) {
    auto view = ui::View::create({0, 0, 30, 20});
    view->setBackgroundColor(gfx::Color::clear());
    auto patch = ui::View::create({0, 0, 10, 20});
    patch->setBackgroundColor({0, 1, 0, 1});
    view->addSubview(patch);
    auto picture = UIView_Export::renderToImage(*view, 3);
    ASSERT_TRUE(picture);
    // 30 x 20 points at scale 3 make 90 x 60 pixels, while colorAt still takes points: (5, 10) is
    // inside the patch and (20, 10) is beside it. Without a scale one point is one pixel, and
    // scale 0 gives no picture.
    EXPECT_EQ(picture->pixelWidth(), 90);
    EXPECT_EQ(picture->pixelHeight(), 60);
    EXPECT_TRUE(closeColors(picture->colorAt({5, 10}), {0, 1, 0, 1}));
    EXPECT_EQ(picture->colorAt({20, 10}).a, 0);
    EXPECT_EQ(UIView_Export::renderToImage(*view)->pixelWidth(), 30);
    EXPECT_FALSE(UIView_Export::renderToImage(*view, 0));
}

}  // namespace
