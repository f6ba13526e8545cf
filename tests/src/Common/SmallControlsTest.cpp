// The small shared controls: the drop-down selector, the restyled search bar, the list picker,
// the bottom-right button slots and the looks of the themed cell, toolbar and bar shadow.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "CommonTestWorld.h"
#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/widgets/BTGradientLayer.h"
#include "src/Common/widgets/BTThemeTableViewCell.h"
#include "src/Common/widgets/ItemListViewController.h"
#include "src/Common/widgets/NonRotatingUIImagePickerController.h"
#include "src/Common/widgets/PLESelectButtonView.h"
#include "src/Common/widgets/PLEUISearchBar.h"
#include "src/Common/widgets/ResetPositionsByAdditionalInfo.h"
#include "src/Common/widgets/TransparentPresentationController.h"
#include "src/Common/widgets/TransparentToolbar.h"
#include "src/Common/widgets/UINavigationBar_TNDropShadow.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace {

class SmallControlsTest : public commontest::TabletWindowWorld {
  protected:
    // Lets the main run loop work for `s` seconds, so that a started change, such as the drop-down
    // opening or closing, is finished before it is checked.
    void run(double s) { base::RunLoop::main().runFor(s); }
};

// Keeps one entry per call, so the tests can tell a choice reported once from one reported twice
// or not at all.
struct Chosen : SelectButtonViewDelegate {
    void didSelectRowAtIndexPath(const ui::IndexPath& ip) override { rows.push_back(ip.row); }
    std::vector<std::size_t> rows;
};

// The class-choice drop-down of the recommended courses, as that view sets it up.
std::shared_ptr<PLESelectButtonView> classChooser(ui::View& parent,
                                                  const std::shared_ptr<Chosen>& delegate) {
    // The height of 150 is that of the open control: 25 for the button set below and 125 for the
    // table.
    auto selector = PLESelectButtonView::initWithFrame({100, 100, 200, 150});
    parent.addSubview(selector);
    selector->setButtonHeight(25);
    selector->setTableViewTextLableArray({"一班", "二班", "三班"});
    selector->setButtonTitleFontName("HelveticaNeue-Thin");
    selector->setButtonTitleFontSize(16);
    selector->setTableViewRowHeight(25);
    selector->setBackColorAlpha(0.8);
    selector->setButtonDefaultTitle("请选择班级");
    selector->setDelegate(delegate);
    // Closing comes last because it shrinks the control to the button height, which has to be 25
    // by then. A caller must let the run loop work before reading the closed frame.
    selector->closeTableView();
    return selector;
}

TEST_F(SmallControlsTest, DropDownOpensWithTheUpArrowAndAChoiceClosesItOnce) {
    auto delegate = std::make_shared<Chosen>();
    auto selector = classChooser(*window, delegate);
    run(0.7);
    EXPECT_FALSE(selector->isOpen());
    EXPECT_EQ(selector->frame(), gfx::Rect(100, 100, 200, 25));
    EXPECT_EQ(selector->arrowImageView()->accessibilityIdentifier(), "class_down_arrow_iPhone.png");
    EXPECT_EQ(selector->titleLabel()->text(), "请选择班级");
    // The arrow: 8 by 8, 5 right of the title, its top 4 above the title's middle.
    const gfx::Rect title = selector->titleLabel()->frame();
    EXPECT_EQ(selector->arrowImageView()->frame(),
              gfx::Rect(title.maxX() + 5, title.midY() - 4, 8, 8));
    // This is in the selector's own coordinates: the middle of its 200 points, not a place in the
    // window.
    EXPECT_DOUBLE_EQ(selector->titleLabel()->center().x, 100);
    // The table keeps its full 150 - 25 = 125 points while the control is closed; only the
    // selector's own frame is cut down to the button.
    EXPECT_EQ(selector->tableView()->frame(), gfx::Rect(0, 25, 200, 125));
    EXPECT_EQ(selector->tableView()->backgroundColor(), gfx::Color(1, 1, 1, 0.8));

    // The user taps the button: it opens to the frame it was made with.
    ASSERT_TRUE(input->tap(selector->button()));
    run(0.7);
    EXPECT_TRUE(selector->isOpen());
    EXPECT_EQ(selector->frame(), gfx::Rect(100, 100, 200, 150));
    EXPECT_EQ(selector->arrowImageView()->accessibilityIdentifier(), "class_up_arrow_iPhone.png");

    // Choosing the second row: closed, the button shows it, the delegate hears once.
    ASSERT_TRUE(input->tap(gfx::Point{200, 100 + 25 + 25 + 12}));
    run(0.7);
    // The tap was at y 162. The control starts at 100, the button ends at 125 and the first row at
    // 150, so the point lies 12 into the second row, which has index 1.
    EXPECT_EQ(delegate->rows, std::vector<std::size_t>{1});
    EXPECT_FALSE(selector->isOpen());
    EXPECT_EQ(selector->frame().height(), 25);
    // The choice replaces the default title itself, not only the text on show.
    EXPECT_EQ(selector->buttonDefaultTitle(), "二班");
    EXPECT_EQ(selector->titleLabel()->text(), "二班");
    EXPECT_EQ(selector->arrowImageView()->accessibilityIdentifier(), "class_down_arrow_iPhone.png");
}

