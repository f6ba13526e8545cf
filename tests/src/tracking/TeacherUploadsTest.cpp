// The teacher's end-of-lesson uploads against the local service: the taught-words records
// (closed, queued, posted, kept when the post fails) and the stars awarded in class.

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/rewards/UserStarsManager.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/storage/CacheUploadManager.h"
#include "tests/src/net/NetTestWorld.h"

namespace {

using base::Value;

// Requests are read back by these paths and single failures are set on them, so they must equal
// the paths the uploaders post to.
constexpr const char* kTaughtWordsPath = "/event/statistic/lesson";
constexpr const char* kStarAwardsPath = "/user/gem/push";

// A logged-in teacher (saved id "12345") teaching class 301 the lesson "c1".
class TeacherUploadsTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        // The id is saved as text, while the uploads are expected to carry the number 12345.
        CommonInfoPersistenceManager::saveUserId(Value("12345"));
        auto& teacher = TeacherGlobal::sharedInstance();
        teacher.setCurrentClassId(301);
        teacher.setCurrentCategoryId(std::string("c1"));
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        reports_ = base::NotificationCenter::defaultCenter().addObserver(
            "MsgCacheUploadSuccessed", [this](const base::Notification& n) {
                // The notification's object tells the two uploaders apart. It comes at the end of
                // a pass even when the post was refused, which the 500 case below relies on, so
                // the counters count finished passes, not accepted uploads.
                if (n.object.objectAs<WordsLearningRecorder>()) ++wordsPasses_;
                if (n.object.objectAs<UserStarsManager>()) ++starsPasses_;
            });
    }

    static WordsLearningRecorder& recorder() { return *WordsLearningRecorder::sharedInstance(); }
    static void teach(const std::string& word, const std::string& sentence) {
        recorder().saveWordInfo(Value::dictionary({{"word", word}, {"sentence", sentence}}));
    }
    // Reads the file and not the recorder's state, so a test sees what was really saved.
    static Value recordFile() {
        return base::KeyedArchive::unarchiveObjectWithFile(
            *WordsLearningRecorder::getWordsRecorderPathByKey("wordsRecoder"));
    }
    // The JSON texts waiting in a queue file, oldest first.
    static std::vector<std::string> queued(const std::string& path, int type) {
        std::vector<std::string> out;
        // A queue entry keeps its request body as text under "json", which lets a test see what
        // waits without sending it.
        const Value list =
            CacheUploadManager::initWithPath_type(path, type)->getAllWaitUploadRecorder();
        for (const Value& item : list.items()) out.push_back(item.get("json").stringValue());
        return out;
    }
    static std::vector<std::string> queuedWords() {
        return queued(*WordsLearningRecorder::getWordsRecorderPathByKey("wordsRecorderWaitUpload"),
                      0);
    }
    static std::vector<std::string> queuedStars() {
        return queued(*PathTools::getHostStorageInfoPath() + "/waitUploadStars.plist", 1);
    }
    // Gives one parsed body per request that reached the path, refused ones included, so a failed
    // post and its repeat make two entries.
    std::vector<Value> sentTo(const std::string& path) const {
        std::vector<Value> out;
        for (const auto& r : server_.requestsTo(path))
            out.push_back(base::Json::parse(r.body).value);
        return out;
    }

    int wordsPasses_ = 0;
    int starsPasses_ = 0;
    base::ObserverToken reports_;
};

