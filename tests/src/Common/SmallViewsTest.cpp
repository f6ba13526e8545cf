// Badges, inset labels, score stars and the two-faced card; and a picture of the small controls
// and views together on a tablet and on a phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CommonTestWorld.h"
#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/GradientLayer.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/TextMeasurer.h"
#include "src/Common/widgets/BTThemeTableViewCell.h"
#include "src/Common/widgets/BadgeLabel.h"
#include "src/Common/widgets/DeselectableUISegmentedControl.h"
#include "src/Common/widgets/ESMultiSelectControl.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/Common/widgets/ESSelectItem.h"
#include "src/Common/widgets/InsetsLabel.h"
#include "src/Common/widgets/PLESelectButtonView.h"
#include "src/Common/widgets/PLEUISearchBar.h"
#include "src/Common/widgets/StarScoreView.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/Common/widgets/UIView_Export.h"
#include "testing/ScreenshotPath.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// The base class supplies the tablet window and the input driver that the card test uses; tests
// that need neither build their views without a window.
class SmallViewsTest : public commontest::TabletWindowWorld {};

// Turns a row of stars into the list of its picture names, so a whole row can be compared in one
// check. It relies on each star view carrying its picture's file name as accessibility identifier,
// and on subviews being stored from left to right, which the geometry checks below confirm.
std::vector<std::string> starNames(const StarScoreView& view) {
    std::vector<std::string> names;
    for (const auto& v : view.subviews()) names.push_back(v->accessibilityIdentifier());
    return names;
}

TEST_F(SmallViewsTest, StarsShowWholePointsFullAnyFractionAsOneHalfAndTheRestHollow) {
    const std::string F = "fullStar.png", H = "halfStar.png", O = "hollowStar.png";
    struct Case {
        float score;
        std::vector<std::string> stars;
    };
    // Traced through the rule: 3.1 and 3.9 both give three full stars and one half, for the size
    // of the fraction does not matter, and 0.01 is already enough for a half. 5.7 is held at five
    // full stars; a negative score and NAN both give an empty row.
    const Case cases[] = {
        {3.0f, {F, F, F, O, O}},  {3.1f, {F, F, F, H, O}}, {3.9f, {F, F, F, H, O}},
        {4.5f, {F, F, F, F, H}},  {5.7f, {F, F, F, F, F}}, {-1.0f, {O, O, O, O, O}},
        {0.01f, {H, O, O, O, O}}, {NAN, {O, O, O, O, O}},
    };
    for (const auto& c : cases) {
        auto view = StarScoreView::initWithScore(c.score);
        EXPECT_EQ(starNames(*view), c.stars) << c.score;
    }
    // Geometry: stars 20 points apart, the view exactly as large as the row.
    auto view = StarScoreView::initWithScore(2.5f);
    const gfx::Size unit = view->unitSize();
    // Stops the test if the star pictures gave no size. With a width of 0 the checks below would
    // measure only the gaps and say nothing about the stars.
    ASSERT_GT(unit.width, 0) << "the star pictures are in the bundle";
    // Five stars have four gaps between them, so the gaps add 4 * 20 = 80 to the width.
    EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 5 * unit.width + 80, unit.height));
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(view->subviews()[k]->frame().origin.x, k * (20 + unit.width)) << k;
        EXPECT_DOUBLE_EQ(view->subviews()[k]->center().y, unit.height / 2) << k;
    }
    // The limit applies to the stored score as well as to the picture: 9 reads back as 5.
    EXPECT_FLOAT_EQ(StarScoreView::initWithScore(9)->score(), 5);
}