TEST_F(SmallControlsTest, OpenAndCloseAreIdempotent) {
    auto delegate = std::make_shared<Chosen>();
    auto selector = classChooser(*window, delegate);
    struct Step {
        bool open;
        bool expectOpen;
        double height;
    };
    // `classChooser` has already closed the control, so the first step closes it a second time.
    // The repeated opening must stay at 150, the height it was made with, and not grow further.
    const Step steps[] = {
        {false, false, 25}, {true, true, 150}, {true, true, 150}, {false, false, 25}};
    for (const auto& s : steps) {
        s.open ? selector->openTableView() : selector->closeTableView();
        run(0.7);
        EXPECT_EQ(selector->isOpen(), s.expectOpen);
        EXPECT_DOUBLE_EQ(selector->frame().height(), s.height);
    }
    // Opening and closing from code is not a choice, so the delegate hears nothing.
    EXPECT_TRUE(delegate->rows.empty());
}

TEST_F(SmallControlsTest, SearchFieldTakesItsHeightOnlyWhenSmallerThanTheBar) {
    struct Case {
        int height;
        bool taken;
    };
    // Against a bar 44 high, 30 is taken, while 60 is too tall and 0 is no usable height; both
    // leave the field as it was. Each case gets a new bar, so no height carries over from the case
    // before.
    for (const Case& c : {Case{30, true}, Case{60, false}, Case{0, false}}) {
        auto bar = PLEUISearchBar::create({0, 0, 320, 44});
        window->addSubview(bar);
        // The first layout gives the field its own height, which is noted before any setter runs
        // and serves as the expected value for the refused heights.
        bar->layoutIfNeeded();
        const double own = bar->searchField()->frame().height();
        bar->setTextFieldHeight(c.height);
        bar->setTextFieldBoderWidth(2);
        bar->setLeftViewStyle(1);
        // The field is measured only after this second layout, which works with the values just
        // set.
        bar->layoutIfNeeded();
        const gfx::Rect field = bar->searchField()->frame();
        if (c.taken) {
            EXPECT_DOUBLE_EQ(field.height(), c.height);
            EXPECT_DOUBLE_EQ(field.midY(), 22);
        } else {
            EXPECT_DOUBLE_EQ(field.height(), own) << c.height;
        }
        // The corner radius and the border do not depend on whether the height was taken, so they
        // are checked in all three cases.
        EXPECT_DOUBLE_EQ(bar->searchField()->layerRef().cornerRadius(), 3);
        EXPECT_DOUBLE_EQ(bar->searchField()->layerRef().borderWidth(), 2);
        EXPECT_EQ(bar->searchField()->layerRef().borderColor(),
                  gfx::Color::fromRGB255(220, 220, 220));
        // The left view is held as a plain view, so the cast also checks that it is an image view.
        // The ASSERTs stop the test before a null mark or image is used below.
        auto mark = std::dynamic_pointer_cast<ui::ImageView>(bar->searchField()->leftView());
        ASSERT_TRUE(mark);
        ASSERT_TRUE(mark->image());
        // The mark is drawn at half its image's width and height.
        EXPECT_EQ(mark->frame().size,
                  gfx::Size(mark->image()->size().width / 2, mark->image()->size().height / 2));
        bar->removeFromSuperview();
    }
    auto bar = PLEUISearchBar::create({0, 0, 320, 44});
    bar->setShowsCancelButton(true);
    bar->setCancelButtonTitleWithString("取消");
    EXPECT_EQ(bar->cancelButton()->titleForState(ui::ControlState::Normal).value_or(""), "取消");
    EXPECT_EQ(bar->cancelButton()->titleLabel()->font().pointSize(), 16);
}

