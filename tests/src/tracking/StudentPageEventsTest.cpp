// The learning events of the student course pages, built from page dictionaries as the student
// templates hand them over.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "AppEventsTestSupport.h"
#include "StorageTestSupport.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "src/tracking/StudentRunSource.h"

namespace {

using base::Value;
using C = PLEDataCollector;

// The practice part of "Lesson 1".
struct PracticeRun : StudentRunSource {
    // These values come back in the expected kCourse: the name and id of the book, the course name
    // and type, and the difficulty match field by field, while "course_id" there is this run's
    // categoryId, "c1". Changing a value here means changing kCourse with it.
    StudentRun currentStudentRun() override {
        StudentRun run;
        run.bookId = "b1";
        run.bookName = "Book One";
        run.categoryId = "c1";
        run.courseName = "Lesson 1";
        run.courseType = "normal";
        run.difficulty = 2.5;
        run.courseSection = 1;
        return run;
    }
};

// A student in the practice part of "Lesson 1", with the recording lists a page's speech
// evaluation has filled.
class StudentPageEventsTest : public ::testing::Test {
  protected:
    // Puts the user, edition, run source and lists in place before a test calls a builder. The
    // recorded events are cleared last, so nothing recorded during this setup counts towards the
    // single event each test expects.
    void SetUp() override {
        storagetest::resetWorld("alice");
        editiontest::useStudentEdition();
        // The id is saved as the number 2001, but the events are expected to carry it as the
        // string "2001". They show this id and not "alice".
        CommonInfoPersistenceManager::saveUserId(Value(2001));
        StudentRunSource::install(std::make_shared<PracticeRun>());
        StudentGlobal::sharedInstance().setStudyType(2);
        fillLists();
        trackingtest::clearRecorded();
    }
    void TearDown() override { base::resetAllForTesting(); }