TEST_F(TeacherUploadsTest, SavingClosesTheRecordAndPostsEveryRecordOnce) {
    teach("apple", "I like apples.");
    // Both words go into the one record still being filled. The empty sentence is there to be told
    // apart from a missing one further down.
    teach("banana", "");
    // Entering the app sends closed records only: the record being filled stays.
    WordsLearningRecorder::uploadSavedWordInfo(false);
    // A pass with nothing to send still reports. Waiting for it first gives a wrong upload the
    // time to show up in the request list checked next.
    ASSERT_TRUE(runUntil([&] { return wordsPasses_ == 1; }));
    EXPECT_TRUE(server_.requestsTo(kTaughtWordsPath).empty());
    EXPECT_TRUE(recorder().hasWordRecoder());

    // A second class's lesson was closed earlier and waits in the record file.
    Value records = recordFile();
    // The record is written as the file keeps it, with ids as text and a status. The upload is
    // expected to turn the ids into numbers and drop the status.
    records.append(
        Value::dictionary({{"userId", "12345"},
                           {"createTime", std::int64_t{1'700'000'000'123}},
                           {"groupId", "302"},
                           {"groupName", "三年级二班"},
                           {"lesson", "c1"},
                           {"learning", Value::array({Value::dictionary({{"word", "pear"}})})},
                           {"status", "history"}}));
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
        records, *WordsLearningRecorder::getWordsRecorderPathByKey("wordsRecoder")));

    // This closes the record being filled and moves it and the waiting one out of the record file
    // before it returns; the post follows during the wait. A stars pass is started too, so the
    // wait includes it.
    recorder().uploadWordInfo();
    EXPECT_EQ(recordFile(), Value::array()) << "queued records leave the record file at once";
    EXPECT_FALSE(recorder().hasWordRecoder());
    ASSERT_TRUE(runUntil([&] { return wordsPasses_ == 2 && starsPasses_ == 1; }));
    const auto sent = sentTo(kTaughtWordsPath);
    ASSERT_EQ(sent.size(), 1u) << "all records in one upload";
    ASSERT_EQ(sent[0].count(), 2u);
    const Value& closed = sent[0].at(0);
    EXPECT_EQ(closed.get("userId"), Value(12345));
    EXPECT_EQ(closed.get("groupId"), Value(301));
    EXPECT_TRUE(closed.get("createTime").asInt());
    EXPECT_EQ(closed.get("lesson"), Value("c1"));
    // The recorder's "sentence" goes out as "phrase", and the words keep the order in which they
    // were taught.
    EXPECT_EQ(closed.get("learning"),
              Value::array({Value::dictionary({{"word", "apple"}, {"phrase", "I like apples."}}),
                            Value::dictionary({{"word", "banana"}, {"phrase", ""}})}));
    EXPECT_FALSE(closed.has("status"));
    EXPECT_EQ(sent[0].at(1).get("groupId"), Value(302));
    // The time has 13 digits and is far above the 32-bit limit of 2147483647, so a number narrowed
    // on the way would show here.
    EXPECT_EQ(sent[0].at(1).get("createTime"), Value(std::int64_t{1'700'000'000'123}));
    EXPECT_EQ(sent[0].at(1).get("learning"), Value::array({Value::dictionary({{"word", "pear"}})}))
        << "a missing sentence stays missing";
    EXPECT_TRUE(queuedWords().empty()) << "the accepted upload leaves the queue";
}

TEST_F(TeacherUploadsTest, AFailedPostKeepsTheUploadForTheNextPass) {
    // Each override answers one request with 500 and then gives way, so the first pass fails and
    // the second meets the normal answer.
    server_.setOverride(kTaughtWordsPath, devserver::RouteOverride::answering(500).only(1));
    server_.setOverride(kStarAwardsPath, devserver::RouteOverride::answering(500).only(1));
    teach("apple", "I like apples.");
    ASSERT_TRUE(UserStarsManager::sharedInstance()->saveStars_studentsId(2, Value("2001")));
    recorder().uploadWordInfo();
    ASSERT_TRUE(runUntil([&] { return wordsPasses_ == 1 && starsPasses_ == 1; }));
    EXPECT_EQ(server_.requestsTo(kTaughtWordsPath).size(), 1u);
    EXPECT_EQ(queuedWords().size(), 1u);
    EXPECT_EQ(queuedStars().size(), 1u);
    EXPECT_EQ(UserStarsManager::sharedInstance()->storedAwards(), Value::array())
        << "packed awards wait in the queue, not in the store";

    // The next background pass sends what was kept, once.
    WordsLearningRecorder::startBackgroundUpdateTask();
    ASSERT_TRUE(runUntil([&] { return wordsPasses_ == 2 && starsPasses_ == 2; }));
    const auto words = sentTo(kTaughtWordsPath);
    ASSERT_EQ(words.size(), 2u);
    // Equal bodies, creation time included, show that the kept upload is sent again as it was and
    // not stamped anew.
    EXPECT_EQ(words[1], words[0]);
    const auto stars = sentTo(kStarAwardsPath);
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(stars[1], stars[0]);
    EXPECT_TRUE(queuedWords().empty());
    EXPECT_TRUE(queuedStars().empty());
}

