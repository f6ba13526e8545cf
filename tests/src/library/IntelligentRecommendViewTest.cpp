// The recommendation face of the course choice against the local learning service: the class
// drop-down, each class's sample courses with their cache and entity tag, answers that must not
// replace the last good list, a card tap opening its course, and the course card's faces.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/IntelligentRecommendModel.h"
#include "src/library/IntelligentRecommendView.h"
#include "src/library/StudyCourseView.h"
#include "src/library/TeacherStudyCourseView.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/UIDriver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

using base::Value;
using devserver::RouteOverride;
using Choose = CourseChooseViewController;

// Catalog 101 is the one chosen in SetUp, and 301 is the id of the first class made by
// sampleClasses. Changing either means changing this route and kTagId too.
constexpr const char* kClassRoute = "/course/teacher/catalog/101/group/301";
// The key under which the list's entity tag is stored: catalog id 101, class id 301 and a fixed
// ending, joined without separators.
constexpr const char* kTagId = "101301recommendEtagId";

// Builds count classes with ids rising from 301, so sampleClasses(2) gives 301 and 302. A count of
// 0 gives an empty array, which the drop-down test uses.
Value sampleClasses(int count) {
    Value classes = Value::array();
    for (int i = 0; i < count; ++i)
        classes.append(Value::dictionary(
            {{"id", 301 + i},
             {"name", i == 0 ? std::string("三年级一班") : "班" + std::to_string(i)}}));
    return classes;
}

class RecommendViewTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // The tests compare exact request counts, so whatever the base setup sent or overrode is
        // cleared first.
        server_.clearRequests();
        server_.resetOverrides();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        cache_ = TeacherCourseInfoCacheManager::sharedInstance();
        // saveClassList takes no catalog id, so the current catalog is set and its folder created
        // before the class list is saved.
        cache_->setCurrentCatalogId(101);
        cache_->createSubRootPathByCatalogId(101);
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(sampleClasses(2)));
    }
    void TearDown() override {
        // The view owns a communicator that talks to the test server, so it is released before the
        // base class takes its world down.
        view_.reset();
        NetUIWorld::TearDown();
    }

    std::shared_ptr<IntelligentRecommendView> show() {
        // Takes the earlier view off the window, so one recommendation view is shown at a time.
        // Cache and stored tags live outside the view, which is why calling show() again tests
        // what a new view restores.
        if (view_) view_->removeFromSuperview();
        view_ = IntelligentRecommendView::create(window_->bounds());
        view_->setCatalogId(std::string("101"));
        view_->setTitleLableText("小学英语");
        window_->addSubview(view_);
        return view_;
    }
    std::vector<std::string> shownIds() const {
        std::vector<std::string> ids;
        for (const auto& model : view_->recommendModelArray())
            ids.push_back(model->ID.value_or("?"));
        return ids;
    }
    // Chooses a row of the class drop-down and waits for the request to be answered.
    void chooseClass(std::size_t row) {
        // Counted before the choice, because an idle communicator alone would also describe the
        // moment before the request starts. The wait needs a new request and then an idle
        // communicator.
        const auto before = server_.requests().size();
        const auto& dropDown = view_->classSelectView();
        // Calls the table's selection handler directly, so the row can be chosen whether or not
        // the drop-down is open.
        dropDown->tableView_didSelectRowAtIndexPath(*dropDown->tableView(), {0, row});
        // A failed ASSERT in a helper leaves the helper and not the test, so the caller's own
        // expectations still run after a timeout.
        ASSERT_TRUE(runUntil([&] {
            return server_.requests().size() > before && !view_->serverCommunicator()->isRunning();
        }));
        driver_.runFor(0.5);
    }
    std::optional<std::string> storedTag() {
        return TeacherStorageWrapper::sharedInstance()->getVersionTagByInfoId(std::string(kTagId));
    }
    // A new view of the catalog, left to refresh its class's cached list.
    void reopenAndSettle() {
        // Cleared before the view is made, so the request waited for below can only be one sent
        // after this point.
        server_.clearRequests();
        show();
        ASSERT_TRUE(runUntil([&] {
            return !server_.requestsTo(kClassRoute).empty() &&
                   !view_->serverCommunicator()->isRunning();
        }));
        driver_.runFor(0.5);
    }

    ui::testing::UIDriver driver_;
    std::shared_ptr<TeacherCourseInfoCacheManager> cache_;
    std::shared_ptr<IntelligentRecommendView> view_;
};

