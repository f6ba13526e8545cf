// Alert views and action sheets: button indices, the order of delegate calls on a tap and on a
// dismissal from code, one alert at a time with a queue, text-field styles, sheets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/ActionSheet.h"
#include "ui/AlertPresenter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace ui;

namespace {

// Writes every delegate call as "<name>:<index>" (or "<name>") with the alert's title.
struct Recorder : AlertViewDelegate, ActionSheetDelegate {
    // Alerts and sheets share this one list in call order, so a test can compare the whole
    // sequence. The title in front of each entry tells two alerts apart.
    std::vector<std::string> log;
    // Works by presence: while empty, the delegate gives no opinion on the button; once it holds a
    // value, the answer follows the text of field 0.
    std::optional<bool> enableFirstOther;
    // The answer given to alertViewCancel. True means the delegate dealt with the cancel itself,
    // so no click on the cancel button is reported.
    bool handlesCancel = false;
    // Runs inside the clicked callback, after its log entry, so whatever the hook sets off is
    // logged behind "clicked".
    std::function<void(AlertView&, long)> onClicked;

    void alertView_clickedButtonAtIndex(AlertView& a, long i) override {
        log.push_back(a.title() + " clicked:" + std::to_string(i));
        if (onClicked) onClicked(a, i);
    }
    bool alertViewCancel(AlertView& a) override {
        log.push_back(a.title() + " cancel");
        return handlesCancel;
    }
    void willPresentAlertView(AlertView& a) override { log.push_back(a.title() + " willPresent"); }
    void didPresentAlertView(AlertView& a) override { log.push_back(a.title() + " didPresent"); }
    void alertView_willDismissWithButtonIndex(AlertView& a, long i) override {
        log.push_back(a.title() + " willDismiss:" + std::to_string(i));
    }
    void alertView_didDismissWithButtonIndex(AlertView& a, long i) override {
        log.push_back(a.title() + " didDismiss:" + std::to_string(i));
    }
    // Leaves no log entry, so the expected sequences don't depend on how often the alert asks. An
    // alert without a text field gets false, not nullopt, once enableFirstOther is set.
    std::optional<bool> alertViewShouldEnableFirstOtherButton(AlertView& a) override {
        if (!enableFirstOther) return std::nullopt;
        auto field = a.textFieldAtIndex(0);
        return field && !field->text().empty();
    }
    void actionSheet_clickedButtonAtIndex(ActionSheet& s, long i) override {
        log.push_back(s.title() + " clicked:" + std::to_string(i));
    }
    void actionSheet_willDismissWithButtonIndex(ActionSheet& s, long i) override {
        log.push_back(s.title() + " willDismiss:" + std::to_string(i));
    }
    void actionSheet_didDismissWithButtonIndex(ActionSheet& s, long i) override {
        log.push_back(s.title() + " didDismiss:" + std::to_string(i));
    }
};

using Log = std::vector<std::string>;

// Gives each test a key window standing for the app's screen, and one recorder that all its alerts
// report to. Presentation and dismissal animations progress only while a test calls run().
struct AlertViewTest : TestWorld {
    void SetUp() override {
        TestWorld::SetUp();
        window = Window::create();
        // Must be key before any alert shows: tests check that key status comes back to this
        // window once the last alert is gone.
        window->makeKeyAndVisible();
        recorder = std::make_shared<Recorder>();
    }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // The cancel button always takes index 0 here, so `others` start at 1: with the default list,
    // "OK" is button 1.
    std::shared_ptr<AlertView> alert(const std::string& title,
                                     std::vector<std::string> others = {"OK"}) {
        return AlertView::create(title, "message", recorder, "Cancel", std::move(others));
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Recorder> recorder;
};

// Each row builds an alert from constructor titles, then appends more. Only constructor titles
// count as "other" buttons: "Cancel" plus an added "Later" gives two buttons, yet the first other
// index stays -1.
TEST_F(AlertViewTest, ButtonIndicesPutCancelFirstAndAppendAddedButtons) {
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        std::vector<std::string> added;
        std::vector<std::string> titles;  // by index
        long cancelIndex;
        long firstOther;
    };
    const Case cases[] = {
        {"Cancel", {"OK", "Retry"}, {}, {"Cancel", "OK", "Retry"}, 0, 1},
        {std::nullopt, {"OK", "Retry"}, {}, {"OK", "Retry"}, -1, 0},
        {"Cancel", {}, {"Later"}, {"Cancel", "Later"}, 0, -1},
        {std::nullopt, {}, {"A", "B"}, {"A", "B"}, -1, -1},
        {"取消", {"确定"}, {"更多"}, {"取消", "确定", "更多"}, 0, 1},
        {std::nullopt, {}, {}, {}, -1, -1},
    };
    for (const auto& c : cases) {
        auto a = AlertView::create("T", "M", {}, c.cancel, c.others);
        for (auto& title : c.added) {
            // A new button's index is the count before it was added: with "取消" and "确定" present,
            // "更多" gets 2.
            long expected = a->numberOfButtons();
            EXPECT_EQ(a->addButtonWithTitle(title), expected);
        }
        ASSERT_EQ(a->numberOfButtons(), long(c.titles.size()));
        for (std::size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(a->buttonTitleAtIndex(long(i)), c.titles[i]);
        EXPECT_EQ(a->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(a->firstOtherButtonIndex(), c.firstOther);
        // Indices just outside 0..count-1 give an empty title rather than failing. In the row
        // without buttons, even 0 is outside.
        EXPECT_EQ(a->buttonTitleAtIndex(-1), "");
        EXPECT_EQ(a->buttonTitleAtIndex(a->numberOfButtons()), "");
    }
    // The cancel index is settable; out of range means none.
    auto a = AlertView::create("T", "M", {}, std::nullopt, {"A", "B"});
    // Any existing button can become the cancel button, not just the first. With two buttons, 5 is
    // out of range and clears the earlier choice of 1 instead of keeping it.
    a->setCancelButtonIndex(1);
    EXPECT_EQ(a->cancelButtonIndex(), 1);
    a->setCancelButtonIndex(5);
    EXPECT_EQ(a->cancelButtonIndex(), -1);
}

// Pins down which calls come at once and which wait for an animation: willPresent, clicked and
// willDismiss are logged before show() or the tap returns, while didPresent and didDismiss need
// the loop to run.
TEST_F(AlertViewTest, TapReportsClickedThenWillDismissThenDidDismissAfterTheAnimation) {
    auto a = alert("A");
    a->show();
    EXPECT_EQ(recorder->log, (Log{"A willPresent"}));
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(AlertView::visibleAlerts(), (std::vector<std::shared_ptr<AlertView>>{a}));
    // Shown over the screen in its own key window on the alert level.
    ASSERT_TRUE(a->hostWindow());
    EXPECT_EQ(a->hostWindow()->windowLevel(), WindowLevelAlert);
    EXPECT_TRUE(a->hostWindow()->isKeyWindow());
    run(AlertPanel::kPresentDuration);
    EXPECT_EQ(recorder->log.back(), "A didPresent");

    recorder->log.clear();
    ASSERT_TRUE(a->tapButtonAtIndex(1));
    EXPECT_EQ(recorder->log, (Log{"A clicked:1", "A willDismiss:1"}));
    // The alert stops counting as visible when dismissal begins, not when the animation ends. That
    // is also why the next tap is refused.
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(a->tapButtonAtIndex(0)) << "a dismissing alert takes no second tap";
    // Half the duration must not be enough. The full duration run afterwards brings the total to
    // 1.5 times, safely past the end.
    run(AlertPanel::kDismissDuration / 2);
    EXPECT_EQ(recorder->log.size(), 2u) << "didDismiss waits for the animation";
    run(AlertPanel::kDismissDuration);
    EXPECT_EQ(recorder->log, (Log{"A clicked:1", "A willDismiss:1", "A didDismiss:1"}));
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_TRUE(window->isKeyWindow()) << "the screen's window is key again";
}

TEST_F(AlertViewTest, DismissFromCodeReportsOnlyWillAndDidDismiss) {
    for (bool animated : {false, true}) {
        recorder->log.clear();
        auto a = alert("A");
        a->show(false);
        // Drops the entries logged by show(false), so that only the dismissal's calls are counted.
        recorder->log.clear();
        a->dismissWithClickedButtonIndex_animated(0, animated);
        // Checked before the loop runs: without animation both calls have already come, with
        // animation only willDismiss has.
        EXPECT_EQ(recorder->log.size(), animated ? 1u : 2u);
        run(AlertPanel::kDismissDuration);
        EXPECT_EQ(recorder->log, (Log{"A willDismiss:0", "A didDismiss:0"})) << animated;
        EXPECT_FALSE(a->isVisible());
        // A second dismissal of a gone alert does nothing.
        a->dismissWithClickedButtonIndex_animated(0, false);
        EXPECT_EQ(recorder->log.size(), 2u);
    }
}

// Three alerts are shown together, but only the first appears. The others queue in order, and each
// leaves the queue either by its turn coming or by being dismissed while still waiting.
TEST_F(AlertViewTest, SecondAlertWaitsUntilTheFirstIsGone) {
    auto a = alert("A");
    auto b = alert("B");
    auto c = alert("C");
    a->show();
    b->show();
    c->show();
    // Longer than a presentation takes, which shows that B waits for A's dismissal and not merely
    // for A's animation to finish.
    run(1);
    EXPECT_EQ(AlertView::visibleAlerts(), (std::vector<std::shared_ptr<AlertView>>{a}));
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(AlertPresenter::shared().queuedPanels().size(), 2u);

    // A queued alert dismissed from code leaves the queue without ever appearing.
    c->dismissWithClickedButtonIndex_animated(0, true);
    EXPECT_EQ(AlertPresenter::shared().queuedPanels().size(), 1u);

    // Also discards anything logged by dismissing the queued C, so this test makes no claim about
    // which calls that produces.
    recorder->log.clear();
    a->tapButtonAtIndex(0);
    EXPECT_FALSE(b->isVisible()) << "the next alert waits for the dismissal animation";
    // The two animations run one after the other, A's dismissal and then B's presentation, so
    // their durations add up; 0.1 is margin.
    run(AlertPanel::kDismissDuration + AlertPanel::kPresentDuration + 0.1);
    EXPECT_EQ(recorder->log, (Log{"A clicked:0", "A willDismiss:0", "A didDismiss:0",
                                  "B willPresent", "B didPresent"}));
    EXPECT_EQ(AlertView::visibleAlerts(), (std::vector<std::shared_ptr<AlertView>>{b}));
    EXPECT_TRUE(b->hostWindow()->isKeyWindow());

    b->dismissWithClickedButtonIndex_animated(0, false);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_TRUE(AlertPresenter::shared().queuedPanels().empty());
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(AlertViewTest, DelegateMayDismissOrShowAnotherAlertFromItsCallbacks) {
    auto a = alert("A");
    auto next = alert("Next");
    // The hook fires for any alert using this recorder, so Next must not be tapped here: it would
    // dismiss itself and be shown again. It also holds `next` by reference and is valid only
    // within this test.
    recorder->onClicked = [&](AlertView& self, long) {
        // Uses index 0 although button 1 was tapped, so the log reveals which dismissal counted:
        // "willDismiss:0" comes from the hook, and the tap's own dismissal with 1 must not follow.
        self.dismissWithClickedButtonIndex_animated(0, false);
        // A was dismissed without animation and is already gone, so Next comes up at once, its
        // willPresent following A's didDismiss.
        next->show(false);
    };
    a->show(false);
    recorder->log.clear();
    a->tapButtonAtIndex(1);
    run(1);
    // Dismissed once (from inside clicked); the follow-up alert is up.
    EXPECT_EQ(recorder->log, (Log{"A clicked:1", "A willDismiss:0", "A didDismiss:0",
                                  "Next willPresent", "Next didPresent"}));
    EXPECT_EQ(AlertView::visibleAlerts(), (std::vector<std::shared_ptr<AlertView>>{next}));
}

// The delegate is asked first. If it returns false, the alert behaves as if cancel was tapped and
// reports clicked:0; if true, that click is left out. Either way the alert is dismissed with the
// cancel index, without the loop running.
TEST_F(AlertViewTest, SystemCancelGoesToTheHandlerOrActsAsTheCancelButton) {
    for (bool handles : {false, true}) {
        recorder->handlesCancel = handles;
        auto a = alert("A");
        a->show(false);
        recorder->log.clear();
        AlertPresenter::shared().cancelAll();
        if (handles)
            EXPECT_EQ(recorder->log, (Log{"A cancel", "A willDismiss:0", "A didDismiss:0"}));
        else
            EXPECT_EQ(recorder->log,
                      (Log{"A cancel", "A clicked:0", "A willDismiss:0", "A didDismiss:0"}));
        EXPECT_TRUE(AlertView::visibleAlerts().empty());
    }
}

TEST_F(AlertViewTest, TextInputStylesMakeTheirFields) {
    struct Case {
        AlertViewStyle style;
        // Its length is also the expected number of fields; placeholders run parallel to it.
        std::vector<bool> secure;  // per field
        std::vector<std::string> placeholders;
    };
    const Case cases[] = {
        {AlertViewStyle::Default, {}, {}},
        {AlertViewStyle::PlainTextInput, {false}, {""}},
        {AlertViewStyle::SecureTextInput, {true}, {""}},
        {AlertViewStyle::LoginAndPasswordInput, {false, true}, {"Login", "Password"}},
    };
    for (const auto& c : cases) {
        auto a = alert("A");
        a->setAlertViewStyle(AlertViewStyle::LoginAndPasswordInput);  // switching styles rebuilds
        // Starting from the two-field style exposes leftovers: Default must drop from two fields
        // to none, and choosing the login style twice must still give two, not four.
        a->setAlertViewStyle(c.style);
        ASSERT_EQ(a->numberOfTextFields(), c.secure.size());
        for (std::size_t i = 0; i < c.secure.size(); ++i) {
            auto field = a->textFieldAtIndex(long(i));
            ASSERT_TRUE(field);
            EXPECT_EQ(field->isSecureTextEntry(), c.secure[i]);
            EXPECT_EQ(field->placeholder(), c.placeholders[i]);
            EXPECT_EQ(field->superview().get(), a.get());
        }
        EXPECT_EQ(a->textFieldAtIndex(long(c.secure.size())), nullptr);
        EXPECT_EQ(a->textFieldAtIndex(-1), nullptr);
    }
}

TEST_F(AlertViewTest, FirstOtherButtonFollowsTheDelegateAsTheFieldChanges) {
    recorder->enableFirstOther = true;
    auto a = alert("A");
    // Set before showing, so the field exists when the alert first settles whether OK is enabled.
    a->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    a->show(false);
    auto ok = a->buttonAtIndex(a->firstOtherButtonIndex());
    EXPECT_FALSE(ok->isEnabled()) << "empty field: OK is off";
    EXPECT_TRUE(a->textFieldAtIndex(0)->isFirstResponder()) << "the field takes the keyboard";
    EXPECT_FALSE(a->tapButtonAtIndex(1));
    // The button is re-evaluated as part of the text change; the loop needn't run before OK can be
    // tapped.
    a->textFieldAtIndex(0)->insertText("Lily");
    EXPECT_TRUE(ok->isEnabled());
    recorder->log.clear();
    EXPECT_TRUE(a->tapButtonAtIndex(1));
    EXPECT_EQ(recorder->log.front(), "A clicked:1");
    // Checked while the dismissal animation is still pending, so editing ends when dismissal
    // starts.
    EXPECT_FALSE(a->textFieldAtIndex(0)->isFirstResponder()) << "dismissal ends editing";
}

TEST_F(AlertViewTest, LayoutPutsTwoButtonsSideBySideAndStacksMoreWithCancelLast) {
    auto two = alert("Two");
    two->show(false);
    auto cancel = two->buttonAtIndex(0)->frame();
    auto ok = two->buttonAtIndex(1)->frame();
    EXPECT_EQ(cancel.y(), ok.y());
    EXPECT_LT(cancel.x(), ok.x());
    // The two buttons fill the alert's width exactly, with no gap or side margin.
    EXPECT_DOUBLE_EQ(cancel.width() + ok.width(), AlertView::kWidth);
    // Centred in the window.
    gfx::Rect win = two->hostWindow()->bounds();
    EXPECT_NEAR(two->frame().midX(), win.midX(), 1);
    EXPECT_NEAR(two->frame().midY(), win.midY(), 1);
    // Needed before the next alert: while this one is up, "Three" would only be queued and not
    // presented.
    two->dismissWithClickedButtonIndex_animated(0, false);

    auto three = alert("Three", {"A", "B"});
    three->show(false);
    // Index order and screen order differ here: Cancel is index 0 but sits lowest, below A (1) and
    // B (2).
    auto y = [&](long i) { return three->buttonAtIndex(i)->frame().y(); };
    EXPECT_LT(y(1), y(2));
    EXPECT_LT(y(2), y(0)) << "cancel at the bottom";
    EXPECT_DOUBLE_EQ(three->buttonAtIndex(0)->frame().maxY(), three->bounds().height());
}

// Unlike alerts, sheets put cancel at the end: "Delete", "Camera", "Album", "Cancel" gives
// destructive 0, first other 1, cancel 3. Without a destructive button the others start at 0; a
// missing role reads -1.
TEST_F(AlertViewTest, ActionSheetIndicesPutDestructiveFirstAndCancelLast) {
    struct Case {
        std::optional<std::string> cancel, destructive;
        std::vector<std::string> others;
        std::vector<std::string> titles;
        long cancelIndex, destructiveIndex, firstOther;
    };
    const Case cases[] = {
        {"Cancel", "Delete", {"Camera", "Album"}, {"Delete", "Camera", "Album", "Cancel"}, 3, 0, 1},
        {"Cancel", std::nullopt, {"Camera", "Album"}, {"Camera", "Album", "Cancel"}, 2, -1, 0},
        {std::nullopt, "Delete", {}, {"Delete"}, -1, 0, -1},
        {"Cancel", "Delete", {}, {"Delete", "Cancel"}, 1, 0, -1},
        {std::nullopt, std::nullopt, {"One"}, {"One"}, -1, -1, 0},
    };
    for (const auto& c : cases) {
        auto s = ActionSheet::create("S", {}, c.cancel, c.destructive, c.others);
        ASSERT_EQ(s->numberOfButtons(), long(c.titles.size()));
        for (std::size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(s->buttonTitleAtIndex(long(i)), c.titles[i]);
        EXPECT_EQ(s->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(s->destructiveButtonIndex(), c.destructiveIndex);
        EXPECT_EQ(s->firstOtherButtonIndex(), c.firstOther);
    }
}

TEST_F(AlertViewTest, ActionSheetReportsTapsAndATapOutsideChoosesCancel) {
    auto s = ActionSheet::create("S", recorder, "Cancel", "Delete", {"Camera"});
    auto anchorView = View::create({100, 100, 200, 50});
    window->addSubview(anchorView);
    // The rect is in anchorView's coordinates. The view starts at y 100 and the rect is 50 high,
    // so its lower edge is at 150 and the sheet must begin within 20 points below it.
    s->showFromRect_inView_animated({0, 0, 200, 50}, anchorView, false);
    EXPECT_EQ(ActionSheet::visibleActionSheets(), (std::vector<std::shared_ptr<ActionSheet>>{s}));
    // Placed just under the rect it points at.
    EXPECT_GE(s->frame().y(), 150);
    EXPECT_LT(s->frame().y(), 170);

    // Buttons are Delete 0, Camera 1, Cancel 2, so a tap outside reports 2. The log needs no
    // clearing first, since the recorder notes nothing when a sheet is presented.
    s->tapOutside();
    run(1);
    EXPECT_EQ(recorder->log, (Log{"S clicked:2", "S willDismiss:2", "S didDismiss:2"}));
    EXPECT_TRUE(ActionSheet::visibleActionSheets().empty());

    // From a view: at the bottom of the screen; a sheet does not wait behind an alert.
    auto a = alert("A");
    a->show(false);
    recorder->log.clear();
    // The same sheet can be shown again after its dismissal, and it appears at once although alert
    // A is up.
    s->showInView(window);
    EXPECT_TRUE(s->isVisible());
    EXPECT_NEAR(s->frame().maxY(), window->bounds().maxY() - 8, 1);
    s->tapButtonAtIndex(0);
    run(1);
    EXPECT_EQ(recorder->log, (Log{"S clicked:0", "S willDismiss:0", "S didDismiss:0"}));
    // Closing the sheet leaves the alert alone; the two are dismissed independently.
    EXPECT_TRUE(a->isVisible());
}

}  // namespace
