// The compare container: which groups a record shows and in what order, where the group switch
// stands, and how a switch brings the next group's page in (shared pictures fly, otherwise the
// old page shrinks and the new one grows), with the page-engine hooks passed to the inner page.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "WordExplanationViewTestSupport.h"
#include "base/Json.h"
#include "gfx/Layer.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/templates/teacher/CompareContainerView.h"
#include "src/templates/teacher/CourseContentTemplate.h"
#include "src/templates/teacher/GrammarTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/templates/teacher/WordExplanationView.h"
#include "ui/ImageView.h"
#include "ui/SegmentedControl.h"

namespace compare_container_view_test {

using base::Value;
using pageviewstest::Recorder;
using Strings = std::vector<std::string>;

Value parseJson(const std::string& json) {
    auto result = base::Json::parse(json);
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

// Where each group's page puts its one picture and whether it shows a page-information button.
struct GroupLook {
    std::string pictureId;
    gfx::Rect pictureFrame;
    bool hasInfoButton = false;
};
std::map<std::string, GroupLook>& looks() {
    static std::map<std::string, GroupLook> table;
    return table;
}

// A stand-in inner page: one picture per group, placed by the table above. Its side of the
// shared-picture transition: getTransitionInfo answers the target frames of the pictures both
// pages show; transition() moves its picture there, noting whether it ran inside an animation.
class StandInPage : public CourseContentTemplate {
  public:
    using CourseContentTemplate::CourseContentTemplate;
    // Looks the entry up at each call instead of keeping a copy, so a test can change the table
    // and the page already on screen answers differently.
    const GroupLook& look() const { return looks()[info_.get("CompareGroupKey").stringValue()]; }
    std::optional<std::vector<std::string>> getImageIdArray() override {
        return std::vector<std::string>{look().pictureId};
    }
    // An id this page does not show is left out of the answer. Asked for p1, a page B with p1 at
    // 600, 300 answers with p1 and the four numbers 600, 300, 200, 150; with no shared picture the
    // answer is an empty dictionary.
    std::optional<Value> getTransitionInfo(const std::vector<std::string>& ids) override {
        Value table = Value::dictionary();
        for (const auto& id : ids) {
            if (id == look().pictureId) {
                const gfx::Rect f = look().pictureFrame;
                table.set(id, Value::array({f.x(), f.y(), f.width(), f.height()}));
            }
        }
        return table;
    }
    void prepareTransition(const Value&) override { prepared = true; }
    void transition(const Value& t) override {
        // Noted before the frame changes and whether or not there is a target, so it tells how the
        // call was made, not what it moved.
        transitionAnimated = ui::View::isInAnimationBlock();
        const Value f = t.get(look().pictureId);
        // A picture without an entry in the table stays where it is.
        if (f.isArray()) {
            picture->setFrame({f.at(0).doubleValue(), f.at(1).doubleValue(), f.at(2).doubleValue(),
                               f.at(3).doubleValue()});
        }
    }
    std::optional<std::string> getPageId() override {
        return "page-" + info_.get("CompareGroupKey").stringValue();
    }
    bool hasAdditionalInfo() override { return look().hasInfoButton; }

    std::shared_ptr<ui::ImageView> picture;
    bool prepared = false;
    bool transitionAnimated = false;

  protected:
    void createCustomView() override {
        picture = ui::ImageView::create(look().pictureFrame);
        picture->setBackgroundColor(gfx::Color::fromRGB255(90, 160, 220));
        addSubview(picture);
    }
};

class StandInContainer : public CompareContainerView {
  public:
    using CompareContainerView::CompareContainerView;

  protected:
    std::shared_ptr<CourseContentTemplate> makeInnerPage(std::int64_t, const gfx::Rect& frame,
                                                         const Value& record) override {
        return ui::View::make<StandInPage>(frame, record);
    }
};

// A card that reports itself enlarged or not.
class SizedCard : public WordExplanationView {
  public:
    explicit SizedCard(int mode) : WordExplanationView({0, 0, 10, 10}, nullptr) {
        sizeMode_ = mode;
    }

  protected:
    // Left empty so that the card can be made without a word record; the tests need just its size
    // mode.
    void setUp() override {}
};

using wordcardtest::tapSegment;

// The dictionary names B before A while the key list says A, B, so the order shown can be told
// apart from the order in the record.
const char* kTwoGroups =
    R"({"type":0,"subtype":100,"checksum":"c1","contrastInfo":{"B":{"list":[]},"A":{"list":[]}},
        "contrastInfoKey":["A","B"]})";

class CompareContainerViewTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        // The table is static and would otherwise carry the looks of one test into the next.
        looks().clear();
    }
    std::shared_ptr<StandInContainer> showStandIn(const Value& record) {
        // The frame matches the 1024 by 768 space that the expected positions below are worked out
        // from.
        auto container = ui::View::make<StandInContainer>(gfx::Rect{0, 0, 1024, 768}, record);
        window_->addSubview(container);
        driver_.runFor(0.3);
        return container;
    }
    std::shared_ptr<StandInPage> page(const std::shared_ptr<CompareContainerView>& c) {
        return std::dynamic_pointer_cast<StandInPage>(c->currentView());
    }
};

TEST_F(CompareContainerViewTest, GroupsShowInTheOrderOfTheKeyListAndStrayKeysHideNoGroup) {
    struct Case {
        const char* name;
        const char* record;
        Strings keys;
    };
    const Case cases[] = {
        {"dictionary order is not display order", kTwoGroups, {"A", "B"}},
        // A key naming no group used to take a slot and push the last group out of the page.
        {"a stray key before the groups",
         R"({"contrastInfo":{"A":{},"B":{}},"contrastInfoKey":["X","A","B"]})",
         {"A", "B"}},
        {"a group the key list does not name stays hidden",
         R"({"contrastInfo":{"A":{},"B":{},"C":{}},"contrastInfoKey":["C","A"]})",
         {"C", "A"}},
        {"a key listed twice counts where it first stands",
         R"({"contrastInfo":{"A":{},"B":{}},"contrastInfoKey":["B","A","B",7]})",
         {"B", "A"}},
        {"an own list wins over compare groups",
         R"({"list":[{"word":"cat"}],"contrastInfo":{"A":{}},"contrastInfoKey":["A"]})",
         {"list"}},
        {"no key list shows no group", R"({"contrastInfo":{"A":{}}})", {}},
        {"neither list nor groups", R"({"subtype":100})", {}},
    };
    // The key selection is a static function of the record, so these cases need no view; the
    // containers further down check that the switch follows the same rule.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareContainerView::groupKeysForRecord(parseJson(c.record)), c.keys);
    }

    // Set up before the container so that it catches the post made while the first page is built.
    // A single post is expected: the page of the second group is not built until it is chosen.
    Recorder created("DidAContentTemplateCreated");
    auto stray = showStandIn(parseJson(
        R"({"subtype":100,"contrastInfo":{"B":{},"A":{}},"contrastInfoKey":["X","A","B"]})"));
    ASSERT_TRUE(stray->optSegmentedControl());
    EXPECT_EQ(stray->optSegmentedControl()->numberOfSegments(), 2u);
    EXPECT_EQ(stray->optSegmentedControl()->titleForSegmentAtIndex(0), "A");
    EXPECT_EQ(stray->optSegmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(stray->info().get("CompareGroupKey").stringValue(), "A");
    EXPECT_EQ(stray->currentView()->info().get("CompareGroupKey").stringValue(), "A");
    EXPECT_EQ(created.posts.size(), 1u);

    // The record has both its own list and two groups. The list wins, leaves one entry to show,
    // and so no switch is made.
    auto single = showStandIn(parseJson(R"({"list":[],"contrastInfo":{"A":{},"B":{}},
                                             "contrastInfoKey":["A","B"]})"));
    EXPECT_FALSE(single->optSegmentedControl()) << "one group needs no switch";
    EXPECT_EQ(single->info().get("CompareGroupKey").stringValue(), "list");
}