TEST_F(RecommendViewTest, WithoutAStoredClassTheDropDownOpensAndNothingIsAsked) {
    show();
    driver_.runFor(1);
    const auto& classes = view_->classArray().items();
    // The two saved classes plus the system's own entry, which the view appends last with the id
    // -100.
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[2].get("name").stringValue(), "系统推荐");
    EXPECT_EQ(classes[2].get("id").longLongValue(), -100);
    // No earlier choice is stored, so the view opens the drop-down for the teacher to pick from
    // instead of requesting a list for some default class.
    EXPECT_TRUE(view_->classSelectView()->isOpen());
    EXPECT_EQ(view_->classSelectView()->buttonDefaultTitle(), "请选择班级");
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(view_->countLabel()->text(), "0");

    // The drop-down grows by a row for every class beyond three, up to 180 points.
    const struct {
        int archived;
        double height;
    } cases[] = {{0, 99.801}, {2, 99.801}, {5, 163.776}, {6, 180}, {12, 180}};
    // The view's extra entry counts as a row. Five saved classes make six rows, three beyond the
    // first three: 99.801 + 3 * 21.325 = 163.776. Six saved classes would reach 185.101 and are
    // held at 180.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archived);
        TeacherCourseInfoPersistenceManager::saveClassList(sampleClasses(c.archived));
        show();
        EXPECT_NEAR(view_->classSelectView()->customFrame().height(), c.height, 1e-6);
    }
}

TEST_F(RecommendViewTest, AClassShowsItsCoursesAndTheNextViewStartsOnThemWithTheirTag) {
    show();
    chooseClass(0);
    const auto first = server_.requestsTo(kClassRoute);
    ASSERT_EQ(first.size(), 1u);
    // Nothing is cached for this class yet, so the first request must be unconditional; a 304
    // would leave the view with no list to show.
    EXPECT_FALSE(first[0].hasHeader("If-None-Match"));
    // The order counts: c9 stands before c8, so the view must keep the order of the list and not
    // sort by id.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"c6", "c7", "c9", "c8"}));
    EXPECT_EQ(view_->countLabel()->text(), "4");
    EXPECT_EQ(view_->courseFlowView()->numberOfItems(), 4u);
    EXPECT_FALSE(view_->classSelectView()->isOpen());
    const auto tag = storedTag();
    ASSERT_TRUE(tag);

    // The next view restores the class, shows the cached list before any answer and asks with
    // the stored tag; the unchanged list answers 304 and stays.
    server_.clearRequests();
    show();
    EXPECT_EQ(view_->selectedClassName(), std::string("三年级一班"));
    // Read straight after show(), before the test waits for the server, so these four courses come
    // from the cache.
    EXPECT_EQ(shownIds().size(), 4u);
    ASSERT_TRUE(runUntil([&] { return !view_->serverCommunicator()->isRunning(); }));
    const auto again = server_.requestsTo(kClassRoute);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].header("If-None-Match"), *tag);
    // A 304 brings no body, so the courses still on show are the cached ones and the stored tag
    // must stay the one that belongs to them.
    EXPECT_EQ(shownIds().size(), 4u);
    EXPECT_EQ(storedTag(), tag);
}

TEST_F(RecommendViewTest, ThePseudoClassAsksForTheCatalogWithoutAGroup) {
    show();
    // Row 2 follows the two saved classes and is the entry with id -100. That id must not reach
    // the route; the group part is left out instead.
    chooseClass(2);
    EXPECT_EQ(server_.requestsTo("/course/teacher/catalog/101").size(), 1u);
    EXPECT_TRUE(server_.requestsTo(kClassRoute).empty());
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"c1", "c2", "c8"}));
    // The choice is remembered under -100 like that of a real class, so this entry can be
    // recognised as the last choice later.
    EXPECT_EQ(cache_->getCachedRecommendClassLastChoiceInfo().get("id").longLongValue(), -100);
}

