// The learning events of the student course pages.

#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

using base::Value;

namespace {

// The helpers below read this one shared object while an event is being built, so an event carries
// whatever has gathered up to that call.
PLEDataCollectorGlobal& pageState() {
    return PLEDataCollectorGlobal::sharedInstance();
}

// A recording list as it is sent: [] when the list is missing.
Value sentList(const Value& list) {
    // Anything that is not an array becomes [], not just a missing value. An array goes out as a
    // copy.
    return list.isArray() ? list.copy() : Value::array();
}

Value audioLengths() {
    return sentList(pageState().audioLengthArray);
}
Value dictionaryLookups() {
    return sentList(pageState().dictionaryArray);
}

// The lists the speech evaluation fills for every spoken answer.
void addEvaluationLists(Value& added) {
    // These sets write into the caller's dictionary, so the call has to come before added is
    // handed to recordStudentPage.
    added.set("audio_asr_array", sentList(pageState().audioAsrArray));
    added.set("audio_credit_array", sentList(pageState().audioCreditArray));
    added.set("audio_gold_array", sentList(pageState().audioGoldArray));
}

}  // namespace

// Builds the properties in layers, where a later layer overwrites equal keys of an earlier one.
// With pageKeysWin the course info is the base and the page's keys replace it; without it the page
// is the base and the course info replaces it. The keys of added win in both cases.
void PLEDataCollector::recordStudentPage(const std::string& key, const Value& page,
                                         bool pageKeysWin, const Value& added, bool clears) {
    const Value course = createTemplateCourseInfo();
    // The sets below go to a copy and not to the caller's page. A page that is no dictionary
    // counts as empty, so the event still goes out with the course info and added.
    Value properties =
        pageKeysWin ? course.copy() : (page.isDictionary() ? page.copy() : Value::dictionary());
    const Value& over = pageKeysWin ? page : course;
    if (over.isDictionary()) {
        for (const auto& [k, v] : over.entries()) properties.set(k, v);
    }
    // There is no dictionary check here as there is for the layer above, so callers with nothing
    // to add pass an empty dictionary.
    for (const auto& [k, v] : added.entries()) properties.set(k, v);
    recordEvent_property(key, properties);
    // Clearing comes after the event is recorded. The lists in added were read before this method
    // was entered, while the caller built its arguments. In this file the events that pass true
    // are the ones that send gathered lists.
    if (clears) pageState().clearCollectionCommonDataIsMustClear(true);
}

void PLEDataCollector::startStudentTemplateLearningVocabWithDataInfo(const Value& dataInfo) {
    // Here the page's own keys win over the course info, as they do in the video preview; the
    // other events of this file let the course info win.
    recordStudentPage("student_template_learning_vocab", dataInfo, true,
                      Value::dictionary({{"audio_length_array", audioLengths()},
                                         {"dictionary_array", dictionaryLookups()}}),
                      true);
}

void PLEDataCollector::startStudentLearningVideoPreviewWithPlayer_playInfo(
    double videoTotalDuration, const Value& playInfo) {
    recordStudentPage("student_template_learning_video_preview", playInfo, true,
                      Value::dictionary({{"audio_original_length", videoTotalDuration}}), false);
    // Each event here that takes a video duration ends with this reset, and only after its event
    // has been recorded.
    resetMovieTimes();
}

// A duration of 12.5 leaves here as 12500, while the other video events send 12.5 under the same
// key audio_original_length. Whoever reads the data needs the event key to know the unit.
void PLEDataCollector::startStudentLearnVideoCollectionWithMoviePlayer_dataInfo(
    double videoTotalDuration, const Value& dataInfo) {
    // The only event that sends the video's length in milliseconds.
    recordStudentPage("student_template_learning_video", dataInfo, false,
                      Value::dictionary({{"audio_original_length", videoTotalDuration * 1000},
                                         {"audio_length_array", audioLengths()},
                                         {"dictionary_array", dictionaryLookups()}}),
                      true);
    resetMovieTimes();
}

void PLEDataCollector::startStudentLearningVideoQuizWithMoviePlayer_dataInfo(
    double videoTotalDuration, const Value& dataInfo) {
    Value added = Value::dictionary({{"audio_original_length", videoTotalDuration},
                                     {"audio_length_array", audioLengths()},
                                     {"dictionary_array", dictionaryLookups()}});
    addEvaluationLists(added);
    recordStudentPage("student_template_learning_video_quiz", dataInfo, false, added, true);
    resetMovieTimes();
}

