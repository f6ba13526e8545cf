// The student store's record families on real files: wrong-answer notes, my courses, topic
// counters, request versions, article statistics and the statistics waiting for the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "StudentStoreTestSupport.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"

using base::Value;

namespace {

// The SQL helpers work on the store's real file, so a test calls open() before using them. A row
// comes back as one string with its columns joined by "|", for example "c'1|0|0|0".
class StudentStoreRecordsTest : public StudentStoreFixture {
  protected:
    static std::string documents() { return PathTools::getAppDocumentPath(); }

    // Makes the parent folders first, since the tests write into folders that may not exist yet. A
    // failed assertion leaves only this helper; the calling test goes on.
    static void writeArchive(const std::string& path, const Value& root) {
        ASSERT_TRUE(base::FileManager::createDirectory(base::deletingLastPathComponent(path)));
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(root, path));
    }

    // Asks SQLite for the local date, which gives the same text form as the dates in the table. A
    // UTC date could differ by a day near midnight.
    static std::string today() {
        return rows("courseInfo.db", "SELECT date('now','localtime')")[0];
    }

    // Writes the row directly, past the store's own checks. That allows past days, negative
    // indexes and paths the store would refuse, and it leaves WrongDate without a row for the day.
    // The values are bound, so quotes in a path need no escaping.
    static void fileRow(const std::string& stored, std::int64_t index, const std::string& section,
                        const std::string& day) {
        run("courseInfo.db",
            "INSERT INTO TestWrongNote (testInfoFile, itemIndex, section, createdTime) VALUES (?, "
            "?, ?, ?)",
            {Value(stored), Value(index), Value(section), Value(day)});
    }

    // Keeps the order of the items, so a comparison with its result also checks the order.
    static std::vector<std::string> ids(const Value& items, const char* key) {
        std::vector<std::string> result;
        for (const auto& item : items.items()) result.push_back(item.get(key).stringValue());
        return result;
    }

    static Value item(std::initializer_list<Value::Entry> entries) {
        return Value::dictionary(entries);
    }
};

// --- Wrong-answer notes ----------------------------------------------------------------------

TEST_F(StudentStoreRecordsTest, AnItemIsFiledOnceADayAndItsDayMarkedUnpractised) {
    open();
    // The name holds both kinds of quotes, to show that the store's statements cope with them. The
    // store keeps the path relative to the documents folder, as the row inserted below does.
    const std::string testFile = documents() + "/main.test/alice/b/it's \"1\".test";
    const std::string yesterday =
        rows("courseInfo.db", "SELECT date('now','localtime','-1 day')")[0];
    // The same item filed yesterday must not stop it from being filed today.
    fileRow("main.test/alice/b/it's \"1\".test", 4, "exercises", yesterday);

    store->saveTestWrongedItemToNote_withIndex_section(testFile, 4, "exercises");
    // Same file, index and day as the call before, so it is dropped although the section differs:
    // the section does not make an item distinct.
    store->saveTestWrongedItemToNote_withIndex_section(testFile, 4, "listening");
    // Sets the day to practised first, so that the next filing has a status to put back to 0.
    store->updateWrongDate_Status(today(), 1);
    EXPECT_EQ(store->getWrongDateStatus(today()), 1);
    store->saveTestWrongedItemToNote_withIndex_section(testFile, 5, "courses");
    // A negative index is not filed.
    store->saveTestWrongedItemToNote_withIndex_section(testFile, -1, "courses");
    // A path that would lead out of the documents folder is not filed.
    store->saveTestWrongedItemToNote_withIndex_section(documents() + "/../../etc/x.test", 0, "");

    // The two rows for index 4 are yesterday's and today's; the listening call, the negative index
    // and the outside path left nothing.
    EXPECT_EQ(rows("courseInfo.db",
                   "SELECT testInfoFile, itemIndex, section FROM TestWrongNote ORDER BY rowid"),
              (std::vector<std::string>{"main.test/alice/b/it's \"1\".test|4|exercises",
                                        "main.test/alice/b/it's \"1\".test|4|exercises",
                                        "main.test/alice/b/it's \"1\".test|5|courses"}));
    // Days come newest first, without repeats: today has two rows but is listed once.
    EXPECT_EQ(store->getTestWrongedNoteDate(), (std::vector<std::string>{today(), yesterday}));
    EXPECT_EQ(store->getWrongDateStatus(today()), 0);
    // Yesterday has no WrongDate row, since it was inserted directly, and a missing row reads as
    // 0. The count below confirms that today's row is the only one.
    EXPECT_EQ(store->getWrongDateStatus(yesterday), 0);
    EXPECT_EQ(number("courseInfo.db", "SELECT count(*) FROM WrongDate"), 1);

    // Deleting a day removes its notes and its WrongDate row together; yesterday's note stays.
    EXPECT_TRUE(store->deleteWrongItemsByDate(today()));
    EXPECT_EQ(store->getTestWrongedNoteDate(), (std::vector<std::string>{yesterday}));
    EXPECT_EQ(number("courseInfo.db", "SELECT count(*) FROM WrongDate"), 0);
    // A day with nothing to delete still counts as success.
    EXPECT_TRUE(store->deleteWrongItemsByDate("1999-01-01"));
}

