/*
 * Holds one table that pairs class names with functions that build the matching page view, and
 * offers it in two ways. registerTemplates hands every pair to the page creator, while makerFor
 * looks up a single name in the same table, so the two cannot drift apart. Most makers just pass
 * the frame and record to the template's create; a few first pick values out of the record, use
 * the page index or adjust the finished page.
 */
#include "src/templates/teacher/TeacherTemplateRegistry.h"

#include <utility>
#include <vector>

#include "src/templates/teacher/AudioComprehensiveTemplate.h"
#include "src/templates/teacher/ClassifyPracticeTemplate.h"
#include "src/templates/teacher/CompareContainerView.h"
#include "src/templates/teacher/ComprehensiveCoverTemplate.h"
#include "src/templates/teacher/ComprehensiveExplanationTemplate.h"
#include "src/templates/teacher/CourseBaseTemplateView.h"
#include "src/templates/teacher/CourseCountTemplate.h"
#include "src/templates/teacher/CourseCover.h"
#include "src/templates/teacher/CourseTitleView.h"
#include "src/templates/teacher/FillBlanksBySelectWordsTemplate.h"
#include "src/templates/teacher/KeywordCandidateView.h"
#include "src/templates/teacher/OralLearningDetailTemplate.h"
#include "src/templates/teacher/OralLearningSummaryTemplate.h"
#include "src/templates/teacher/OralLearningSurfaceTemplate.h"
#include "src/templates/teacher/ReadingComprehensiveExamTemplate.h"
#include "src/templates/teacher/SelectTextAnswerTemplate.h"
#include "src/templates/teacher/SimpleCourseContentTemplate.h"
#include "src/templates/teacher/SimpleDialogueTemplate.h"
#include "src/templates/teacher/SortPracticeTemplate.h"
#include "src/templates/teacher/TeacherClozeTestTemplate.h"
#include "src/templates/teacher/TeacherDialogueTemplate.h"
#include "src/templates/teacher/TeacherExamQuestionGroupCoverTemplate.h"
#include "src/templates/teacher/TeacherLookAndSayTemplate.h"
#include "src/templates/teacher/TeacherOpenQuestionTemplate.h"
#include "src/templates/teacher/TeacherSelectImageByListenArticleTemplate.h"
#include "src/templates/teacher/TeacherSelectImageTemplate.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "src/templates/teacher/TeacherVideoDialogueTemplate.h"
#include "src/templates/teacher/VideoComprehensiveTemplate.h"
#include "src/templates/teacher/WordComplexView.h"

