// A whole screen as a user sees it: a navigation bar, a table of lessons and an alert raised over
// them, rendered to one PNG through the driver.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "testing/AlertDriver.h"
#include "testing/UIDriver.h"
#include "ui/AlertPresenter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TouchDispatch.h"
#include "ui/TouchRouter.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

using namespace ui;

namespace {

// Builds a complete screen from real controllers and checks it by view text and by pixels.
// LessonList is the view controller and also the data source of the table it creates when its view
// loads. The test puts it in a navigation controller, raises an alert over it and lets the run
// loop work before looking. It then takes one screenshot with the alert and one after dismissing
// it, and compares the same spot in both.
class LessonList : public ViewController, public TableViewDataSource {
  public:
    std::vector<std::pair<std::string, std::string>> lessons = {{"Lesson 1 · Hello!", "单词 12"},
                                                                {"Lesson 2 · My family", "对话 4"},
                                                                {"Lesson 3 · Animals", "听力 6"},
                                                                {"Lesson 4 · At school", "练习 8"}};
    std::shared_ptr<TableView> table;

    void viewDidLoad() override {
        // Below the navigation bar (status bar 20 + bar 44).
        auto frame = view()->bounds();
        frame.origin.y = 64;
        // Takes off what the origin moved down, so the bottom edge stays put: a view 768 high gets
        // a table from 64 to 768, which is 704 high.
        frame.size.height -= 64;
        table = TableView::create(frame, TableViewStyle::Grouped);
        // The frame is worked out once, at load; the mask makes the table follow when the view is
        // resized later.
        table->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        // shared_from_this() needs an object already owned by a shared_ptr, so the list must be
        // created through make, not on the stack. The cast reaches the second base class and
        // shares the same ownership.
        table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
        view()->addSubview(table);
    }
    std::size_t tableView_numberOfRowsInSection(TableView&, std::size_t) override {
        return lessons.size();
    }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        // A reused cell still shows the row it had before, so both labels are set on every call,
        // not just for new cells.
        auto cell = t.dequeueReusableCellWithIdentifier("lesson");
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::Value1, "lesson");
        cell->textLabel()->setText(lessons[p.row].first);
        cell->detailTextLabel()->setText(lessons[p.row].second);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

TEST(ComposedScreenTest, NavigationBarTableAndAlertRenderTogether) {
    // This is a plain TEST without a fixture, so shared state left by earlier tests has to be
    // cleared here, before any window exists.
    base::resetAllForTesting();

    auto list = ViewController::make<LessonList>();
    list->setTitle("Book 1");
    list->navigationItem()->setRightBarButtonItem(
        BarButtonItem::create("编辑", BarButtonItemStyle::Plain, {}));
    auto nav = NavigationController::create(list);
    auto window = Window::create();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();

    auto alert = AlertView::create("提示", "确定要下载这本书吗？", {}, "取消", {"下载"});
    alert->show();

    ui::testing::UIDriver driver;
    // Lets layout and the alert's appearance finish; the text search and the first screenshot
    // depend on it.
    driver.runFor(1.0);
    // Everything a user reads is on screen at once.
    for (const char* text :
         {"Book 1", "编辑", "Lesson 3 · Animals", "听力 6", "提示", "下载", "取消"})
        EXPECT_NE(driver.findViewByText(text), nullptr) << text;
    ASSERT_EQ(ui::testing::AlertDriver().alerts().size(), 1u);

    auto shot = ui::testing::AlertDriver().screenshot();
    ASSERT_TRUE(shot);
    // Full device pixels, because no scale is passed here. The pixel coordinates below count in
    // this 2048 × 1536 grid.
    EXPECT_EQ(shot->pixelWidth(), 2048);
    EXPECT_EQ(shot->pixelHeight(), 1536);
    // Written for people to look at; the checks below use the picture in memory.
    const auto path = std::filesystem::temp_directory_path() / "pelinor-composed-screen.png";
    ASSERT_TRUE(shot->writePng(path.string()));

    // The alert dims the screen beneath it: a table row far from the centred panel is darker
    // than the same spot without the alert.
    const auto& bitmap = shot->bitmap();
    // The centre is at (1024, 768), so x = 100 lies far to the left of the panel. The colour must
    // be read before the alert goes.
    const auto dimmed = bitmap.pixel(100, 900);
    alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), false);
    // Gives the dismissal time to complete before the second picture is taken.
    driver.runFor(1.0);
    auto after = ui::testing::AlertDriver().screenshot();
    const auto clear = after->bitmap().pixel(100, 900);
    // Summing the three channels compares overall brightness, whatever colour the table has at
    // that spot.
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, clear.r + clear.g + clear.b);
}

}  // namespace