TEST_F(CompareContainerViewTest, TheSwitchStandsBesideThePageInformationButtonAndHidesForABigCard) {
    looks()["A"] = {"p1", {100, 100, 200, 150}, false};
    looks()["B"] = {"p2", {500, 100, 200, 150}, true};
    auto container = showStandIn(parseJson(kTwoGroups));
    auto control = container->optSegmentedControl();
    ASSERT_TRUE(control);
    // The switch is 160 by 30 and keeps 20 from the right and the bottom, which puts its corner at
    // 844, 718.
    EXPECT_EQ(control->frame(), (gfx::Rect{1024 - 20 - 160, 768 - 20 - 30, 160, 30}))
        << "20 from the right without a page-information button";

    // The page tells the container its button came: the switch moves left of it.
    looks()["A"].hasInfoButton = true;
    // Changing the table alone tells the container nothing; this call is what makes it ask the
    // page again and move the switch. The distance from the right grows from 20 to 80, so x goes
    // from 844 to 784.
    container->didAdditionalInfoButtonShowed();
    driver_.runFor(0.3);
    EXPECT_EQ(control->frame(), (gfx::Rect{1024 - 80 - 160, 768 - 20 - 30, 160, 30}));
    looks()["A"].hasInfoButton = false;
    container->didAdditionalInfoButtonRemoved();
    driver_.runFor(0.3);
    EXPECT_EQ(control->frame().x(), 1024 - 20 - 160);

    // An enlarged card pushes the switch just below the bottom edge; a normal one brings it back.
    auto post = [](int mode) {
        // The notification carries the card itself, and the container learns the size from the
        // card's mode: 1 for enlarged, 0 for normal.
        auto card = std::make_shared<SizedCard>(mode);
        base::NotificationCenter::defaultCenter().post(
            "WordExplanationImageIsDoubleTapped", {},
            Value::dictionary({{"WordExplanationObjectKey",
                                Value(std::static_pointer_cast<base::Object>(card))}}));
    };
    post(1);
    driver_.runFor(0.3);
    // A top edge at 768 equals the container's height, so the whole switch lies outside it while
    // its x stays the same.
    EXPECT_EQ(control->frame().y(), 768);
    EXPECT_EQ(control->frame().x(), 1024 - 20 - 160);
    post(0);
    driver_.runFor(0.3);
    EXPECT_EQ(control->frame().y(), 768 - 20 - 30);

    // A page of its own list: the events go to the inner page, the container has no switch.
    auto own = showStandIn(parseJson(R"({"subtype":103,"list":[]})"));
    EXPECT_FALSE(own->optSegmentedControl());
}

TEST_F(CompareContainerViewTest, TappingTheGroupShownDoesNothing) {
    looks()["A"] = {"p1", {100, 100, 200, 150}, false};
    // Both groups share a picture, so a switch started by mistake would have something to animate
    // and would post a new page.
    looks()["B"] = {"p1", {600, 300, 200, 150}, false};
    auto container = showStandIn(parseJson(kTwoGroups));
    auto before = container->currentView();
    // Created after the container is shown, so that the post of the first page is not counted.
    Recorder created("DidAContentTemplateCreated");
    ASSERT_TRUE(tapSegment(driver_, container->optSegmentedControl(), 0));
    driver_.runFor(1);
    EXPECT_TRUE(created.posts.empty());
    EXPECT_EQ(container->currentView(), before);
    EXPECT_EQ(container->info().get("CompareGroupKey").stringValue(), "A");
    EXPECT_TRUE(container->isUserInteractionEnabled());
}