TEST_F(SmallControlsTest, ButtonsTakeTheBottomRightSlots) {
    // This view is not put into the window: the helper is judged by the frames it sets, and no
    // touch is involved.
    auto view = ui::View::create({0, 0, 1024, 768});
    auto left = ui::View::create({0, 0, 40, 40});
    auto right = ui::View::create({0, 0, 40, 40});
    auto extra = ui::View::create({500, 500, 40, 40});
    // Each slot's offset from the right and bottom edges (tablet scale 1).
    auto offset = [&](const std::shared_ptr<ui::View>& b) {
        // Measures from the button's right and bottom edges, the way the slots are laid out. A
        // 40-point button with its left edge at 896 ends at 936, which gives 1024 - 936 = 88.
        return gfx::Size{1024 - b->frame().maxX(), 768 - b->frame().maxY()};
    };
    struct Case {
        const char* name;
        bool hasLeft, hasRight, hasExtra;
        gfx::Size leftOffset, rightOffset;
    };
    // The slots are 88, 156 and 224 from the right edge, 68 apart, and all 38 from the bottom. An
    // extra button moves the left button one slot further in: from 156 to 224 beside a right
    // button, from 88 to 156 when alone.
    const Case cases[] = {
        {"both with extra", true, true, true, {224, 38}, {88, 38}},
        {"left alone with extra", true, false, true, {156, 38}, {}},
        {"both", true, true, false, {156, 38}, {88, 38}},
        {"left alone", true, false, false, {88, 38}, {}},
    };
    for (const auto& c : cases) {
        // The same buttons go through all the cases, so the result must depend on the arguments
        // alone and not on where the last call left them.
        ResetPositionsByAdditionalInfo::
            resetButtonsPositionLeftButton_RightButton_additonalButton_OnView(
                c.hasLeft ? left : nullptr, c.hasRight ? right : nullptr,
                c.hasExtra ? extra : nullptr, view);
        EXPECT_EQ(offset(left), c.leftOffset) << c.name;
        // Without a right button the helper gets null and `right` keeps its place from an earlier
        // case, so there is nothing to compare.
        if (c.hasRight) {
            EXPECT_EQ(offset(right), c.rightOffset) << c.name;
        }
        // The extra button only influences where the others go; it is not moved itself.
        EXPECT_EQ(extra->frame().origin, gfx::Point(500, 500)) << c.name;
    }
}

TEST_F(SmallControlsTest, ListPickerHandsTheChosenText) {
    auto list = ItemListViewController::initWithStyle_info(ui::TableViewStyle::Plain,
                                                           {"red", "green", "blue"});
    EXPECT_EQ(list->view()->frame().size, gfx::Size(400, 400));
    std::vector<std::string> chosen;
    list->setSelectedItem([&](const std::string& s) { chosen.push_back(s); });
    window->addSubview(list->view());
    // The rows must exist before the tap, so the data is loaded and the layout run by hand.
    list->tableView()->reloadData();
    list->view()->layoutIfNeeded();
    // With rows 44 high the second one covers 44 to 88, and y 66 is its middle. The block receives
    // the row's text, not its index.
    ASSERT_TRUE(input->tap(gfx::Point{200, 44 + 22}));
    run(0.3);
    EXPECT_EQ(chosen, std::vector<std::string>{"green"});
}

TEST_F(SmallControlsTest, LooksOfTheThemedCellToolbarShadowAndPicker) {
    auto cell = BTThemeTableViewCell::create(ui::TableViewCellStyle::Default);
    ASSERT_TRUE(cell->gradientLayer());
    // The last colour belongs to the stop at 1, so the separator colour is reached at the very end
    // of the gradient, blending in over its last 2 percent.
    EXPECT_EQ(cell->gradientLayer()->locations(), (std::vector<double>{0, 0.98, 1}));
    EXPECT_EQ(cell->gradientLayer()->colors().back(), BTGradientLayer::seperatorColor());
    EXPECT_EQ(cell->textLabel()->backgroundColor(), gfx::Color::clear());
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::Gray);

    auto toolbar = TransparentToolbar::create({0, 0, 300, 44});
    EXPECT_EQ(toolbar->backgroundColor(), gfx::Color::clear());
    EXPECT_FALSE(toolbar->isOpaque());
    EXPECT_TRUE(toolbar->isTranslucent());

    auto bar = ui::NavigationBar::create({0, 0, 1024, 44});
    // Clipping is switched on first, so the check below shows that the helper turns it off. A
    // layer that clips to its bounds would cut away its own shadow.
    bar->layerRef().setMasksToBounds(true);
    UINavigationBar_TNDropShadow::dropShadowWithOffset_radius_color_opacity(
        *bar, {0, 3}, 4, gfx::Color::black(), 0.4);
    EXPECT_FALSE(bar->layerRef().masksToBounds());
    EXPECT_DOUBLE_EQ(bar->layerRef().shadowOpacity(), 0.4);
    EXPECT_TRUE(bar->layerRef().shadowPath());

    EXPECT_FALSE(TransparentPresentationController().shouldRemovePresentersView());

    struct Case {
        const char* device;
        int appType;
        ui::InterfaceOrientationMask mask;
    };
    // Landscape needs both the tablet and app type 1. The second case changes only the device and
    // the third only the type, and each alone is enough for portrait.
    const Case cases[] = {
        {"tablet", 1, ui::OrientationMask::Landscape},
        {"phone-4.7", 1, ui::OrientationMask::Portrait},
        {"tablet", 0, ui::OrientationMask::Portrait},
    };
    for (const auto& c : cases) {
        // The device and the edition are chosen before the picker is created, so it meets them
        // from the start.
        ui::DeviceProfile::select(c.device);
        editiontest::useEdition(c.appType);
        auto picker =
            NonRotatingUIImagePickerController::create(ui::ImagePickerSourceType::PhotoLibrary);
        EXPECT_EQ(picker->supportedInterfaceOrientations(), c.mask) << c.device << c.appType;
        // Autorotation stays on in every case; only the mask limits the orientations.
        EXPECT_TRUE(picker->shouldAutorotate());
    }
}

}  // namespace