TEST_F(RecommendViewTest, AnAnswerThatCannotBeReadKeepsTheLastGoodListAndItsTag) {
    show();
    chooseClass(0);
    const auto goodTag = storedTag();
    ASSERT_TRUE(goodTag);

    // Every faulty answer comes with a different tag. A view that stored the tag before it had
    // checked the body would therefore be caught by the storedTag comparison.
    auto withNewTag = [](RouteOverride o) {
        o.headers.emplace_back("ETag", "\"changed\"");
        return o;
    };
    const struct {
        const char* name;
        RouteOverride answer;
    } kept[] = {
        {"not json", withNewTag(RouteOverride::brokenBody(devserver::BodyFault::NotJson))},
        {"cut json", withNewTag(RouteOverride::brokenBody(devserver::BodyFault::Truncated))},
        {"courses not a list", withNewTag(RouteOverride::answeringJson(R"({"courses": 5})"))},
        {"server error", withNewTag(RouteOverride::answering(500))},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(c.name);
        server_.setOverride(kClassRoute, c.answer);
        // Each pass opens a new view on the cache the previous pass left behind, so damage done by
        // one bad answer would also show in the next.
        reopenAndSettle();
        EXPECT_EQ(shownIds().size(), 4u);
        EXPECT_EQ(cache_->getCachedRecommendCourseListInfoByClassId(301).count(), 4u);
        // List and tag have to change together. With the new tag kept beside the old list, the
        // next request could be answered 304 and the outdated list would stay.
        EXPECT_EQ(storedTag(), goodTag);
    }

    // An answer without courses empties the list, shown and cached.
    server_.setOverride(kClassRoute, withNewTag(RouteOverride::answeringJson("{}")));
    // An object without "courses" counts as a readable answer, unlike "courses": 5 above. The
    // empty list is therefore accepted, and its tag is stored along with it.
    reopenAndSettle();
    EXPECT_TRUE(shownIds().empty());
    EXPECT_EQ(view_->countLabel()->text(), "0");
    EXPECT_EQ(cache_->getCachedRecommendCourseListInfoByClassId(301).count(), 0u);
    // The quotation marks are part of an HTTP entity tag and are kept, so the stored text can be
    // sent back unchanged in If-None-Match.
    EXPECT_EQ(storedTag(), std::string("\"changed\""));
}

TEST_F(RecommendViewTest, TappingACardOpensItThroughTheLessonChoice) {
    show();
    chooseClass(0);
    std::vector<Value> choices;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kCategoryIsSelected,
        [&](const base::Notification& n) { choices.push_back(n.userInfo); });

    // The second card, brought to the middle and tapped there.
    view_->courseFlowView()->scrollToItemAtIndex_duration(1, 0);
    // With a duration of 0 the ring jumps at once; the layout pass then puts the cards in their
    // new places before the tap is aimed.
    driver_.layout();
    ASSERT_TRUE(driver_.tapAt(ui::testing::UIDriver::windowCenterOf(*view_->courseFlowView())));
    ASSERT_EQ(choices.size(), 1u);
    const Value& choice = choices[0];
    // The course is cached under its class, here "recommend/" followed by 301. The same path has
    // to reach TeacherGlobal, which is checked below.
    EXPECT_EQ(choice.get(Choose::kSubPathKey).stringValue(), "recommend/301");
    // Index 1 of the list c6, c7, c9, c8.
    EXPECT_EQ(choice.get(Choose::kIdKey).stringValue(), "c7");
    EXPECT_TRUE(choice.get(Choose::kNeedUpdateKey).boolValue());
    EXPECT_EQ(choice.get(Choose::kLastModifiedKey).doubleValue(), 1700000000.0);
    EXPECT_TRUE(choice.get(Choose::kCanRecommendKey).boolValue());
    auto& teacher = TeacherGlobal::sharedInstance();
    EXPECT_EQ(teacher.subPathOfCacheCourse(), std::string("recommend/301"));
    EXPECT_EQ(teacher.courseSource(), 0);
    EXPECT_EQ(teacher.currentCategoryName(), std::string("Unit 4 Picture Choice"));

    // The next view of the catalog comes back to that card.
    show();
    // Read without waiting for the server: the remembered id c7 is looked up in the cached list
    // and gives index 1, for the view and for its ring alike.
    EXPECT_EQ(view_->selectedCourseId(), std::string("c7"));
    EXPECT_EQ(view_->currentStudyIndex(), 1u);
    EXPECT_EQ(view_->courseFlowView()->currentItemIndex(), 1u);
}