TEST_F(TeacherUploadsTest, StarAwardsGoUpAsOneListAndLeaveTheStore) {
    auto& stars = *UserStarsManager::sharedInstance();
    struct Case {
        std::int64_t number;
        Value studentId;
        bool stored;
    };
    // An id may come as text or as a number, but it must read as a number: "20x1" and null are
    // refused and store nothing, which leaves two awards from four tries.
    for (const Case& c : {Case{3, Value("2001"), true}, Case{1, Value(2002), true},
                          Case{5, Value("20x1"), false}, Case{5, Value(), false}})
        EXPECT_EQ(stars.saveStars_studentsId(c.number, c.studentId), c.stored)
            << base::Json::write(c.studentId);
    ASSERT_EQ(stars.storedAwards().count(), 2u);

    UserStarsManager::uploadRecord();
    // The store is empty as soon as the call returns, before the pass has reported.
    EXPECT_EQ(stars.storedAwards(), Value::array());
    ASSERT_TRUE(runUntil([&] { return starsPasses_ == 1; }));
    const auto sent = sentTo(kStarAwardsPath);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].count(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Value& award = sent[0].at(i);
        EXPECT_EQ(award.get("teacherId"), Value(12345));
        EXPECT_EQ(award.get("studentId"), Value(2001 + static_cast<int>(i)));
        EXPECT_EQ(award.get("number"), Value(i == 0 ? 3 : 1));
        EXPECT_TRUE(award.get("createTime").asInt());
    }

    // Nothing stored: nothing is posted, and the pass still reports.
    UserStarsManager::uploadRecord();
    ASSERT_TRUE(runUntil([&] { return starsPasses_ == 2; }));
    EXPECT_EQ(server_.requestsTo(kStarAwardsPath).size(), 1u);
}

TEST_F(TeacherUploadsTest, OnlyTheLoggedInTeachersAwardsGoUpTheOthersWaitForTheirOwner) {
    auto& stars = *UserStarsManager::sharedInstance();
    ASSERT_TRUE(stars.saveStars_studentsId(3, Value("2001")));  // by teacher 12345
    // Changing the saved id leaves the first award with teacher 12345 and gives the next to 777,
    // since an award belongs to whoever was logged in when it was saved.
    CommonInfoPersistenceManager::saveUserId(Value("777"));
    ASSERT_TRUE(stars.saveStars_studentsId(1, Value("2002")));

    UserStarsManager::uploadRecord();
    ASSERT_TRUE(runUntil([&] { return starsPasses_ == 1; }));
    const auto sent = sentTo(kStarAwardsPath);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].count(), 1u);
    EXPECT_EQ(sent[0].at(0).get("teacherId"), Value(777));
    const Value left = stars.storedAwards();
    ASSERT_EQ(left.count(), 1u) << "the other teacher's award stays stored";
    EXPECT_EQ(left.at(0).get("teacherId"), Value(12345));

    CommonInfoPersistenceManager::saveUserId(Value("12345"));
    UserStarsManager::uploadRecord();
    ASSERT_TRUE(runUntil([&] { return starsPasses_ == 2; }));
    EXPECT_EQ(stars.storedAwards(), Value::array());
    // The request list keeps growing through the test, so index 1 is the upload made after the
    // first teacher came back.
    ASSERT_EQ(sentTo(kStarAwardsPath).size(), 2u);
    EXPECT_EQ(sentTo(kStarAwardsPath)[1].at(0).get("teacherId"), Value(12345));
}

TEST_F(TeacherUploadsTest, WithNobodyLoggedInBothPassesStillReport) {
    // Clearing the user name is enough to count as nobody logged in, although the id saved in the
    // setup is not touched. The passes must still report, or a caller waiting for the notification
    // would hang.
    CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);
    WordsLearningRecorder::startBackgroundUpdateTask();
    ASSERT_TRUE(runUntil([&] { return wordsPasses_ == 1 && starsPasses_ == 1; }));
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
