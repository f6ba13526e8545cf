/*
 * Fills PageTemplateRegistry with the makers that build student pages, each filed under a
 * class-name string. A maker receives a frame, a record and an integer and returns a view; none of
 * the makers here uses the integer. Most classes go through one small template helper, while
 * SelectWordsTemplate is registered by hand because its create also takes an exam flag.
 * Registration itself builds no page: a view comes into being when a maker is run.
 */
#include "src/templates/student/StudentTemplateRegistry.h"

#include "src/pages/PageTemplateRegistry.h"
#include "src/pages/StudentPageCreator.h"
#include "src/templates/student/AudioComprehensiveTestTemplate.h"
#include "src/templates/student/ComprehensiveTestTemplate.h"
#include "src/templates/student/CourseCoverView.h"
#include "src/templates/student/DictationTemplate.h"
#include "src/templates/student/FillInTheBlanksTemplate.h"
#include "src/templates/student/LearnArticleTemplate.h"
#include "src/templates/student/LearnWordTemplate.h"
#include "src/templates/student/ReadingComprehensiveTestTemplate.h"
#include "src/templates/student/SelectWordsTemplate.h"
#include "src/templates/student/StudentClozeTestTemplate.h"
#include "src/templates/student/StudentCoverPages.h"
#include "src/templates/student/StudentDialogueTemplate.h"
#include "src/templates/student/StudentLookAndSayTemplate.h"
#include "src/templates/student/StudentOpenQuestionTemplate.h"
#include "src/templates/student/StudentSelectImageByListenArticleTemplate.h"
#include "src/templates/student/StudentSelectImageTemplate.h"
#include "src/templates/student/StudentVideoDialogueTemplate.h"
#include "src/templates/student/VideoComprehensiveTestTemplate.h"

namespace student_template_registry {
// T must offer a static create(frame, record) whose result converts to std::shared_ptr<ui::View>;
// a class that needs more arguments cannot use this helper. T is fixed at compile time, so the
// maker captures nothing.
template <class T>
void add(const char* className) {
    PageTemplateRegistry::registerTemplate(
        className,
        [](const gfx::Rect& frame, const base::Value& record,
           std::int32_t) -> std::shared_ptr<ui::View> { return T::create(frame, record); });
}
}  // namespace student_template_registry

void StudentTemplateRegistry::registerTemplates() {
    using student_template_registry::add;
    // The compiler does not tie the string to the class beside it. The string is the lookup key,
    // so renaming a class must leave its text alone unless the code that looks it up changes too.
    add<StudentSelectImageTemplate>("StudentSelectImageTemplate");
    add<StudentTitlePageView>("StudentTitlePageView");
    add<StudentExamQuestionGroupCoverTemplate>("StudentExamQuestionGroupCoverTemplate");
    add<ListeningGroupCoverView>("ListeningGroupCoverView");
    add<LearnWordTemplate>("LearnWordTemplate");
    add<StudentLookAndSayTemplate>("StudentLookAndSayTemplate");
    add<FillInTheBlanksTemplate>("FillInTheBlanksTemplate");
    add<ComprehensiveTestTemplate>("ComprehensiveTestTemplate");
    add<ReadingComprehensiveTestTemplate>("ReadingComprehensiveTestTemplate");
    add<StudentClozeTestTemplate>("StudentClozeTestTemplate");
    add<StudentSelectImageByListenArticleTemplate>("StudentSelectImageByListenArticleTemplate");
    add<StudentDialogueTemplate>("StudentDialogueTemplate");
    add<DictationTemplate>("DictationTemplate");
    add<AudioComprehensiveTestTemplate>("AudioComprehensiveTestTemplate");
    add<VideoComprehensiveTestTemplate>("VideoComprehensiveTestTemplate");
    add<LearnArticleTemplate>("LearnArticleTemplate");
    add<StudentVideoDialogueTemplate>("StudentVideoDialogueTemplate");
    add<CourseCoverView>("CourseCoverView");
    // An exam's "multiple_choice" item (a kind named by text) is answered in exam mode.
    PageTemplateRegistry::registerTemplate("SelectWordsTemplate",
                                           [](const gfx::Rect& frame, const base::Value& record,
                                              std::int32_t) -> std::shared_ptr<ui::View> {
                                               // The flag follows the kind of value held in "type":
                                               // text such as "multiple_choice" gives true, a
                                               // number such as 3 gives false.
                                               return SelectWordsTemplate::create(
                                                   frame, record, record.get("type").isString());
                                           });
    PageTemplateRegistry::registerTemplate(StudentPageCreator::kExamModeSelectWordsMaker,
                                           [](const gfx::Rect& frame, const base::Value& record,
                                              std::int32_t) -> std::shared_ptr<ui::View> {
                                               // This key passes true whatever "type" holds, so one
                                               // class serves two keys and a record with a numeric
                                               // type can still be opened in exam mode.
                                               return SelectWordsTemplate::create(frame, record,
                                                                                  true);
                                           });
    add<StudentOpenQuestionTemplate>("StudentOpenQuestionTemplate");
}