namespace teacher_template_registry {

using Maker = TeacherPageCreator::TemplateMaker;

// The table is built on the first call and then lives until the program ends, so the returned
// reference stays valid for both callers. The makers capture nothing, which means that everything
// a page needs has to come in through the frame, the record and the page index.
const std::vector<std::pair<std::string, Maker>>& makers() {
    static const std::vector<std::pair<std::string, Maker>> table = {
        {"CourseBaseTemplateView",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             // Each maker declares a ui::View pointer as its result, and the template's own
             // pointer type converts to it on return. The name beside a maker is plain text that
             // the compiler does not compare with the class, so renaming a class leaves its key
             // unchanged until someone edits it.
             return CourseBaseTemplateView::create(frame, record);
         }},
        {"CourseTitleView",
         [](const gfx::Rect& frame, const base::Value&, std::int32_t) -> std::shared_ptr<ui::View> {
             // The record parameter has no name because this view is built from the frame alone.
             return CourseTitleView::create(frame);
         }},
        {"CourseCover",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             // The has test separates a missing entry from one that is false. Without a type the
             // cover is made with 1, with false it is made with 0, and reading the entry directly
             // would leave the missing case to boolValue.
             const bool type = record.has("type") ? record.get("type").boolValue() : true;
             return CourseCover::initWithFrame_type(frame, type ? 1 : 0);
         }},
        {"KeywordCandidateView",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             std::vector<std::string> keywords;
             // The list is kept in a local so that it outlives the loop over its items.
             const base::Value info = record.get("info");
             for (const base::Value& entry : info.items()) {
                 // The text is read only after the test has shown that there is some. An info list
                 // of "cat", 5 and "dog" therefore gives the keywords "cat" and "dog", in that
                 // order, and an empty list gives a view without keywords.
                 if (auto word = entry.asString()) keywords.emplace_back(*word);
             }
             // The finished list is handed over by move, so keywords must not be used after this
             // call.
             return KeywordCandidateView::create(frame, std::move(keywords));
         }},
        {"CourseCountTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             // Only the flag is taken from the record. Unlike the cover above there is no has
             // test, so a missing entry gives whatever boolValue makes of it.
             return CourseCountTemplate::create(frame,
                                                record.get("needShowStatistics").boolValue());
         }},
        {"CompareContainerView",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t pageIndex) -> std::shared_ptr<ui::View> {
             // The one maker that passes on the page index; the others leave that parameter
             // unnamed.
             return CompareContainerView::create(frame, record, pageIndex);
         }},
        {"WordComplexView",
         [](const gfx::Rect& frame, const base::Value& record, std::int32_t)
             -> std::shared_ptr<ui::View> { return WordComplexView::create(frame, record); }},
        {"TeacherDialogueTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return TeacherDialogueTemplate::create(frame, record);
         }},
        {"TeacherVideoDialogueTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return TeacherVideoDialogueTemplate::create(frame, record);
         }},
        {"SimpleDialogueTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return SimpleDialogueTemplate::create(frame, record);
         }},
        {"TeacherSelectImageTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             // This name is close to that of the next entry, but lookup compares whole names, so
             // neither can stand in for the other.
             return TeacherSelectImageTemplate::create(frame, record);
         }},
        {"TeacherSelectImageByListenArticleTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return TeacherSelectImageByListenArticleTemplate::create(frame, record);
         }},
        {"SelectTextAnswerTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             // A separate class from TeacherSimpleSelectTextAnswerTemplate further down. A record
             // meant for one is not redirected to the other, and only the other gets the extra
             // remark step.
             return SelectTextAnswerTemplate::create(frame, record);
         }},
        {"ComprehensiveCoverTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return ComprehensiveCoverTemplate::create(frame, record);
         }},
        {"ComprehensiveExplanationTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return ComprehensiveExplanationTemplate::create(frame, record);
         }},
        {"ReadingComprehensiveExamTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return ReadingComprehensiveExamTemplate::create(frame, record);
         }},
        {"TeacherExamQuestionGroupCoverTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return TeacherExamQuestionGroupCoverTemplate::create(frame, record);
         }},
        {"TeacherClozeTestTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return TeacherClozeTestTemplate::create(frame, record);
         }},
        // Exam items merged into the course: a page of its own, remarks allowed.
        {"TeacherSimpleSelectTextAnswerTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             // The form of create without the third argument leaves needResetContentOffset false,
             // so the page keeps the frame it is given and its scroll view can scroll, where the
             // embedded form would resize itself to its content.
             auto page = TeacherSimpleSelectTextAnswerTemplate::create(frame, record);
             // Set on the finished page, so code that runs during creation still sees remarks as
             // not allowed. That is enough for addRemark, which reads the flag when it is called.
             // Pages made elsewhere keep the default of false unless their maker does the same.
             page->setCanAddRemark(true);
             return page;
         }},
        {"SortPracticeTemplate",
         [](const gfx::Rect& frame, const base::Value& record, std::int32_t)
             -> std::shared_ptr<ui::View> { return SortPracticeTemplate::create(frame, record); }},
        {"ClassifyPracticeTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return ClassifyPracticeTemplate::create(frame, record);
         }},
        {"TeacherLookAndSayTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return TeacherLookAndSayTemplate::create(frame, record);
         }},
        {"FillBlanksBySelectWordsTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return FillBlanksBySelectWordsTemplate::create(frame, record);
         }},
        {"VideoComprehensiveTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return VideoComprehensiveTemplate::create(frame, record);
         }},
        {"AudioComprehensiveTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return AudioComprehensiveTemplate::create(frame, record);
         }},
        {"OralLearningSurfaceTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return OralLearningSurfaceTemplate::create(frame, record);
         }},
        {"OralLearningDetailTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return OralLearningDetailTemplate::create(frame, record);
         }},
        {"OralLearningSummaryTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return OralLearningSummaryTemplate::create(frame, record);
         }},
        {"SimpleCourseContentTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             return SimpleCourseContentTemplate::create(frame, record);
         }},
        {"TeacherOpenQuestionTemplate",
         [](const gfx::Rect& frame, const base::Value& record,
            std::int32_t) -> std::shared_ptr<ui::View> {
             // A further template needs its header included above and an entry in this list.
             // Without the entry registerTemplates does not announce it and makerFor returns an
             // empty maker for its name.
             return TeacherOpenQuestionTemplate::create(frame, record);
         }},
    };
    return table;
}

}  // namespace teacher_template_registry

void TeacherTemplateRegistry::registerTemplates() {
    // Pairs are passed on in table order and are bound by reference, so the loop itself copies
    // neither names nor makers.
    for (const auto& [name, maker] : teacher_template_registry::makers()) {
        TeacherPageCreator::registerTemplate(name, maker);
    }
}

TeacherPageCreator::TemplateMaker TeacherTemplateRegistry::makerFor(const std::string& className) {
    // A plain search from the top, with exact and case-sensitive comparison. If a name stood in
    // the table twice, this would return the first maker, while registerTemplates would hand both
    // to the creator, so names should stay unique.
    for (const auto& [name, maker] : teacher_template_registry::makers()) {
        if (name == className) return maker;
    }
    // An unknown name is not an error here. The caller gets an empty maker and has to test it
    // before calling it.
    return {};
}