TEST_F(CompareContainerViewTest, AScaledDownContainerStillBuildsFullSizePages) {
    // The course screen's console shows the page scaled down; a page built during a switch must
    // still be as large as the container's own space, or its title and buttons crowd inwards.
    looks()["A"] = {"p1", {100, 100, 200, 150}, false};
    looks()["B"] = {"p2", {600, 300, 200, 150}, false};
    auto container = showStandIn(parseJson(kTwoGroups));
    // With this transform the frame shrinks to about 717 by 538 while the bounds stay 1024 by 768.
    // A new page sized by the frame would come out too small.
    container->setTransform(gfx::AffineTransform::makeScale(0.7, 0.7));
    auto control = container->optSegmentedControl();
    ASSERT_TRUE(control);
    // Selects the segment and calls the handler directly, so the test does not depend on where a
    // tap lands on the scaled switch.
    control->setSelectedSegmentIndex(1);
    container->chooseCatalog(*control);
    driver_.runFor(1);
    ASSERT_TRUE(container->currentView());
    EXPECT_EQ(container->currentView()->bounds().size, container->bounds().size);
    EXPECT_EQ(container->currentView()->center(),
              (gfx::Point{container->bounds().width() / 2, container->bounds().height() / 2}));
}

TEST_F(CompareContainerViewTest, ASharedPictureFliesToItsPlaceOnTheNextGroupsPage) {
    looks()["A"] = {"p1", {100, 100, 200, 150}, false};
    looks()["B"] = {"p1", {600, 300, 200, 150}, false};
    auto container = showStandIn(parseJson(kTwoGroups));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("compare-container-before.png")));
    auto old = page(container);
    Recorder created("DidAContentTemplateCreated");

    ASSERT_TRUE(tapSegment(driver_, container->optSegmentedControl(), 1));
    // No time has passed since the tap: the next page is made at once, and the animation works
    // with both pages in place.
    ASSERT_EQ(created.posts.size(), 1u);
    auto next = std::dynamic_pointer_cast<StandInPage>(container->nextView());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->info().get("CompareGroupKey").stringValue(), "B");
    EXPECT_EQ(container->lastViewIndex(), 1);
    EXPECT_TRUE(old->prepared);
    EXPECT_TRUE(old->transitionAnimated) << "the picture moves inside the 0.5 s animation";
    // A view's frame holds the end value as soon as the animation is set up, so the target can be
    // checked before the picture has visibly arrived.
    EXPECT_EQ(old->picture->frame(), looks()["B"].pictureFrame) << "flown to B's place";
    EXPECT_FALSE(container->isUserInteractionEnabled()) << "no second switch while this runs";
    EXPECT_FALSE(old->isUserInteractionEnabled());
    // The new page is already in place but stays invisible until the picture has flown.
    EXPECT_EQ(next->alpha(), 0);

    // 0.45 s is just short of the 0.5 s flight, so the old page must still be current. Another 0.3
    // s brings the total to 0.75 s, past the flight and the hand-over.
    driver_.runFor(0.45);
    EXPECT_EQ(container->currentView(), old) << "still flying";
    driver_.runFor(0.3);
    EXPECT_EQ(container->currentView(), next);
    EXPECT_EQ(container->nextView(), nullptr);
    EXPECT_EQ(next->alpha(), 1);
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_TRUE(container->isUserInteractionEnabled());
    // The last subview is drawn on top. A page added later would cover the switch and take its
    // taps if it were not brought forward again.
    EXPECT_EQ(container->subviews().back(), container->optSegmentedControl())
        << "the switch stays above the new page";
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("compare-container-after.png")));
}