TEST_F(RecommendViewTest, CardsShowTypeAndStarsOnlyWhenTheRecordHasThem) {
    auto card = TeacherStudyCourseView::create({0, 0, 468, 300});
    card->createBaseUI();
    // The width of the whole star row serves as the measure, so the cases can be written as shares
    // of it. The check that follows rules out a zero width, with which every share would match.
    const double full = card->whiteStarView()->bounds().width();
    ASSERT_GT(full, 0);
    using Text = std::optional<std::string>;
    // The share is the difficulty divided by five and held between 0 and 1: "2.5" gives 0.5, "9"
    // gives 1 and "-1" gives 0. Stars are shown when the record has both a type and a difficulty;
    // an empty type counts as none.
    const struct {
        Text type, difficulty;
        bool typeShown, starsShown;
        double share;  // of the five stars
    } cases[] = {
        {"单词", "2.5", true, true, 0.5},
        {"单词", "5", true, true, 1.0},
        {"单词", "9", true, true, 1.0},
        {"单词", "-1", true, true, 0.0},
        {"", "3", false, false, 0.6},
        {std::nullopt, "3", false, false, 0.6},
        {"阅读", std::nullopt, true, false, 0.0},
    };
    // One card goes through all the cases, as a reused card would, so whatever one record hides
    // must come back for the next record that has it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.value_or("(none)") + " / " + c.difficulty.value_or("(none)"));
        card->setViewWithTitle_imageUrlStirng_type_difficulty_needLock_index(
            std::string("Unit 3"), std::nullopt, c.type, c.difficulty, false, 0);
        EXPECT_EQ(!card->typeLabel()->isHidden(), c.typeShown);
        EXPECT_EQ(!card->whiteStarView()->isHidden(), c.starsShown);
        // The clip is sized even while the stars are hidden: difficulty "3" without a type still
        // gives 3 / 5 = 0.6 of the width.
        EXPECT_NEAR(card->yellowStarClipView()->frame().width(), c.share * full, 1e-6);
        // Without a type line the title sits in the middle of the bar.
        const double middle = card->courseInfoView()->bounds().height() / 2;
        // Checks both directions: the title is centred without a type and must be off centre with
        // one, to make room for the second line.
        EXPECT_EQ(std::abs(card->titleLabel()->frame().midY() - middle) < 1e-6, !c.typeShown);
        if (c.typeShown) {
            EXPECT_EQ(card->typeLabel()->text(), "类型 " + *c.type);
            // The type line sits 10 points below the title, inside the bar.
            EXPECT_NEAR(card->typeLabel()->frame().minY() - card->titleLabel()->frame().maxY(), 10,
                        1e-6);
            EXPECT_LE(card->typeLabel()->frame().maxY(), card->courseInfoView()->bounds().height());
        }
    }
    // Every call in the loop passed needLock as false; the next call turns it on for the same
    // card.
    EXPECT_TRUE(card->lockView()->isHidden());
    card->setViewWithTitle_imageUrlStirng_type_difficulty_needLock_index(
        std::string("Unit 3"), std::nullopt, std::string("单词"), std::string("1"), true, 0);
    EXPECT_FALSE(card->lockView()->isHidden());

    // The history face: the names, their count, and a tap on a name naming the card.
    std::vector<Value> taps;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        StudyCourseView::kMsgRecommendCourseTapped,
        [&](const base::Notification& n) { taps.push_back(n.object); });
    card->setViewWithCourses_index_date({"Unit 1", "Unit 2 is a longer name", "Unit 3"}, 9,
                                        "5月12日");
    // The two faces exclude each other, so filling the card with history has to hide the course
    // bar that the earlier calls showed.
    EXPECT_TRUE(card->courseInfoView()->isHidden());
    EXPECT_FALSE(card->historyTableView()->isHidden());
    EXPECT_EQ(card->countLabel()->text(), "3课");
    ASSERT_EQ(card->heights().size(), 3u);
    card->tableView_didSelectRowAtIndexPath(*card->historyTableView(), {0, 1});
    ASSERT_EQ(taps.size(), 1u);
    // The notification carries 9, the index given to the card, and not 1, the row that was tapped.
    EXPECT_EQ(taps[0].longLongValue(), 9);
}

}  // namespace
