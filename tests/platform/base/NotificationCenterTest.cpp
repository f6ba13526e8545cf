/*
 * Exercises how observers are registered, matched, called and dropped at a notification centre.
 * Posting calls the matching observers before it returns, in the order they were added, so most
 * tests let each callback append to a string and compare the whole string. An observer lives as
 * long as its token, its owner's registration or its target object, depending on which form of
 * addObserver was used. The tests share the default centre, so a token also has to be kept in a
 * variable for as long as its observer is wanted.
 */
#include "base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "testing/TestWorld.h"

namespace base {
namespace {

class NotificationCenterTest : public TestWorld {
  protected:
    NotificationCenter& center() { return NotificationCenter::defaultCenter(); }
    // The fixture is built anew for each test, so this starts empty.
    std::string log;
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderByNameOrToAll) {
    auto a = center().addObserver("Unauthorized", [&](const Notification&) { log += "a"; });
    // An empty name matches every notification. This observer was added second, so it is called
    // between a and b.
    auto all = center().addObserver("", [&](const Notification& n) { log += "*" + n.name; });
    auto b = center().addObserver("Unauthorized", [&](const Notification& n) {
        log += "b" + n.userInfo["code"].stringValue();
    });
    center().post("Unauthorized", {}, Value::dictionary({{"code", 401}}));
    EXPECT_EQ(log, "a*Unauthorizedb401");
    log.clear();
    // Only the observer for all names matches here.
    center().post("Other");
    EXPECT_EQ(log, "*Other");
}

TEST_F(NotificationCenterTest, SenderFilterMatchesOnlyTheIdenticalObject) {
    struct Player : Object {};
    const Value player1(std::shared_ptr<Object>(std::make_shared<Player>()));
    const Value player2(std::shared_ptr<Object>(std::make_shared<Player>()));
    // The two records are equal in content but are separate containers, which tells matching by
    // identity from matching by value.
    const Value record = Value::dictionary({{"id", 1}});
    const Value equalRecord = Value::dictionary({{"id", 1}});
    struct Case {
        const char* label;
        Value filter;
        Value object;
        bool delivered;
    };
    const std::vector<Case> cases = {
        {"no filter, any sender", {}, player1, true},
        {"no filter, nil sender", {}, {}, true},
        {"same object", player1, player1, true},
        {"other object", player1, player2, false},
        {"nil sender against a filter", player1, {}, false},
        {"same record", record, record, true},
        {"equal but distinct record", record, equalRecord, false},
    };
    for (const auto& c : cases) {
        bool got = false;
        // The token dies at the end of each round, so no case hears an observer left by the one
        // before.
        auto token = center().addObserver(
            "State", [&](const Notification&) { got = true; }, c.filter);
        center().post("State", c.object);
        EXPECT_EQ(got, c.delivered) << c.label;
    }
}

TEST_F(NotificationCenterTest, ObserversMayAddAndRemoveDuringDelivery) {
    ObserverToken second, added;
    // The callback refers to second and added, which get their values later; it reads them only
    // when something is posted.
    auto first = center().addObserver("X", [&](const Notification&) {
        log += "1";
        second.reset();  // removed mid-post: not called afterwards
        if (!added.active())
            added = center().addObserver("X", [&](const Notification&) { log += "n"; });
    });
    second = center().addObserver("X", [&](const Notification&) { log += "2"; });
    auto third = center().addObserver("X", [&](const Notification&) { log += "3"; });
    center().post("X");
    EXPECT_EQ(log, "13");  // the one added during the post waits for the next post
    log.clear();
    center().post("X");
    // second is gone and the observer added during the first post is now called last. It is not
    // added again, since its token is still active.
    EXPECT_EQ(log, "13n");
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfAndNestedPosts) {
    ObserverToken self;
    self = center().addObserver("Once", [&](const Notification&) {
        log += "o";
        // Ends the observation from inside its own callback, so the call in progress must be able
        // to finish after its observer is removed.
        self.reset();
    });
    auto outer = center().addObserver("Outer", [&](const Notification&) {
        log += "(";
        center().post("Inner");
        center().post("Once");
        log += ")";
    });
    auto inner = center().addObserver("Inner", [&](const Notification&) { log += "i"; });
    center().post("Outer");
    center().post("Outer");
    // The first outer post runs both inner posts to their end before it writes the closing
    // bracket. By the second, the "Once" observer has removed itself, so only i is left.
    EXPECT_EQ(log, "(io)(i)");
}

TEST_F(NotificationCenterTest, TokenEndsObservationWhenItDiesAndMovesKeepIt) {
    int count = 0;
    {
        auto token = center().addObserver("T", [&](const Notification&) { ++count; });
        EXPECT_TRUE(token.active());
        ObserverToken moved = std::move(token);
        EXPECT_FALSE(token.active());
        center().post("T");
        ObserverToken assigned;
        assigned = std::move(moved);
        center().post("T");
        // Assigning over an active token ends its old observation.
        assigned = center().addObserver("T", [&](const Notification&) { count += 100; });
        center().post("T");
    }
    center().post("T");
    // The first two posts add 1 each, through moved and then assigned. The third adds only 100, as
    // the old observer ended with the assignment, and the fourth finds no observer.
    EXPECT_EQ(count, 102);

    // A token that outlives its centre does nothing when it dies.
    ObserverToken orphan;
    {
        NotificationCenter local;
        // local dies at the end of this block while orphan still refers to it.
        orphan = local.addObserver("T", [](const Notification&) {});
    }
    orphan.reset();
    EXPECT_FALSE(orphan.active());
}

TEST_F(NotificationCenterTest, OwnerRemovalAllOrByName) {
    // Only the addresses of these two serve, as owner keys; their values are never read.
    int owner = 0, other = 0;
    center().addObserver(&owner, "A", [&](const Notification&) { log += "a"; });
    center().addObserver(&owner, "B", [&](const Notification&) { log += "b"; });
    center().addObserver(&other, "A", [&](const Notification&) { log += "x"; });
    // Takes away one name of one owner: the other owner's "A" and this owner's "B" stay, which
    // gives x and then b.
    center().removeObserver(&owner, "A");
    center().post("A");
    center().post("B");
    EXPECT_EQ(log, "xb");
    log.clear();
    center().removeObserver(&owner);
    center().post("A");
    center().post("B");
    EXPECT_EQ(log, "x");
}

TEST_F(NotificationCenterTest, MemberObserverEndsWithItsTarget) {
    struct Screen {
        int got = 0;
        void onLogout(const Notification&) { ++got; }
    };
    auto screen = std::make_shared<Screen>();
    // No token is kept here, since the observation is tied to the life of screen.
    center().addObserver(screen, "Logout", &Screen::onLogout);
    center().post("Logout");
    EXPECT_EQ(screen->got, 1);
    std::weak_ptr<Screen> watch = screen;
    screen.reset();
    // Checked before the post, so that a silent post cannot be explained by a target that is still
    // alive.
    EXPECT_TRUE(watch.expired());  // the centre does not keep the target alive
    center().post("Logout");       // and does not call it
}

TEST_F(NotificationCenterTest, ResetForTestingDropsEveryObserver) {
    int owner = 0;
    auto token = center().addObserver("R", [&](const Notification&) { log += "t"; });
    center().addObserver(&owner, "R", [&](const Notification&) { log += "o"; });
    // Drops both forms, the one held by a token and the one held under an owner.
    NotificationCenter::resetForTesting();
    center().post("R");
    EXPECT_EQ(log, "");
    token.reset();  // harmless afterwards
}

TEST_F(NotificationCenterTest, PostsFromManyThreadsAreDeliveredOnThePostingThread) {
    std::atomic<int> delivered{0};
    std::atomic<int> wrongThread{0};
    // Each thread has its own copy. The posting threads set theirs to 1, while it stays 0 on
    // others such as the main thread, so the callback can tell which sort it runs on.
    thread_local int postingThreadMarker = 0;
    auto token = center().addObserver("Ping", [&](const Notification&) {
        if (postingThreadMarker != 1) ++wrongThread;
        ++delivered;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            postingThreadMarker = 1;
            for (int i = 0; i < 500; ++i) {
                center().post("Ping");
                // Churn observers while others post.
                auto temp = center().addObserver("Ping", [](const Notification&) {});
                center().post("Other");
            }
        });
    }
    // All threads must be done before the counts are read and before the token and the locals they
    // refer to go away.
    for (auto& thread : threads) thread.join();
    // Four threads posting 500 times each; the temporary observers do not count.
    EXPECT_EQ(delivered, 2000);
    EXPECT_EQ(wrongThread, 0);
}

}  // namespace
}  // namespace base
