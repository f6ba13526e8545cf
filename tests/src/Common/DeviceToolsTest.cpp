/*
 * Checks DeviceTools against five device profiles and PositionTools against view centres worked
 * out by hand. The device tests select a profile first and then ask the static DeviceTools
 * questions, whose answers follow the current profile. The placement tests need no profile: they
 * build small view trees, run one placement call and compare the resulting superview and centre.
 * Most of them are tables of lambdas, so a new case is one more row with its expected centre.
 */
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"

#include <gtest/gtest.h>

#include "testing/TestWorld.h"
#include "ui/DeviceProfile.h"
#include "ui/View.h"

namespace {

class DeviceToolsTest : public TestWorld {};

// Exactly one phone flag is set in each phone row and none in the tablet row, so a profile that
// matched two classes, or no class, would fail here.
TEST_F(DeviceToolsTest, EachDeviceProfileFallsInItsClass) {
    struct Case {
        const char* profile;
        bool pad, p35, p4, p47, p55;
        // The landscape frame is the only frame in the table; the portrait frame, the frame below
        // the bar and the plain width and height are all derived from it in the loop.
        gfx::Rect horizontal;
        float scale;
    } cases[] = {
        {"tablet", true, false, false, false, false, {0, 0, 1024, 768}, 1.0f},
        {"phone-3.5", false, true, false, false, false, {0, 0, 480, 320}, 0.5f},
        {"phone-4", false, false, true, false, false, {0, 0, 568, 320}, 0.5f},
        {"phone-4.7", false, false, false, true, false, {0, 0, 667, 375}, 0.5f},
        {"phone-5.5", false, false, false, false, true, {0, 0, 736, 414}, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        // Stops the test when a profile name is unknown, because the checks below would otherwise
        // measure whichever profile was current before.
        ASSERT_TRUE(ui::DeviceProfile::select(c.profile));
        EXPECT_EQ(DeviceTools::isPad(), c.pad);
        EXPECT_EQ(DeviceTools::isPhone(), !c.pad);
        EXPECT_EQ(DeviceTools::is3p5InchPhone(), c.p35);
        EXPECT_EQ(DeviceTools::is4InchPhone(), c.p4);
        EXPECT_EQ(DeviceTools::is4p7InchPhone(), c.p47);
        EXPECT_EQ(DeviceTools::is5p5InchPhone(), c.p55);
        EXPECT_EQ(DeviceTools::getDeviceViewHorizontalFrame(), c.horizontal);
        // Portrait is the landscape frame with its sides swapped: 568 x 320 becomes 320 x 568.
        EXPECT_EQ(DeviceTools::getDeviceViewVeticalFrame(),
                  gfx::Rect(0, 0, c.horizontal.height(), c.horizontal.width()));
        // Only the height gives up 20 points and the origin stays at zero: 667 x 375 becomes 667 x
        // 355.
        EXPECT_EQ(DeviceTools::getDeviceViewWithNaviationBarHorizontalFrame(),
                  gfx::Rect(0, 0, c.horizontal.width(), c.horizontal.height() - 20));
        EXPECT_EQ(DeviceTools::getDeviceViewHorizontalWidth(), c.horizontal.width());
        EXPECT_EQ(DeviceTools::getDeviceViewHorizontalHeight(), c.horizontal.height());
        EXPECT_EQ(DeviceTools::getUIScale(), c.scale);
        EXPECT_FALSE(DeviceTools::isSimulator());
    }
}

// Turning the status bar must change isStatusBarHorizontal and nothing about the size class. The
// orientation is set on the current profile, so the profile has to be selected first.
TEST_F(DeviceToolsTest, SizeClassDoesNotDependOnOrientation) {
    ui::DeviceProfile::select("phone-4.7");
    ui::DeviceProfile::current().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(DeviceTools::is4p7InchPhone());
    EXPECT_TRUE(DeviceTools::isStatusBarHorizontal());
    ui::DeviceProfile::current().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_TRUE(DeviceTools::is4p7InchPhone());
    EXPECT_FALSE(DeviceTools::isStatusBarHorizontal());
}

TEST_F(DeviceToolsTest, UnknownScreenSizesFallBackToTheLargestPhoneAndTabletsAreNeverPhones) {
    using S = DeviceTools::SizeClass;
    // 812 is the length of no phone in the table above, so it takes the largest phone class and
    // with it the 736 x 414 frame.
    EXPECT_EQ(DeviceTools::sizeClassFor(false, 812), S::Phone5p5);
    EXPECT_EQ(DeviceTools::horizontalFrameOf(DeviceTools::sizeClassFor(false, 812)),
              gfx::Rect(0, 0, 736, 414));
    // The tablet flag wins over the length: 480 would be the 3.5 inch phone if the first argument
    // were false.
    EXPECT_EQ(DeviceTools::sizeClassFor(true, 480), S::Tablet);
    EXPECT_EQ(DeviceTools::sizeClassFor(true, 1366), S::Tablet);
    EXPECT_EQ(DeviceTools::sizeClassFor(false, 568), S::Phone4);
    ui::DeviceProfile::select("tablet");
    EXPECT_FALSE(DeviceTools::toDecideDeviceSize(1024));
}

TEST_F(DeviceToolsTest, IdentifiersAreAvailable) {
    const auto id = DeviceTools::getIdentifier();
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, ui::DeviceProfile::current().identifierForVendor());
    EXPECT_EQ(DeviceTools::getAPPIDFA().size(), 36u);
    // A MAC address may be missing, which is accepted; only one that is returned has its length
    // checked.
    if (auto mac = DeviceTools::getMacAddress()) {
        EXPECT_EQ(mac->size(), 12u);
    }
}

// --- PositionTools ---

std::shared_ptr<ui::View> view(double w, double h) {
    // The origin is zero, so before placement a 100 x 40 view has its centre at (50, 20), which
    // none of the expected centres equals.
    return ui::View::create({0, 0, w, h});
}

TEST(PositionToolsTest, PlacementInAContainer) {
    using P = PositionTools;
    struct Case {
        const char* name;
        // The lambdas take auto&, which binds to these const pointers, so each row can call its
        // placement function without naming the types.
        std::function<void(const P::ViewPtr&, const P::ViewPtr&)> place;
        // Expected centre in the container's coordinates, for a 100 x 40 view in a 300 x 200
        // container. An offset is the gap between facing edges: left with 10 gives x = 10 + 50 =
        // 60, right gives 300 - 10 - 50 = 240.
        gfx::Point center;
    } cases[] = {
        {"center", [](auto& v, auto& c) { P::placeView_atTheCenterOfTheView(v, c); }, {150, 100}},
        {"center alter",
         [](auto& v, auto& c) { P::placeView_atTheCenterOfTheView_needAlter(v, c, true); },
         {100, 150}},
        {"left",
         [](auto& v, auto& c) { P::placeView_atTheLeftMiddleOfTheView_offset(v, c, 10); },
         {60, 100}},
        {"right",
         [](auto& v, auto& c) { P::placeView_atTheRightMiddleOfTheView_offset(v, c, 10); },
         {240, 100}},
        {"right alter",
         [](auto& v, auto& c) {
             // With alter the container counts as 200 x 300, its sides swapped: x = 200 - 10 - 50
             // = 140 and y = 300 / 2 = 150.
             P::placeView_atTheRightMiddleOfTheView_offset_needAlter(v, c, 10, true);
         },
         {140, 150}},
        {"top",
         [](auto& v, auto& c) { P::placeView_atTheTopMiddleOfTheView_offset(v, c, 10); },
         {150, 30}},
        {"bottom",
         [](auto& v, auto& c) { P::placeView_atTheBottomMiddleOfTheView_offset(v, c, 10); },
         {150, 170}},
        {"bottom alter",
         [](auto& v, auto& c) {
             // The swapped height is 300, so y = 300 - 10 - 20 = 270, which lies outside the
             // container's real height of 200.
             P::placeView_atTheBottomMiddleOfTheView_offset_needAlter(v, c, 10, true);
         },
         {100, 270}},
        {"left top",
         [](auto& v, auto& c) {
             // A corner offset points inwards on both axes: x = 5 + 50 = 55, y = 7 + 20 = 27.
             P::placeView_atTheLeftTopOfTheView_offset(v, c, {5, 7});
         },
         {55, 27}},
        {"right top",
         [](auto& v, auto& c) {
             P::placeView_atTheRightTopOfTheView_offset(v, c, {5, 7});
         },
         {245, 27}},
        {"left bottom",
         [](auto& v, auto& c) {
             P::placeView_atTheLeftBottomOfTheView_offset(v, c, {5, 7});
         },
         {55, 173}},
        {"right bottom",
         [](auto& v, auto& c) {
             // From the far corner the same offset is subtracted: x = 300 - 5 - 50 = 245, y = 200
             // - 7 - 20 = 173.
             P::placeView_atTheRightBottomOfTheView_offset(v, c, {5, 7});
         },
         {245, 173}},
        {"right bottom alter",
         [](auto& v, auto& c) {
             P::placeView_atTheRightBottomOfTheView_offset_needAlter(v, c, {5, 7}, true);
         },
         {145, 273}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh pair, and the view starts without a parent, so the superview check
        // proves that the placement call itself adds it.
        auto container = view(300, 200);
        auto v = view(100, 40);
        c.place(v, container);
        EXPECT_EQ(v->superview(), container);
        EXPECT_EQ(v->center(), c.center);
    }
}

// Alter swaps the sides whatever the container's shape: 768 x 1024 counts as 1024 x 768, giving
// (512, 384). It does not mean "make it landscape".
TEST(PositionToolsTest, CenterWithAlterInAPortraitContainer) {
    auto container = view(768, 1024);
    auto v = view(10, 10);
    PositionTools::placeView_atTheCenterOfTheView_needAlter(v, container, true);
    EXPECT_EQ(v->center(), gfx::Point(512, 384));
}

// Here the second view is a sibling, not a container. The codes used are 1 top, 2 bottom, 3 left
// and 4 right, each lining up that edge of both views; an unknown code such as 9 keeps them
// centred.
TEST(PositionToolsTest, PlacementBesideAReferenceWithAlignment) {
    using P = PositionTools;
    struct Case {
        const char* name;
        std::function<void(const P::ViewPtr&, const P::ViewPtr&)> place;
        // Expected centre in the parent's coordinates, for a 60 x 40 view. Right with span 10
        // gives x = 180 + 10 + 30 = 220; top alignment gives y = 100 + 20 = 120, bottom alignment
        // y = 160 - 20 = 140.
        gfx::Point center;
    } cases[] = {
        // The reference is the rectangle (100, 100, 80, 60): centre (140, 130).
        {"right",
         [](auto& v, auto& r) { P::placeView_toTheRightOfTheView_span(v, r, 10); },
         {220, 130}},
        {"right top",
         [](auto& v, auto& r) { P::placeView_toTheRightOfTheView_span_alignmentType(v, r, 10, 1); },
         {220, 120}},
        {"right bottom",
         [](auto& v, auto& r) { P::placeView_toTheRightOfTheView_span_alignmentType(v, r, 10, 2); },
         {220, 140}},
        {"left",
         [](auto& v, auto& r) { P::placeView_toTheLeftOfTheView_span(v, r, 10); },
         {60, 130}},
        {"above", [](auto& v, auto& r) { P::placeView_aboveTheView_span(v, r, 10); }, {140, 70}},
        {"above right",
         [](auto& v, auto& r) { P::placeView_aboveTheView_span_alignmentType(v, r, 10, 4); },
         {150, 70}},
        {"below left",
         [](auto& v, auto& r) { P::placeView_belowTheView_span_alignmentType(v, r, 10, 3); },
         {130, 190}},
        // Top alignment below the reference moves the view onto the reference's top edge.
        {"below top",
         [](auto& v, auto& r) { P::placeView_belowTheView_span_alignmentType(v, r, 10, 1); },
         {140, 120}},
        {"unknown code",
         [](auto& v, auto& r) { P::placeView_belowTheView_span_alignmentType(v, r, 10, 9); },
         {140, 190}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = view(400, 400);
        auto reference = ui::View::create({100, 100, 80, 60});
        // The reference needs its parent before the placement, because the placed view is expected
        // to end up in that same parent.
        parent->addSubview(reference);
        auto v = view(60, 40);
        c.place(v, reference);
        EXPECT_EQ(v->superview(), parent);
        EXPECT_EQ(v->center(), c.center);
    }
}

TEST(PositionToolsTest, PlacingMovesAViewOutOfItsOldContainer) {
    auto first = view(100, 100), second = view(200, 200);
    auto v = view(10, 10);
    first->addSubview(v);
    PositionTools::placeView_atTheCenterOfTheView(v, second);
    EXPECT_EQ(v->superview(), second);
    // The old container must let go of the view, or it would be listed under two parents.
    EXPECT_TRUE(first->subviews().empty());
}

}  // namespace