TEST_F(StudentStoreRecordsTest, AFilingThatFailedMarksOnlyTheEmptyDay) {
    open();
    // The trigger makes every insert into the notes table fail while the other tables stay
    // writable, so the filing fails halfway.
    run("courseInfo.db",
        "CREATE TRIGGER refuse BEFORE INSERT ON TestWrongNote BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    store->saveTestWrongedItemToNote_withIndex_section(documents() + "/b/c.test", 0, "exercises");
    // The row has an empty date and status 0: after a failed insert the mark goes to the empty
    // day, and today gets none.
    EXPECT_EQ(rows("courseInfo.db", "SELECT wrongDate, status FROM WrongDate"),
              (std::vector<std::string>{"|0"}));
    EXPECT_TRUE(store->getTestWrongedNoteDate().empty());
}

TEST_F(StudentStoreRecordsTest, ItemsOfADayAreReadFromTheirFilesInsideTheDocumentsFolder) {
    open();
    const std::string course = "main.test/alice/b/c'1.test";
    writeArchive(
        documents() + "/" + course,
        item({{"name", "Unit \"1\""},
              {"exercises",
               Value::array({item({{"id", "ex0"},
                                   {"type", 1},
                                   {"word", "apple"},
                                   {"right", Value::array({"img1"})},
                                   {"voice", "v1"}}),
                             item({{"id", "ex1"}, {"type", 3}}),
                             item({{"id", "ex2"}, {"type", 1}, {"right", Value::array()}})})},
              {"listening", Value::array({item({{"id", "li0"}})})}}));
    // An exam file holds the array of items at its top, with no section and no name.
    writeArchive(documents() + "/b/e.exam", Value::array({item({{"id", "exam0"}})}));
    // This course has no name, which matters for the category name check further down.
    writeArchive(documents() + "/old/o.test",
                 item({{"exercises", Value::array({item({{"id", "old0"},
                                                         {"type", 6},
                                                         {"word", "w"},
                                                         {"image", "img6"},
                                                         {"voice", "v6"}})})}}));
    // Holds a readable item, so only the file's extension can be the reason it is left out.
    writeArchive(documents() + "/b/c.txt", item({{"exercises", Value::array({item({})})}}));
    // Files that a stored path must never reach.
    writeArchive(base::deletingLastPathComponent(documents()) + "/outside.test",
                 item({{"exercises", Value::array({item({{"id", "outside"}})})}}));

    const std::string day = "2026-01-05";
    struct Row {
        const char* stored;
        std::int64_t index;
        const char* section;
        const char* readAs;  // the item's id, nullptr when it is left out
    };
    // The order is the order of filing, and the items must come back in it. Index and section pick
    // the item: index 0 gives ex0 in the exercises but li0 in the listening part of the same file.
    const Row filed[] = {
        {course.c_str(), 0, "exercises", "ex0"},
        {course.c_str(), 0, "listening", "li0"},
        {course.c_str(), 1, "", "ex1"},  // no section: the exercises
        {course.c_str(), 2, "exercises", "ex2"},
        {"b/e.exam", 0, "", "exam0"},
        {course.c_str(), 7, "exercises", nullptr},  // the file no longer holds the index
        {"main.test/alice/b/gone.test", 0, "exercises", nullptr},
        {"b/c.txt", 0, "exercises", nullptr},
        // A full path of an older version is read relative to today's documents folder.
        {"/var/mobile/Containers/Data/Application/A1/Documents/old/o.test", 0, "exercises", "old0"},
        {"../outside.test", 0, "exercises", nullptr},
        {"/var/x/Documents/../outside.test", 0, "exercises", nullptr},
        {course.c_str(), -1, "exercises", nullptr},
    };
    // The expected ids are gathered from the same table that fills the database, so a new row
    // needs just its readAs value. The numbered checks below depend on the row order and must be
    // adjusted with it.
    std::vector<std::string> expected;
    for (const auto& row : filed) {
        fileRow(row.stored, row.index, row.section, day);
        if (row.readAs) expected.push_back(row.readAs);
    }

    const Value items = store->getTestWrongedItem(day);
    EXPECT_EQ(ids(items, "id"), expected);
    EXPECT_EQ(items[0].get("CategoryNameKey").stringValue(), "Unit \"1\"");
    // Exam files have no name of their own, so their items carry this fixed title. Index 4 is
    // exam0, the fifth item that could be read.
    EXPECT_EQ(items[4].get("CategoryNameKey").stringValue(), "试题");
    EXPECT_FALSE(items[5].has("CategoryNameKey"));  // the file has no name

    const auto paths = store->getTestWrongedItemInfoFilePath(day);
    // Paths are listed without opening the files: the missing file, the index past the end and the
    // .txt file all count. Of twelve rows, the two that lead outside and the one with index -1
    // drop out, leaving nine. The course file repeats, once for each of its rows.
    EXPECT_EQ(paths.size(), 9u);
    EXPECT_EQ(paths[0], documents() + "/" + course);
    EXPECT_EQ(paths[8], documents() + "/old/o.test");
    for (const auto& path : paths) EXPECT_EQ(path.find(".."), std::string::npos) << path;

    // Slides: exercises of course test files whose item makes a slide, in random order.
    const Value slides = store->getTestWrongedItemsInfoForSlide();
    // The order is random, so the ids are sorted before comparing. ex0 gives img1 and old0 gives
    // img6; ex2 has an empty answer list and ex1 has neither an answer nor a picture, so they make
    // no slide.
    auto images = ids(slides, "imageId");
    std::sort(images.begin(), images.end());
    EXPECT_EQ(images, (std::vector<std::string>{"img1", "img6"}));
    for (const auto& slide : slides.items()) EXPECT_EQ(slide.get("source").integerValue(), 0);
}

// The item's type decides which fields supply the text, picture and voice. For type 1 the picture
// is the first right answer: r1 out of r1 and r2. An empty answer list means no slide at all,
// while an answer that is no list only leaves the picture out. The type may also be text, as "3"
// shows.
TEST_F(StudentStoreRecordsTest, SlidesFollowTheItemType) {
    struct Case {
        const char* name;
        Value item;
        Value slide;  // nil: no slide
    };
    const Case cases[] = {
        {"word with a right answer",
         item({{"type", 1},
               {"word", "don't"},
               {"right", Value::array({"r1", "r2"})},
               {"voice", "v"}}),
         item({{"explain", "don't"}, {"imageId", "r1"}, {"voiceId", "v"}})},
        {"word with no right answer", item({{"type", 1}, {"word", "w"}, {"right", Value::array()}}),
         Value()},
        {"word whose answer is no list",
         item({{"type", 1}, {"word", "w"}, {"right", "r"}, {"voice", "v"}}),
         item({{"explain", "w"}, {"voiceId", "v"}})},
        {"explanation picture",
         item({{"type", 2}, {"word", "w"}, {"explanation", "e"}, {"voice", "v"}}),
         item({{"explain", "w"}, {"imageId", "e"}, {"voiceId", "v"}})},
        {"answer without a voice",
         item({{"type", "3"}, {"answer", "a"}, {"image", "i"}, {"voice", "v"}}),
         item({{"explain", "a"}, {"imageId", "i"}})},
        {"picture word", item({{"type", 6}, {"word", "w"}, {"image", "i"}, {"voice", "v"}}),
         item({{"explain", "w"}, {"imageId", "i"}, {"voiceId", "v"}})},
        {"other type", item({{"type", 4}, {"word", "w"}, {"image", "i"}}), Value()},
        {"no type", item({{"word", "w"}}), Value()},
    };
    for (const auto& c : cases) {
        // The whole dictionary is compared, so a key that should have been left out fails the case
        // as well.
        EXPECT_EQ(StudentStorageWrapper::getSlideDataByTestItemInfo(c.item), c.slide) << c.name;
    }
}

// --- My courses ------------------------------------------------------------------------------

TEST_F(StudentStoreRecordsTest, OwnedCoursesAndTheirMarks) {
    open();
    EXPECT_TRUE(store->saveMyCourseRecord("c'1"));
    // A second save of the same course reports false and adds no row, so true means the course is
    // new.
    EXPECT_FALSE(store->saveMyCourseRecord("c'1"));
    EXPECT_EQ(
        rows("courseInfo.db", "SELECT categoryId, isLearned, haveScore, isFinished FROM MyCourse"),
        (std::vector<std::string>{"c'1|0|0|0"}));
    // Makes the row when there is none: c2 was not saved before. The table below shows that a
    // course recorded as finished this way also reads as learned.
    EXPECT_TRUE(store->saveMyCourseRecord_isFinished("c2", 1));
    EXPECT_TRUE(store->saveMyCourseRecord_isLearned("c'1", 1));
    // True here means that the statement ran, not that a course was marked; the count at the end
    // finds two rows.
    EXPECT_TRUE(store->saveMyCourseRecord_isLearned("none", 1));  // no row made

    struct Case {
        const char* id;
        bool bought, learned, finished;
    };
    const Case cases[] = {
        {"c'1", true, true, false}, {"c2", true, true, true}, {"none", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(store->isCourseBought(c.id), c.bought);
        EXPECT_EQ(store->isCourseLearned(c.id), c.learned);
        EXPECT_EQ(store->isCourseFinished(c.id), c.finished);
        EXPECT_EQ(store->isMyCourseFinished(c.id), c.finished);
    }
    EXPECT_EQ(number("courseInfo.db", "SELECT count(*) FROM MyCourse"), 2);
}

TEST_F(StudentStoreRecordsTest, ACourseIsFinishedWhenEverySectionIsDone) {
    open();
    const Value sections = item({{"TYPE_LEARNING", 1}, {"TYPE_LISTENING", 1}, {"unit-7", 1}});
    // The answer tells whether the course is now finished, not whether the mark was stored.
    // Without a course row it is false.
    EXPECT_FALSE(store->saveMyCourseRecord_sectionIsDone("c1", "TYPE_LEARNING"));  // no row
    EXPECT_TRUE(store->saveMyCourseRecord_sectionInfo("c1", sections).isNil());
    EXPECT_FALSE(store->isCourseBought("c1"));

    store->saveMyCourseRecord("c1");
    // The call returns the sections done earlier. Nothing has been done yet, so it is nil, as it
    // was without a row.
    EXPECT_TRUE(store->saveMyCourseRecord_sectionInfo("c1", sections).isNil());
    EXPECT_FALSE(store->saveMyCourseRecord_sectionIsDone("c1", "TYPE_LEARNING"));
    EXPECT_FALSE(store->saveMyCourseRecord_sectionIsDone("c1", "TYPE_LISTENING"));
    EXPECT_FALSE(store->isMyCourseFinished("c1"));
    // The third of three sections completes the course, so this call is the first to answer true.
    EXPECT_TRUE(store->saveMyCourseRecord_sectionIsDone("c1", "unit-7"));
    EXPECT_TRUE(store->isMyCourseFinished("c1"));

    // The course gained a unit: the sections done so far come back and it is unfinished again.
    Value grown = sections.copy();
    // Works on a copy, because the original three sections are compared with the returned ones
    // next.
    grown.set("unit-8", 1);
    // All three old sections were done, so they come back in full. With unit-8 still open the
    // course loses its finished mark until that section is done as well.
    EXPECT_EQ(store->saveMyCourseRecord_sectionInfo("c1", grown), sections);
    EXPECT_FALSE(store->isCourseFinished("c1"));
    EXPECT_TRUE(store->saveMyCourseRecord_sectionIsDone("c1", "unit-8"));

    // A course the server lists as finished, with nothing done here, keeps its mark.
    store->saveMyCourseRecord_isFinished("c2", 1);
    // c2 has a finished mark but no record of sections, so handing in the section list must not
    // clear the mark.
    EXPECT_TRUE(store->saveMyCourseRecord_sectionInfo("c2", sections).isNil());
    EXPECT_TRUE(store->isCourseFinished("c2"));
}

TEST_F(StudentStoreRecordsTest, APageIsShownThreeTimesPerCourseUntilThatCourseIsCleared) {
    open();
    // Each call both counts and answers: the first three say to show the page, the fourth says no.
    for (int call = 1; call <= 3; ++call) {
        EXPECT_TRUE(store->countTopicWithCategoryId_topicId("c'1", "page \"a\"")) << call;
    }
    EXPECT_FALSE(store->countTopicWithCategoryId_topicId("c'1", "page \"a\""));
    // Another course counts the same page on its own, and clearing it leaves the first alone.
    EXPECT_TRUE(store->countTopicWithCategoryId_topicId("c2", "page \"a\""));
    EXPECT_TRUE(store->clearCategoryTopicCounter("c2"));
    EXPECT_FALSE(store->countTopicWithCategoryId_topicId("c'1", "page \"a\""));

    EXPECT_TRUE(store->clearCategoryTopicCounter("c'1"));
    // After clearing, the count starts again at 1. The single remaining row also shows that
    // clearing c2 removed its counter.
    EXPECT_TRUE(store->countTopicWithCategoryId_topicId("c'1", "page \"a\""));
    EXPECT_EQ(
        rows("courseInfo.db", "SELECT categoryId, topicId, topicCount FROM TopicStudyCounter"),
        (std::vector<std::string>{"c'1|page \"a\"|1"}));
}

TEST_F(StudentStoreRecordsTest, ARequestTypeKeepsItsLatestVersion) {
    open();
    EXPECT_EQ(store->getRequestVersionByType("MyBoughtCourse"), std::nullopt);
    EXPECT_TRUE(store->saveRequest_version("MyBoughtCourse", "W/\"1\""));
    // Replaces the first version instead of adding a row, as the count of 1 shows. Quotes in a
    // version are kept as they are.
    EXPECT_TRUE(store->saveRequest_version("MyBoughtCourse", "it's 2"));
    EXPECT_TRUE(store->saveRequest_version("MyFinishedCourse", "7"));
    EXPECT_EQ(store->getRequestVersionByType("MyBoughtCourse"), "it's 2");
    EXPECT_EQ(number("courseInfo.db",
                     "SELECT count(*) FROM RequestVersion WHERE requestType = 'MyBoughtCourse'"),
              1);
    EXPECT_TRUE(store->removeRequestVersion("MyBoughtCourse"));
    // Removing a version that is already gone still succeeds, and the other request type keeps its
    // own.
    EXPECT_TRUE(store->removeRequestVersion("MyBoughtCourse"));
    EXPECT_EQ(store->getRequestVersionByType("MyBoughtCourse"), std::nullopt);
    EXPECT_EQ(store->getRequestVersionByType("MyFinishedCourse"), "7");
}

// --- Article statistics and the statistics cache ---------------------------------------------

TEST_F(StudentStoreRecordsTest, ArticleRecordsAddUpPerArticleUntilCleared) {
    open();
    // The three records differ in every number: (1, 100, 3) twice, then (2, 200, 4). Only the
    // learned counts add up, 1 + 1 + 2 = 4; word count and level stay as first stored, 100 and 3.
    for (std::int64_t learned : {1, 1, 2}) {
        EXPECT_TRUE(store->saveArticleReadingInfo(
            {"it's \"a1\"", learned, learned * 100, learned + 2, 0, 0}));
    }
    EXPECT_TRUE(store->saveArticleReadingInfo({"a2", 1, 50, 1, 0, 0}));
    // Listening needs a duration above zero. Both refused records leave no trace, or the learned
    // count checked below would be higher than 3.
    EXPECT_FALSE(store->saveArticleListeningInfo({"a1", 1, 100, 3, 2, 0}));
    EXPECT_FALSE(store->saveArticleListeningInfo({"a1", 1, 100, 3, 2, -4}));
    EXPECT_TRUE(store->saveArticleListeningInfo({"a1", 2, 100, 3, 2, 61.5}));
    // Adds 1 to the learned count of 2. Its word count, level, speed and duration are ignored, so
    // speed 2 and duration 61.5 from the first accepted record remain.
    EXPECT_TRUE(store->saveArticleListeningInfo({"a1", 1, 900, 9, 9, 10}));

    const auto reading = store->getSavedArticleReadingInfo();
    ASSERT_EQ(reading.size(), 2u);
    EXPECT_EQ(reading[0].identity, "it's \"a1\"");
    EXPECT_EQ(reading[0].learnedCount, 4);
    EXPECT_EQ(reading[0].wordCount, 100);
    EXPECT_EQ(reading[0].level, 3);
    const auto listening = store->getSavedArticleListeningInfo();
    ASSERT_EQ(listening.size(), 1u);
    EXPECT_EQ(listening[0].learnedCount, 3);
    EXPECT_EQ(listening[0].speed, 2);
    EXPECT_DOUBLE_EQ(listening[0].duration, 61.5);

    EXPECT_TRUE(store->clearLocalSavedArticleStatisticInfo());
    EXPECT_TRUE(store->getSavedArticleReadingInfo().empty());
    EXPECT_TRUE(store->getSavedArticleListeningInfo().empty());
    // Clearing empties both kinds of record but leaves the table usable, so a new record is
    // accepted at once.
    EXPECT_TRUE(store->saveArticleReadingInfo({"a3", 1, 10, 1, 0, 0}));
    EXPECT_EQ(store->getSavedArticleReadingInfo().size(), 1u);
}

TEST_F(StudentStoreRecordsTest, CachedStatisticsStayUntilDeleted) {
    open();
    const Value lesson = item({{"words", 12}, {"name", "don't \"stop\""}});
    const Value exam = item({{"score", 87.5}, {"items", Value::array({1, 2})}});
    // The returned identifier is the handle for deleting the record later, so two records must
    // never share one.
    const auto first = store->cacheLearningStatisticInfo_type(lesson, 0);
    const auto second = store->cacheLearningStatisticInfo_type(exam, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);

    EXPECT_TRUE(store->deleteCachedStatisticInfoById(first));
    // Deleting an unknown identifier succeeds, whereas a missing identifier is an error and gives
    // false.
    EXPECT_TRUE(store->deleteCachedStatisticInfoById(std::string("not stored")));
    EXPECT_FALSE(store->deleteCachedStatisticInfoById(std::nullopt));
    // A record whose archive no longer reads, and a row without data (left out).
    run("courseInfo.db",
        "INSERT INTO LearningStatististicCache (id, type, info) VALUES ('x', 0, ?)",
        {Value::data({1, 2, 3})});
    run("courseInfo.db",
        "INSERT INTO LearningStatististicCache (id, type, info) VALUES ('y', 0, NULL)");

    const Value records = store->makeLearningStatisticsArray();
    ASSERT_EQ(records.count(), 2u);
    // The deleted first record is gone. Each entry pairs the identifier with the unpacked
    // statistics and the type, so that it can be deleted by infoId later.
    EXPECT_EQ(records[0], item({{"infoId", *second}, {"statisticInfo", exam}, {"type", 1}}));
    // Bytes that cannot be unpacked give an empty dictionary rather than dropping the record, so
    // its identifier is still handed out. The row with NULL is skipped, which makes the total two.
    EXPECT_EQ(records[1],
              item({{"infoId", "x"}, {"statisticInfo", Value::dictionary()}, {"type", 0}}));

    // Cleared, the table keeps identifiers unique as a new store's does.
    EXPECT_TRUE(store->clearCachedStatisticInfoInfo());
    EXPECT_EQ(store->makeLearningStatisticsArray().count(), 0u);
    // SQLite reports 1 in pk for the first column of the primary key and 0 for a column outside
    // it, so this fails if clearing loses the key.
    EXPECT_EQ(
        number("courseInfo.db",
               "SELECT pk FROM pragma_table_info('LearningStatististicCache') WHERE name = 'id'"),
        1);
    EXPECT_TRUE(store->cacheLearningStatisticInfo_type(lesson, 0).has_value());
}

// --- A store that is not open ----------------------------------------------------------------

TEST_F(StudentStoreRecordsTest, AClosedStoreGivesEachOperationsStartingAnswer) {
    // The edition must be set before initStorage, because the student store refuses to open in
    // this one.
    editiontest::useTeacherEdition();  // the teacher edition
    store->initStorage();
    ASSERT_FALSE(store->isOpen());

    std::vector<bool> completions;
    auto completion = [&](bool ok) { completions.push_back(ok); };
    const Value entry =
        Value::array({item({{"word", "a"}, {"phrase", "a"}, {"template", 500}, {"count", 1}})});
    // With no store there is nothing to update, yet the call answers true and reports true to its
    // callback, so a caller waiting for the completion is not left hanging.
    EXPECT_TRUE(store->updateWordByWordArray_isForCount_completion(entry, false, completion));
    EXPECT_TRUE(store->updatePhrase_isForCount_completion(entry, false, completion));
    // Checked straight after the calls, so both callbacks must have run by then, once each.
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
    EXPECT_TRUE(store->clearCategoryTopicCounter("c"));
    EXPECT_TRUE(store->deleteWrongItemsByDate("2026-01-01"));
    EXPECT_TRUE(store->deleteCachedStatisticInfoById(std::string("x")));
    EXPECT_TRUE(store->clearLocalSavedArticleStatisticInfo());
    EXPECT_TRUE(store->clearCachedStatisticInfoInfo());

    // Calls that count or add a record answer empty, false or no value, unlike the updates and
    // deletions above, which answer true.
    EXPECT_TRUE(store->countWordByWordArray_template({"a"}, 500).empty());
    EXPECT_FALSE(store->countPhrase_withTemplate("a", 500));
    EXPECT_FALSE(store->countTopicWithCategoryId_topicId("c", "t"));
    EXPECT_FALSE(store->saveMyCourseRecord("c"));
    EXPECT_FALSE(store->saveArticleReadingInfo({"a", 1, 1, 1, 0, 0}));
    EXPECT_EQ(store->cacheLearningStatisticInfo_type(item({{"a", 1}}), 0), std::nullopt);
    EXPECT_EQ(store->getWordLearnedInfo().count(), 7u);
    // The result keeps its full shape without a store: a repeat count of 4 gives four zeros, so
    // callers can index it as usual.
    EXPECT_EQ(integers(store->getWordLearnedInfoWithTemplateWeightByRepeatCount(4).get("toefl")),
              (std::vector<std::int64_t>{0, 0, 0, 0}));
    EXPECT_TRUE(store->getTestWrongedNoteDate().empty());
    EXPECT_EQ(store->makeLearningStatisticsArray().count(), 0u);
}

}  // namespace