TEST_F(CompareContainerViewTest, WithoutASharedPictureTheOldPageShrinksAndTheNewOneGrows) {
    looks()["A"] = {"p1", {100, 100, 200, 150}, false};
    looks()["B"] = {"p2", {600, 300, 200, 150}, false};
    auto container = showStandIn(parseJson(kTwoGroups));
    auto old = page(container);
    ASSERT_TRUE(tapSegment(driver_, container->optSegmentedControl(), 1));
    auto next = container->nextView();
    ASSERT_TRUE(next);
    // The preparation belongs to the shared-picture way; with p1 against p2 there is nothing to
    // fly, and it is skipped.
    EXPECT_FALSE(old->prepared);
    EXPECT_NEAR(old->transform().a, 0.01, 1e-9) << "shrinks to 1 %";
    EXPECT_EQ(next->alpha(), 0);
    EXPECT_NEAR(next->transform().a, 0.01, 1e-9);
    // Shortly after the half second the old page is out and the new one has begun to grow. Its
    // transform already reads as full size because it holds the end value of the running
    // animation.
    driver_.runFor(0.52);
    EXPECT_EQ(old->superview(), nullptr) << "the old page leaves once shrunk";
    EXPECT_NEAR(next->transform().a, 1.0, 1e-9) << "the new page grows back to full size";
    EXPECT_EQ(next->alpha(), 1);
    // The container takes input again and names the new page as current when the growing is over,
    // a little later than the old page's removal.
    driver_.runFor(0.2);
    EXPECT_EQ(container->currentView(), next);
    EXPECT_TRUE(container->isUserInteractionEnabled());
}

TEST_F(CompareContainerViewTest, HooksGoToTheInnerPageAndThePageChoosesItsClassBySubtype) {
    looks()["A"] = {"p1", {100, 100, 200, 150}, false};
    looks()["B"] = {"p1", {600, 300, 200, 150}, false};
    auto container = showStandIn(parseJson(kTwoGroups));
    // Calls go through the interface that the page engine uses, so they show what the container
    // passes on and what it answers itself.
    TeacherPageHooks& hooks = *container;
    EXPECT_EQ(hooks.getImageIdArray(), Strings{"p1"});
    EXPECT_EQ(hooks.getPageId(), "page-A");
    EXPECT_EQ(hooks.canPageTransition(), std::nullopt) << "the container does not answer";
    EXPECT_FALSE(hooks.respondsToAddMedia());
    // Set to the opposite first, so that the true below can only come from the hook.
    TeacherGlobal::sharedInstance().setCanAddRemark(false);
    hooks.whenPageTransitionFinished();
    EXPECT_TRUE(TeacherGlobal::sharedInstance().canAddRemark());
    // Leaving by a shared-picture turn takes the switch away first.
    hooks.transition(Value::dictionary());
    EXPECT_EQ(container->optSegmentedControl()->superview(), nullptr);

    struct Case {
        int subtype;
        const char* className;
    };
    // Both groups stay the same and the subtype alone changes, so the class found is chosen by the
    // subtype. 101 stands for a subtype that gets no inner page.
    const Case cases[] = {{100, "CourseContentTemplate"},
                          {103, "GrammarTemplate"},
                          {104, "GrammarTemplate"},
                          {101, nullptr}};
    // The makers have to be registered before one can be looked up by name.
    TeacherTemplateRegistry::registerTemplates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        Value record = parseJson(kTwoGroups);
        record.set("subtype", c.subtype);
        auto maker = TeacherTemplateRegistry::makerFor("CompareContainerView");
        ASSERT_TRUE(maker);
        auto real =
            std::dynamic_pointer_cast<CompareContainerView>(maker({0, 0, 1024, 768}, record, 0));
        ASSERT_TRUE(real);
        if (!c.className) {
            // Without an inner page the container has no one to pass the hooks to, so it has to
            // cope with that itself: no page id, and remarks are switched off when the transition
            // ends.
            EXPECT_EQ(real->currentView(), nullptr);
            EXPECT_EQ(real->getPageId(), std::nullopt);
            // Starts from true for the same reason as above: the false has to come from the call.
            TeacherGlobal::sharedInstance().setCanAddRemark(true);
            real->whenPageTransitionFinished();
            EXPECT_FALSE(TeacherGlobal::sharedInstance().canAddRemark());
            continue;
        }
        ASSERT_TRUE(real->currentView());
        EXPECT_EQ(real->currentView()->className(), c.className);
        // The inner page sits directly in the container.
        EXPECT_EQ(real->currentView()->superview(), real);
    }
    EXPECT_TRUE(TeacherPageCreator::isTemplateRegistered("WordComplexView"));
}