// Code that holds the badge as a plain label or view (a bar item's title view, say) still gets the
// badge's rules: it sizes itself to new text and keeps its colour.
TEST_F(SmallViewsTest, BadgeKeepsItsRulesWhenReachedAsAPlainLabel) {
    // Fixed advances keep text sizes independent of the fonts on the machine. At 17 points a
    // character is 0.5 * 17 = 8.5 wide, a number the next test uses too.
    gfx::ScopedTextMeasurer measurer{std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2)};
    auto badge = BadgeLabel::initWithFrame({10, 10, 20, 20});
    badge->setStyle(0);
    // The reference badge gets the same frame, style and text, but through its own type, so the
    // two frames may differ only if the call through the base class takes another path.
    auto direct = BadgeLabel::initWithFrame({10, 10, 20, 20});
    direct->setStyle(0);
    direct->setText("128");

    // The static type is now the plain label. The badge's own setText runs here only if it
    // overrides a virtual one; a method that merely hides the base version would leave the frame
    // at 20 by 20.
    ui::Label& label = *badge;
    label.setText("128");
    EXPECT_EQ(badge->frame(), direct->frame()) << "the badge fits itself to the text";
    // The same check one class further up, for the background colour. The red expected below is
    // the one style 0 set, so clear must not have replaced it.
    ui::View& view = *badge;
    view.setBackgroundColor(gfx::Color::clear());
    EXPECT_EQ(badge->backgroundColor(), gfx::Color::fromRGB255(214, 0, 0)) << "clear is ignored";
}

TEST_F(SmallViewsTest, BadgeIsACircleForOneDigitAndAPillForMore) {
    gfx::ScopedTextMeasurer measurer{std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2)};
    auto badge = BadgeLabel::initWithFrame({10, 10, 20, 20});
    badge->setStyle(0);
    EXPECT_EQ(badge->backgroundColor(), gfx::Color::fromRGB255(214, 0, 0));
    EXPECT_TRUE(badge->hasBorder());
    EXPECT_TRUE(badge->hasShadow());
    EXPECT_TRUE(badge->hasGloss());
    EXPECT_EQ(badge->layerRef().borderColor(), gfx::Color::white());

    // A plain label's fit of the same text: the badge adds half the text's height (room for
    // the rounded ends) and the 2-point border on every side, and is never narrower than high.
    auto plainFit = [](const std::string& text) {
        auto plain = ui::Label::create();
        plain->setFont(gfx::Font::boldSystemFont(17));
        plain->setText(text);
        return plain->sizeThatFits({0, 0});
    };
    for (const char* text : {"7", "128"}) {
        const gfx::Size fit = plainFit(text);
        // The 4 is the 2-point border at the top plus the one at the bottom.
        const double h = fit.height + 4;
        // The height wins as long as the text is no wider than half its own height, which gives
        // the circle. Longer text pushes the width past the height and gives the pill.
        const double w = std::max(fit.width + fit.height / 2 + 4, h);
        // The same badge takes both texts in turn, so the second pass also shows that radius and
        // gloss follow a resize and do not keep the values of the first.
        badge->setText(text);
        EXPECT_DOUBLE_EQ(badge->frame().height(), h) << text;
        EXPECT_DOUBLE_EQ(badge->frame().width(), w) << text;
        EXPECT_DOUBLE_EQ(badge->layerRef().cornerRadius(), h / 2) << text;
        EXPECT_EQ(badge->gloss()->frame(), badge->layerRef().bounds()) << text;
        // The badge grows to the right and downwards; its upper left corner stays where the caller
        // put it.
        EXPECT_EQ(badge->frame().origin, gfx::Point(10, 10)) << text;
    }
    EXPECT_GT(badge->frame().width(), badge->frame().height()) << "three digits make a pill";
    // The text keeps a quarter of the height clear at each end.
    gfx::Rect text = badge->textRectForBounds_limitedToNumberOfLines(badge->bounds(), 1);
    EXPECT_DOUBLE_EQ(text.origin.x, 2);
    // Three digits at 8.5 points need 25.5 points, so a narrower rectangle would cut the text.
    EXPECT_GE(text.width(), 3 * 8.5);

    badge->setBackgroundColor(gfx::Color::clear());
    EXPECT_EQ(badge->backgroundColor(), gfx::Color::fromRGB255(214, 0, 0)) << "clear is ignored";

    // Style 1: flat, at least 30 wide; an unknown style changes nothing.
    badge->setStyle(1);
    // The text is set after the style, so the frame measured below is a fit made under style 1.
    badge->setText("3");
    EXPECT_FALSE(badge->hasBorder());
    EXPECT_FALSE(badge->hasShadow());
    EXPECT_FALSE(badge->hasGloss());
    // The digit is only 8.5 points wide, so the 30 here comes from the minimum and not from the
    // text. The height is the plain fit, without the 4 points that the border adds in style 0.
    EXPECT_DOUBLE_EQ(badge->frame().width(), 30);
    EXPECT_DOUBLE_EQ(badge->frame().height(), plainFit("3").height);
    badge->setStyle(5);
    // This is the colour of style 1, still in place after the call with the unknown style 5.
    EXPECT_EQ(badge->backgroundColor(), gfx::Color::fromRGB255(142, 156, 183));
    badge->setHasGloss(true);
    EXPECT_TRUE(badge->hasGloss()) << "the one gloss layer shows again";
    // The gloss has been switched on, off and on again by now. A layer added anew at each switch
    // would show up here as a second sublayer.
    EXPECT_EQ(badge->layerRef().sublayers().size(), 1u);
}

