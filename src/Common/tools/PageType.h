#pragma once
// The kinds of page in a course's data: the integer "type" of a page record, and for a course page
// (type Course) its integer "subtype". The data may carry numbers that are not listed here (a
// subtype n that is not listed shows like a page of type n), so records keep the numbers as
// std::int64_t; the code compares them with these names, and a switch over a record's number goes
// through asPageType.

#include <cstdint>

enum class PageType : std::int64_t {
    Course = 0,              // course pages; the kind is in "subtype"
    WordChoosePicture = 1,   // choose the picture for a word
    SoundChoosePicture = 2,  // choose the picture for a sound
    FillBlanks = 3,          // fill the blanks by choosing words
    LookAndSay = 4,
    TextAnswer = 5,  // choose a text answer
    Dictation = 6,
    Sorting = 7,
    Classifying = 8,
    ListeningTest = 9,  // its list also takes the document's "listening" records
    Exam = 10,          // after-class exam: exam records
    Dialogue = 11,
    CoursePractice = 12,  // no records of its own: every record of types 1-3 and 5-8
    Unnamed = 13,
    OpenQuestion = 14,
    ListeningComprehensive = 113,  // a course subtype that shows like a listening-test page
    // Kinds that only the student's runs show.
    Title = 200,  // a title page put between study pages of two families
    WordStudy = 500,
    MultiMediaStudy = 501,      // a video article
    MultiMediaStudyAlt = 502,   // an article read with an audio clip
    MultiMediaStudyAlt2 = 503,  // a pure reading article
    TextAnswerForCoins = 504,   // a text answer that may be skipped and only gives coins
};

// The record's number as a kind (numbers that are not listed stay what they are).
constexpr PageType asPageType(std::int64_t number) {
    return static_cast<PageType>(number);
}
constexpr std::int64_t pageTypeNumber(PageType type) {
    return static_cast<std::int64_t>(type);
}

// A record's number compared with a kind.
constexpr bool operator==(std::int64_t number, PageType type) {
    return number == pageTypeNumber(type);
}

namespace CourseSubtype {
// Codes that share a name and a suffix ("Alt") are shown the same way.
enum Value : std::int64_t {
    Plain = 0,
    Dialogue = 11,
    Word = 100,  // folded with its comparison page when "type_string" is "complex"
    Comprehensive = 101,
    ComprehensiveAlt = 102,
    GrammarCover = 103,  // grammar pages, shown in the compare container
    Grammar = 104,
    SimpleContent = 105,
    OralLearningSurface = 106,
    OralLearningDetail = 107,
    OralLearningSummary = 108,
    OralLearningSurfaceAlt = 109,
    OralLearningDetailAlt = 110,
    OralLearningSummaryAlt = 111,
    SimpleDialogue = 112,
    ListeningComprehensive = 113,  // chosen like a listening-test page
    Cloze = 114,
    SimpleContentAlt = 200,
    SimpleContentAlt2 = 201,
};
}  // namespace CourseSubtype