// Real word-card pages: group A shows pictures 1 and 3, group B pictures 1 and 2.
class RealGroupsTest : public wordcardtest::World {
  protected:
    static constexpr const char* kThirdPictureId = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa3";
    void SetUp() override {
        wordcardtest::World::SetUp();
        storePicture(kThirdPictureId, "a cute doggy");
    }
    static std::string card(const char* word, const char* picture) {
        return std::string(R"({"word":")") + word + R"(","english":"I saw the )" + word +
               R"(.","chinese":"我看见了。","image":")" + picture + "\"}";
    }
    Value record() const {
        const std::string a =
            card("cat", wordcardtest::kPictureId) + "," + card("cap", kThirdPictureId);
        // The card for "cat" has the same picture in both groups and comes first in each, so index
        // 0 is the shared card and index 1 the one that differs.
        const std::string b = card("cat", wordcardtest::kPictureId) + "," +
                              card("cot", wordcardtest::kOtherPictureId);
        return parseJson(R"({"type":0,"subtype":100,"checksum":"c2","contrastInfo":{
            "A":{"title":"cat or cap","list":[)" +
                         a + R"(]},
            "B":{"title":"cat or cot","list":[)" +
                         b + R"(]}},
            "contrastInfoKey":["A","B"]})");
    }
};

TEST_F(RealGroupsTest, TheSharedPictureFliesAndTheOtherCardFliesIn) {
    auto container = CompareContainerView::create({0, 0, 1024, 768}, record());
    auto board = ui::View::create({0, 0, 1024, 768});
    board->setBackgroundColor(gfx::Color::fromRGB255(38, 70, 58));
    board->addSubview(container);
    window_->addSubview(board);
    driver_.runFor(1);
    auto old = container->currentView();
    ASSERT_TRUE(old);
    ASSERT_EQ(old->wordExplanationViewArray().size(), 2u);
    // Taken before the switch, because the switch moves this picture out of its card and the test
    // then follows the same view.
    auto sharedPicture = old->wordExplanationViewArray()[0]->explanationImageView();
    ASSERT_TRUE(sharedPicture);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("compare-real-before.png")));

    ASSERT_TRUE(tapSegment(driver_, container->optSegmentedControl(), 1));
    auto next = container->nextView();
    ASSERT_TRUE(next);
    const auto& nextCards = next->wordExplanationViewArray();
    ASSERT_EQ(nextCards.size(), 2u);
    EXPECT_EQ(sharedPicture->superview(), old) << "lifted off its card onto the page";
    EXPECT_EQ(nextCards[0]->alpha(), 1) << "the shared card is there when the page fades in";
    EXPECT_EQ(nextCards[1]->alpha(), 0) << "the other card waits to fly in";
    // The card's centre is already its final place, although the card is still hidden.
    const gfx::Point home = nextCards[1]->center();

    // The card comes in from an edge of the page to its home.
    auto shown = [&] { return nextCards[1]->layer()->presentationLayer()->position(); };
    driver_.runFor(0.3);
    EXPECT_EQ(next->alpha(), 1);
    EXPECT_EQ(nextCards[1]->alpha(), 1);
    const gfx::Point early = shown();
    // The same x with a different y means that the card comes in vertically, from the top or the
    // bottom edge.
    EXPECT_EQ(early.x, home.x);
    EXPECT_GT(std::abs(early.y - home.y), 100) << "still far from home";
    // 0.9 s after the tap in all, by which time the card has landed and the pages have been
    // exchanged.
    driver_.runFor(0.6);
    EXPECT_EQ(shown(), home);
    EXPECT_EQ(container->currentView(), next);
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_TRUE(container->isUserInteractionEnabled());
    EXPECT_EQ(container->subviews().back(), container->optSegmentedControl());
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("compare-real-after.png")));
}

}  // namespace compare_container_view_test