TEST_F(SmallViewsTest, InsetsLabelDrawsInsideItsMarginsButFitsAsAPlainLabel) {
    auto label = InsetsLabel::initWithFrame_andInsets({0, 0, 200, 60}, {10, 20, 10, 20});
    // Traced: the left margin of 20 and the top margin of 10 give the origin, and 200 - 2 * 20 =
    // 160 by 60 - 2 * 10 = 40 gives the size.
    EXPECT_EQ(label->insetRect(label->bounds()), gfx::Rect(20, 10, 160, 40));
    label->setText("Hello");
    auto plain = ui::Label::create({0, 0, 200, 60});
    plain->setText("Hello");
    // The fit leaves the margins out. A caller who sizes the label by its fit has to add them, or
    // the text gets less room than it needs.
    EXPECT_EQ(label->sizeThatFits({0, 0}), plain->sizeThatFits({0, 0}));
    // Four different values show the order of the fields: the fourth one is the right margin.
    EXPECT_EQ(InsetsLabel::initWithInsets({1, 2, 3, 4})->insets().right, 4);

    // In pixels: dark text on white never reaches the 20-point side margins.
    label->setBackgroundColor(gfx::Color::white());
    label->setFont(gfx::Font::boldSystemFont(40));
    // Twelve wide letters at 40 points need far more than the 160 points between the margins, so
    // text that ignored the margins would run into them.
    label->setText("WWWWWWWWWWWW");
    const std::string file = base::Sandbox::tmpPath() + "/inset.png";
    // At scale 1 one pixel is one point, so the loop below can use the label's own coordinates.
    ASSERT_TRUE(UIView_Export::writeToFileAtPath_scale(*label, file, 1));
    auto image = gfx::Image::fromFile(file, 1);
    ASSERT_TRUE(image);
    // A pixel counts as ink when its red part is under one half, so the faint grey edges of
    // smoothed letters are taken as background.
    auto ink = [&](int x, int y) { return image->bitmap().pixel(x, y).r < 0.5; };
    bool inMargin = false, inside = false;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (!ink(x, y)) continue;
            // The margins are the columns 0 to 19 and 180 to 199; column 20 is the first one where
            // text may stand.
            if (x < 20 || x >= 180)
                inMargin = true;
            else
                inside = true;
        }
    }
    // Without this check a blank picture would pass, since it has no ink in the margins either.
    EXPECT_TRUE(inside);
    EXPECT_FALSE(inMargin);
}