    // The contents must stay equal to kLengths, kAsr, kCredits, kGolds, kParagraphs, kLookups and
    // kNotes, which the expected properties use. paragraphContentArray has no such constant
    // because no expected event carries it; it is filled so that listsEmpty can tell whether it
    // was emptied. Builders that clear the lists make it necessary to call this again before the
    // next case.
    static void fillLists() {
        auto& s = PLEDataCollectorGlobal::sharedInstance();
        s.audioLengthArray = Value::array({1.5, 2});
        s.audioAsrArray = Value::array({"hello"});
        s.audioCreditArray = Value::array({80});
        s.audioGoldArray = Value::array({2});
        s.audioParagraphArray = Value::array({0});
        s.paragraphContentArray = Value::array({"Hello."});
        s.dictionaryArray = Value::array({"apple"});
        s.expandNotesArray = Value::array({1});
    }
    // True only if all eight lists are arrays with no elements. A single list that still holds
    // something makes it false.
    static bool listsEmpty() {
        auto& s = PLEDataCollectorGlobal::sharedInstance();
        for (const Value* list :
             {&s.audioLengthArray, &s.audioAsrArray, &s.audioCreditArray, &s.audioGoldArray,
              &s.audioParagraphArray, &s.paragraphContentArray, &s.dictionaryArray,
              &s.expandNotesArray}) {
            // A null Value is not an array, so a list that was nulled does not count as emptied;
            // clearing has to leave an empty array behind.
            if (!list->isArray() || list->count() != 0) return false;
        }
        return true;
    }
};

// Later parts overwrite earlier ones on a shared key, so the argument order states who wins. With
// kCourse first and kPage second, "course_id" ends as "from-page"; the other way round it ends as
// "c1".
Value merged(std::initializer_list<Value> parts) {
    Value out = Value::dictionary();
    for (const Value& part : parts)
        for (const auto& [k, v] : part.entries()) out.set(k, v);
    return out;
}

const Value kCourse = Value::dictionary({{"book_name", "Book One"},
                                         {"book_id", "b1"},
                                         {"entry_method", "system_recommended"},
                                         {"course_id", "c1"},
                                         {"course_name", "Lesson 1"},
                                         {"course_type", "normal"},
                                         {"last_modified", 0},
                                         {"difficulty", 2.5},
                                         {"module_type", "practice"}});
// What every page supplies, and two keys that collide: "course_id" with the course properties,
// "audio_original_length" with the builders that measure the video themselves.
const Value kPage = Value::dictionary({{"page_times", 2},
                                       {"problem_checksum", "p-77"},
                                       {"duration", 1234.5},
                                       {"exit_times", 1},
                                       {"course_id", "from-page"},
                                       {"audio_original_length", 3},
                                       {"gold", 7},
                                       {"credit", 88}});
// All but kZeros repeat what fillLists stores. kZeros is in no list: the open question event is
// expected to carry three zeros for credits and golds in place of the recorded 80 and 2.
const Value kLengths = Value::array({1.5, 2}), kAsr = Value::array({"hello"}),
            kCredits = Value::array({80}), kGolds = Value::array({2}),
            kParagraphs = Value::array({0}), kLookups = Value::array({"apple"}),
            kNotes = Value::array({1}), kZeros = Value::array({0, 0, 0});

// Differs from the page's own "audio_original_length" of 3, so the expected value shows which
// source was used. The learning video event expects 95.5 * 1000 = 95500, the other video events
// that carry the measured length expect 95.5 unchanged.
constexpr double kVideo = 95.5;  // seconds

TEST_F(StudentPageEventsTest, EachBuilderSendsItsKeyAndFullPropertySet) {
    struct Case {
        const char* key;
        std::function<void(C&)> call;
        // The complete detail of the event, compared for equality, so an extra key fails the case
        // just as a missing one does.
        Value properties;
        // Whether all eight lists are empty after the call, including those the event does not
        // send.
        bool clears;
        // Whether the collector's viewed duration is back to 0 after the call.
        bool forgetsVideoTiming;
    };
    // The word and preview pages' keys win over the course properties; on every other page the
    // course properties win. What a builder adds wins over both.
    const Value pageWins = merged({kCourse, kPage});
    // Here "course_id" is "c1". The page's length 3, gold 7 and credit 88 stay unless a builder's
    // own values replace them, so the practice and quiz pages without a video send them as they
    // are.
    const Value courseWins = merged({kPage, kCourse});
    const std::vector<Case> cases = {
        {"student_template_learning_vocab",
         [&](C& c) { c.startStudentTemplateLearningVocabWithDataInfo(kPage); },
         merged({pageWins, Value::dictionary({{"audio_length_array", kLengths},
                                              {"dictionary_array", kLookups}})}),
         true, false},
        {"student_template_learning_video_preview",
         [&](C& c) { c.startStudentLearningVideoPreviewWithPlayer_playInfo(kVideo, kPage); },
         merged({pageWins, Value::dictionary({{"audio_original_length", kVideo}})}), false, true},
        {"student_template_learning_video",
         [&](C& c) { c.startStudentLearnVideoCollectionWithMoviePlayer_dataInfo(kVideo, kPage); },
         merged({courseWins, Value::dictionary({{"audio_original_length", 95500.0},
                                                {"audio_length_array", kLengths},
                                                {"dictionary_array", kLookups}})}),
         true, true},
        {"student_template_learning_video_quiz",
         [&](C& c) { c.startStudentLearningVideoQuizWithMoviePlayer_dataInfo(kVideo, kPage); },
         merged({courseWins, Value::dictionary({{"audio_original_length", kVideo},
                                                {"audio_length_array", kLengths},
                                                {"audio_asr_array", kAsr},
                                                {"audio_credit_array", kCredits},
                                                {"audio_gold_array", kGolds},
                                                {"dictionary_array", kLookups}})}),
         true, true},
        {"student_template_learning_video_dialogue",
         [&](C& c) {
             // The dialogue sends seven of the eight lists, leaving out only the paragraph
             // contents, yet all eight are emptied.
             c.startStudentLearningVideDialogueCollectWithMoviePlayer_dataInfo(kVideo, kPage);
         },
         merged({courseWins, Value::dictionary({{"audio_original_length", kVideo},
                                                {"audio_length_array", kLengths},
                                                {"audio_paragraph_array", kParagraphs},
                                                {"audio_asr_array", kAsr},
                                                {"audio_credit_array", kCredits},
                                                {"audio_gold_array", kGolds},
                                                {"dictionary_array", kLookups},
                                                {"expand_notes_array", kNotes}})}),
         true, true},
        {"student_template_learning_video_open_question",
         [&](C& c) {
             // The recognised text is sent as recorded, but the scores are not: the page's gold 7
             // and credit 88 become 0, and both score lists become kZeros.
             c.startStudentLearningVideoOpenQuestionCollectWithMoviePlyer_dataInfo(kVideo, kPage);
         },
         merged({courseWins, Value::dictionary({{"audio_asr_array", kAsr},
                                                {"dictionary_array", kLookups},
                                                {"audio_original_length", kVideo},
                                                {"audio_credit_array", kZeros},
                                                {"audio_gold_array", kZeros},
                                                {"gold", 0},
                                                {"credit", 0}})}),
         true, true},
        {"student_template_learning_video_open_answer",
         [&](C& c) {
             // Of the lists only the dictionary lookups are sent, so the page's gold 7 and credit
             // 88 remain, while the other lists are still emptied.
             c.startStudentLearningVideoOpenAnswerCollcetWithMoviePlayer_dataInfo(kVideo, kPage);
         },
         merged({courseWins, Value::dictionary({{"dictionary_array", kLookups},
                                                {"audio_original_length", kVideo}})}),
         true, true},
        {"student_template_practice_word_choice",
         [&](C& c) { c.startStudentPracticeWordChoiceCollectWithDataInfo(kPage); }, courseWins,
         false, false},
        {"student_template_practice_word_audio_image",
         [&](C& c) { c.startStudentSelectImageCollectWithDataInfo_hasAudio(kPage, true); },
         courseWins, false, false},
        {"student_template_practice_word_text_image",
         [&](C& c) { c.startStudentSelectImageCollectWithDataInfo_hasAudio(kPage, false); },
         courseWins, false, false},
        {"student_template_practice_write_word",
         [&](C& c) { c.startStudentDictationTemplateCollectWithDataInfo(kPage); }, courseWins,
         false, false},
        {"student_template_quiz_reading_comp",
         [&](C& c) { c.startStudentReadingQuizCollectionWithDataInfo(kPage); }, courseWins, false,
         false},
        {"student_template_quiz_multiple_choice",
         [&](C& c) { c.startStudentSelectWordCollectWithDataInfo(kPage); }, courseWins, false,
         false},
        {"student_template_quiz_cloze",
         [&](C& c) { c.startStudentColzeTestCollectWithDataInfo(kPage); }, courseWins, false,
         false},
    };
    // The cases share one collector and one set of lists, so each starts by restoring what the one
    // before may have emptied or recorded.
    for (const auto& c : cases) {
        fillLists();
        trackingtest::clearRecorded();
        auto collector = C::sharedInstance();
        ASSERT_TRUE(collector);
        // Any non-zero value would do: it lets a reset to 0 be told apart from a value left alone.
        // It is set for each case because the video cases put it back to 0.
        collector->setViewedDuration(12);
        c.call(*collector);
        const auto events = trackingtest::behaviourEvents();
        // An ASSERT, since events[0] is read next; a failure ends the whole test and the remaining
        // cases do not run.
        ASSERT_EQ(events.size(), 1u) << c.key;
        EXPECT_EQ(events[0].key, c.key);
        EXPECT_EQ(events[0].type, "track") << c.key;
        EXPECT_EQ(events[0].userId, Value("2001")) << c.key;
        EXPECT_EQ(events[0].detail, c.properties)
            << c.key << ": " << events[0].detail.debugDescription();
        EXPECT_EQ(listsEmpty(), c.clears) << c.key;
        EXPECT_EQ(collector->viewedDuration() == 0, c.forgetsVideoTiming) << c.key;
    }
}

// With a null page dictionary the event holds just the course properties and the builder's own two
// lists. "course_id" is then "c1", although this builder lets page keys win when there is a page.
TEST_F(StudentPageEventsTest, MissingPageDictionaryAndListsSendCourseAndEmptyLists) {
    auto& s = PLEDataCollectorGlobal::sharedInstance();
    // Replaces the arrays from SetUp with null in the two lists this event sends. They must arrive
    // as empty arrays, with their keys present, not as null.
    s.audioLengthArray = Value();
    s.dictionaryArray = Value();
    C::sharedInstance()->startStudentTemplateLearningVocabWithDataInfo(Value());
    const auto events = trackingtest::behaviourEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].detail,
              merged({kCourse, Value::dictionary({{"audio_length_array", Value::array()},
                                                  {"dictionary_array", Value::array()}})}))
        << events[0].detail.debugDescription();
}

}  // namespace