void PLEDataCollector::startStudentLearningVideDialogueCollectWithMoviePlayer_dataInfo(
    double videoTotalDuration, const Value& dataInfo) {
    // Seven lists go out with this event: four set here and three from addEvaluationLists. A list
    // that was never filled is sent as [], so its key is still present.
    Value added =
        Value::dictionary({{"audio_original_length", videoTotalDuration},
                           {"audio_length_array", audioLengths()},
                           {"audio_paragraph_array", sentList(pageState().audioParagraphArray)},
                           {"dictionary_array", dictionaryLookups()},
                           {"expand_notes_array", sentList(pageState().expandNotesArray)}});
    addEvaluationLists(added);
    recordStudentPage("student_template_learning_video_dialogue", dataInfo, false, added, true);
    resetMovieTimes();
}

// The zeros hold because added is merged last: a dataInfo with credit 8 and gold 3 leaves with 0
// and 0. The credit and gold lists are fixed at three zeros and do not follow the length of the
// shared lists, which are not read here.
void PLEDataCollector::startStudentLearningVideoOpenQuestionCollectWithMoviePlyer_dataInfo(
    double videoTotalDuration, const Value& dataInfo) {
    // An open answer is not scored: no credit and no coins, whatever the page measured.
    recordStudentPage("student_template_learning_video_open_question", dataInfo, false,
                      Value::dictionary({{"audio_asr_array", sentList(pageState().audioAsrArray)},
                                         {"dictionary_array", dictionaryLookups()},
                                         {"audio_original_length", videoTotalDuration},
                                         {"audio_credit_array", Value::array({0, 0, 0})},
                                         {"audio_gold_array", Value::array({0, 0, 0})},
                                         {"gold", 0},
                                         {"credit", 0}}),
                      true);
    resetMovieTimes();
}

void PLEDataCollector::startStudentLearningVideoOpenAnswerCollcetWithMoviePlayer_dataInfo(
    double videoTotalDuration, const Value& dataInfo) {
    // Of the gathered lists only the dictionary lookups are sent, but the shared state is still
    // told to clear.
    recordStudentPage("student_template_learning_video_open_answer", dataInfo, false,
                      Value::dictionary({{"dictionary_array", dictionaryLookups()},
                                         {"audio_original_length", videoTotalDuration}}),
                      true);
    resetMovieTimes();
}

// This event and the ones after it add no keys and do not clear, so the gathered lists are neither
// sent nor touched. The properties are dataInfo with the course info laid over it.
void PLEDataCollector::startStudentPracticeWordChoiceCollectWithDataInfo(const Value& dataInfo) {
    recordStudentPage("student_template_practice_word_choice", dataInfo, false, Value::dictionary(),
                      false);
}

void PLEDataCollector::startStudentSelectImageCollectWithDataInfo_hasAudio(const Value& dataInfo,
                                                                           bool hasAudio) {
    // hasAudio changes only the event key; the properties are built the same way for both.
    recordStudentPage(hasAudio ? "student_template_practice_word_audio_image"
                               : "student_template_practice_word_text_image",
                      dataInfo, false, Value::dictionary(), false);
}

void PLEDataCollector::startStudentDictationTemplateCollectWithDataInfo(const Value& dataInfo) {
    recordStudentPage("student_template_practice_write_word", dataInfo, false, Value::dictionary(),
                      false);
}

void PLEDataCollector::startStudentReadingQuizCollectionWithDataInfo(const Value& dataInfo) {
    recordStudentPage("student_template_quiz_reading_comp", dataInfo, false, Value::dictionary(),
                      false);
}

void PLEDataCollector::startStudentSelectWordCollectWithDataInfo(const Value& dataInfo) {
    recordStudentPage("student_template_quiz_multiple_choice", dataInfo, false, Value::dictionary(),
                      false);
}

void PLEDataCollector::startStudentColzeTestCollectWithDataInfo(const Value& dataInfo) {
    recordStudentPage("student_template_quiz_cloze", dataInfo, false, Value::dictionary(), false);
}