TEST_F(SmallViewsTest, CardFlipsBothWaysAndAlignsItsFaces) {
    auto card = TransitionTextView::initWithFrame_enableGesture({100, 100, 300, 200}, true);
    // The card has to be in the window before the tap, because the input is aimed at window
    // coordinates. The card covers 100 to 400 by 100 to 300, so (250, 200) is its centre.
    window->addSubview(card);
    EXPECT_TRUE(card->displayingPrimary());
    EXPECT_FALSE(card->primaryView()->isHidden());

    // A tap turns it; two flips in a row bring the front face back.
    ASSERT_TRUE(input->tap({250, 200}));
    // The loop runs on so that the turn can finish before the faces are checked.
    base::RunLoop::main().runFor(0.6);
    EXPECT_FALSE(card->displayingPrimary());
    EXPECT_FALSE(card->secondaryView()->isHidden());
    // The second flip starts after the first has had its time, and 0.6 seconds of loop again cover
    // its 0.5.
    ASSERT_TRUE(card->horizontalFlipWithDuration(0.5));
    base::RunLoop::main().runFor(0.6);
    EXPECT_TRUE(card->displayingPrimary());
    EXPECT_FALSE(card->primaryView()->isHidden());
    // A flip of no duration swaps the faces and says so.
    ASSERT_TRUE(card->horizontalFlipWithDuration(0));
    // Even a flip without duration gets a short run of the loop before its result is read.
    base::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(card->primaryView()->isHidden());
    EXPECT_FALSE(card->displayingPrimary());

    // The faces get different sizes, so that an alignment that used one face's size for both would
    // miss one of the expected origins.
    card->setPrimaryViewBounds({0, 0, 100, 50});
    card->setSecondViewBounds({0, 0, 200, 80});
    struct Case {
        const char* name;
        std::function<void()> align;
        gfx::Point front, back;
    };
    // The card is 300 by 200. Centring the 100 by 50 front gives (300 - 100) / 2 = 100 and (200 -
    // 50) / 2 = 75; the 200 by 80 back gives 50 and 60. Aligned right they start at 300 - 100 =
    // 200 and 300 - 200 = 100. The offset of 30 moves the back face alone.
    const Case cases[] = {
        {"top", [&] { card->setSubViewAlignTop(); }, {100, 0}, {50, 0}},
        {"top with offset", [&] { card->setSubViewAlignTop(30); }, {100, 0}, {50, 30}},
        {"centre", [&] { card->setSubViewToCenter(); }, {100, 75}, {50, 60}},
        {"left", [&] { card->setSubViewAlignLeft(); }, {0, 75}, {0, 60}},
        {"right", [&] { card->setSubViewAlignRight(); }, {200, 75}, {100, 60}},
    };
    // The cases share one card, so each alignment starts from the positions the one before it
    // left. A changed order would change these starting points.
    for (const auto& c : cases) {
        c.align();
        EXPECT_EQ(card->primaryView()->frame().origin, c.front) << c.name;
        EXPECT_EQ(card->secondaryView()->frame().origin, c.back) << c.name;
    }
}

// The small controls and views side by side, as a screen shows them.
void buildGallery(ui::View& root, double width) {
    // The one switch between the two layouts: a tablet window is 1024 points wide, a phone-4.7
    // window 375.
    const bool wide = width > 600;
    // The running top edge of the next row. Both helpers below capture it by reference, so a row
    // is placed wherever y stands at the time of the call.
    double y = 30;
    // Moves a view to the current row and adds it, keeping its size, so the view must have its
    // final size before. It does not advance y; that is left to the caller, which lets several
    // views share a row.
    auto place = [&](const std::shared_ptr<ui::View>& v, double x) {
        gfx::Rect f = v->frame();
        f.origin = {x, y};
        v->setFrame(f);
        root.addSubview(v);
    };
    auto caption = [&](const std::string& text) {
        auto l = ui::Label::create({20, y, width - 40, 20});
        l->setText(text);
        l->setFont(gfx::Font::systemFont(13));
        l->setTextColor(gfx::Color::fromRGB255(120, 120, 120));
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
        root.addSubview(l);
        // Unlike place, a caption moves y itself: 20 points for its own height and 4 for the gap.
        y += 24;
    };

    caption("BadgeLabel");
    double x = 20;
    for (auto [style, text] :
         std::vector<std::pair<int, const char*>>{{0, "7"}, {0, "128"}, {1, "3"}, {1, "42"}}) {
        auto badge = BadgeLabel::initWithFrame({0, 0, 20, 20});
        // The style goes first, because the text then fits the frame by that style's rules, and
        // the fitted width decides where the next badge starts.
        badge->setStyle(style);
        badge->setText(text);
        place(badge, x);
        x += badge->frame().width() + 20;
    }
    y += 44;

    caption(wide ? "StarScoreView 0.5 / 3.0 / 4.5" : "StarScoreView 0.5 / 4.5");
    x = 20;
    const std::vector<float> scores =
        wide ? std::vector<float>{0.5f, 3.0f, 4.5f} : std::vector<float>{0.5f, 4.5f};
    for (float s : scores) {
        auto stars = StarScoreView::initWithScore(s);
        place(stars, x);
        // On a tablet the rows of stars stand side by side and y stays; on a phone they are
        // stacked and y moves inside the loop.
        if (wide)
            x += stars->frame().width() + 30;
        else
            y += stars->frame().height() + 8;
    }
    // The phone loop has already moved y past its rows, so 10 points of gap are enough. On the
    // tablet the 50 must cover the row of stars too.
    y += wide ? 50 : 10;

    caption("ESSegmentedControl / ESMultiSelectControl");
    auto segments = ESSegmentedControl::create({"讲解", "练习", "测验"}, wide ? 120 : 90, 30,
                                               wide ? 14 : 12, 1);
    place(segments, 20);
    y += 40;
    auto multi = ESMultiSelectControl::create({0, 0, 0, 30});
    for (const char* t : {"小学", "初中", "高中", "托福"})
        multi->addItem(
            ESSelectItem::initWithWidth_container_title_hasBorder(0, multi.get(), t, false));
    // Two items that are not neighbours are chosen, so the picture shows several selections at
    // once.
    multi->itemArray()[1]->select();
    multi->itemArray()[3]->select();
    place(multi, 20);
    y += 44;

    caption("DeselectableUISegmentedControl / PLEUISearchBar");
    auto deselectable = DeselectableUISegmentedControl::initWithItems({"名词", "动词", "形容词"});
    deselectable->setSelectedSegmentIndex(0);
    place(deselectable, 20);
    if (!wide) {
        // The inset label shares the row on a phone.
        auto inset = InsetsLabel::initWithFrame_andInsets({0, 0, width - 250, 34}, {6, 12, 6, 12});
        inset->setText("Inset text");
        inset->setFont(gfx::Font::systemFont(15));
        inset->setBackgroundColor(gfx::Color::fromRGB255(255, 243, 205));
        // At 375 points the label is 375 - 250 = 125 wide and runs from 230 to 355, which keeps
        // the 20-point page margin. It must be placed before y moves on, or it would leave the
        // row.
        place(inset, 230);
    }
    y += deselectable->frame().height() + 10;
    auto search = PLEUISearchBar::create({0, 0, wide ? 360 : width - 40, 44});
    search->setTextFieldBoderWidth(1);
    search->setTextFieldHeight(30);
    search->setLeftViewStyle(1);
    search->setPlaceholder("搜索联系人");
    place(search, 20);
    y += 54;

    caption("InsetsLabel / TransitionTextView / BTThemeTableViewCell");
    if (wide) {
        auto inset = InsetsLabel::initWithFrame_andInsets({0, 0, 220, 44}, {6, 16, 6, 16});
        inset->setText("Inset text");
        inset->setFont(gfx::Font::systemFont(15));
        inset->setBackgroundColor(gfx::Color::fromRGB255(255, 243, 205));
        place(inset, 20);
    }
    const double cardWidth = wide ? 200 : 150;
    auto card = TransitionTextView::create({0, 0, cardWidth, 60});
    auto word = ui::Label::create({0, 0, cardWidth, 60});
    word->setText("apple");
    word->setTextAlignment(gfx::TextAlignment::Center);
    word->setFont(gfx::Font::boldSystemFont(24));
    card->primaryView()->addSubview(word);
    card->primaryView()->setBackgroundColor(gfx::Color::fromRGB255(200, 225, 245));
    // On the tablet the inset label ends at 20 + 220 = 240, so the card at 260 leaves a 20-point
    // gap.
    place(card, wide ? 260 : 20);
    // On a phone the drop-down opens beside the card; on a tablet under everything else.
    const gfx::Rect selectorFrame =
        wide ? gfx::Rect{20, y + 160, 200, 140} : gfx::Rect{190, y, width - 210, 140};
    // The drop-down's frame was computed from y before this step. On the phone 150 clears its 140
    // points of height. On the tablet the cell and the caption bring y to 70 + 60 + 24 = 154 past
    // the old value, just above the drop-down at 160.
    y += wide ? 70 : 150;
    auto cell = BTThemeTableViewCell::create(ui::TableViewCellStyle::Default);
    cell->setFrame({0, 0, wide ? 480 : width - 40, 44});
    cell->textLabel()->setText("BTThemeTableViewCell");
    // Lays the cell out at its new size now, so its label is in position before the cell joins the
    // page.
    cell->layoutIfNeeded();
    place(cell, 20);
    y += 60;

    if (wide) caption("PLESelectButtonView (open)");
    auto selector = PLESelectButtonView::initWithFrame(selectorFrame);
    // Added directly and not through place, since its frame is already final. As the last view
    // added it lies in front of its siblings.
    root.addSubview(selector);
    selector->setButtonHeight(25);
    selector->setTableViewTextLableArray({"一班", "二班", "三班", "四班"});
    selector->setButtonTitleFontName("HelveticaNeue-Thin");
    selector->setButtonTitleFontSize(16);
    selector->setTableViewRowHeight(25);
    selector->setBackColorAlpha(0.9);
    selector->setButtonDefaultTitle("请选择班级");
    selector->layerRef().setBorderWidth(1);
    selector->layerRef().setBorderColor(gfx::Color::fromRGB255(200, 200, 200));
    // Opened last, once the rows, fonts and heights are set. A button of 25 and four rows of 25
    // make 125 points, which stay within the frame's 140.
    selector->openTableView();
}

TEST_F(SmallViewsTest, GalleryPictures) {
    struct Case {
        const char* device;
        const char* file;
    };
    for (const Case& c : {Case{"tablet", "small_controls_gallery_tablet.png"},
                          Case{"phone-4.7", "small_controls_gallery_phone.png"}}) {
        // The profile must be chosen before the window is made, because the window takes its size
        // from it.
        ui::DeviceProfile::select(c.device);
        auto screen = ui::Window::create();
        screen->setBackgroundColor(gfx::Color::white());
        screen->makeKeyAndVisible();
        buildGallery(*screen, screen->bounds().width());
        // Gives animations that opening the drop-down may have started time to end, so the picture
        // shows a settled state.
        base::RunLoop::main().runFor(1.0);
        screen->layoutIfNeeded();
        // The check covers only the writing of the file; how the controls look is left to the eye.
        // As an expectation and not an assertion, it lets the phone picture follow when the tablet
        // one fails.
        EXPECT_TRUE(
            UIView_Export::writeToFileAtPath_scale(*screen, ui::testing::screenshotPath(c.file), 1))
            << c.device;
    }
}

}  // namespace
