/*
 * Turns the current item of a course run into a page view in two stages: the item's type fields
 * are mapped to a class name, then the registry is asked for a view of that name. Each page call
 * first stores a copy of the run's item, because the maker passes that stored copy to the view. An
 * unknown exam kind stops at the first stage with no view, while a name the registry cannot make
 * still yields the default page.
 */
#include "src/pages/StudentPageCreator.h"

#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/DefaultTemplateView.h"
#include "src/pages/PageTemplateRegistry.h"
#include "ui/View.h"

using base::Value;

namespace {
constexpr const char* kCoverClass = "CourseCoverView";
constexpr const char* kFallbackClass = "DefaultTemplateView";

// The choice page has the same class name here as for ordinary text answers; createExamTemplate()
// swaps in a separate maker name to force exam mode.
std::optional<std::string> examTemplateName(const std::string& kind) {
    if (kind == "multiple_choice") return "SelectWordsTemplate";  // in exam mode
    if (kind == "reading_comprehension") return "ReadingComprehensiveTestTemplate";
    if (kind == "jumbled_sentence") return "StudentClozeTestTemplate";
    if (kind == "exam_group_cover") return "StudentExamQuestionGroupCoverTemplate";
    return std::nullopt;
}

// Unlike the exam kinds, an unknown text here is not refused but gets the general test page.
std::string listeningTemplateName(const std::string& typeString) {
    if (typeString == "listening_group_cover") return "ListeningGroupCoverView";
    if (typeString == "group_test_item_picture") return "StudentSelectImageByListenArticleTemplate";
    if (typeString == "group_test_item_audio") return "AudioComprehensiveTestTemplate";
    if (typeString == "group_test_item_video") return "VideoComprehensiveTestTemplate";
    return "ComprehensiveTestTemplate";
}
}  // namespace

std::optional<std::string> StudentPageCreator::templateClassNameForItem(const Value& item) {
    const Value type = item.get("type");
    // A text type marks an exam item and is settled here, before the integer switch:
    // "jumbled_sentence" gives StudentClozeTestTemplate, and an unknown text gives nullopt rather
    // than the fallback class.
    if (type.isString()) return examTemplateName(type.stringValue());
    const std::string typeString = item.get("type_string").stringValue();
    switch (asPageType(type.integerValue())) {
        case PageType::WordChoosePicture:
        case PageType::SoundChoosePicture:
            return "StudentSelectImageTemplate";
        case PageType::FillBlanks:
            return "FillInTheBlanksTemplate";
        case PageType::LookAndSay:
            return "StudentLookAndSayTemplate";
        case PageType::TextAnswer:
        case PageType::TextAnswerForCoins:
            return "SelectWordsTemplate";
        case PageType::Dictation:
            return "DictationTemplate";
        case PageType::ListeningTest:
            return listeningTemplateName(typeString);
        case PageType::Dialogue:
            return typeString == "content_scene_video" ? "StudentVideoDialogueTemplate"
                                                       : "StudentDialogueTemplate";
        case PageType::OpenQuestion:
            return "StudentOpenQuestionTemplate";
        case PageType::Title:
            return "StudentTitlePageView";
        case PageType::WordStudy:
            return "LearnWordTemplate";
        case PageType::MultiMediaStudy:
        case PageType::MultiMediaStudyAlt:
        case PageType::MultiMediaStudyAlt2:
            return "LearnArticleTemplate";
        default:
            // A type number without a case of its own can still be a dialogue if its type_string
            // says so.
            return typeString == "content_scene" ? "StudentDialogueTemplate" : kFallbackClass;
    }
}

std::shared_ptr<ui::View> StudentPageCreator::make(const std::string& className) {
    const gfx::Rect frame = PLECommonTools::getTestFrameRect();
    // Reads info_, so callers that show an item must refresh it first.
    if (auto view = PageTemplateRegistry::make(className, frame, info_, -1)) return view;
    // A kind whose template is not built yet still gives a page to turn on from.
    return DefaultTemplateView::create(frame);
}

StudentPageCreator::StudentPageCreator(std::shared_ptr<CourseRun> run)
    : run_(run ? std::move(run) : TestInfoManager::sharedInstance().currentRun()) {}

std::shared_ptr<ui::View> StudentPageCreator::getTestView() {
    // Copied so that info() stays with the item this page was made for when the run moves on. It
    // is replaced even if the kind turns out to be unknown, whereas createExamTemplate() leaves it
    // untouched in that case.
    info_ = run_->testItemInfo().copy();
    const auto className = templateClassNameForItem(info_);
    if (!className) return nullptr;
    return make(*className);
}

std::shared_ptr<ui::View> StudentPageCreator::createExamTemplate(const std::string& examKind) {
    const auto className = examTemplateName(examKind);
    if (!className) return nullptr;
    // The page shows the run's current item, whatever page was made before it; a choice page
    // made here is in exam mode whether or not the item names its kind.
    info_ = run_->testItemInfo().copy();
    return make(examKind == "multiple_choice" ? std::string(kExamModeSelectWordsMaker)
                                              : *className);
}

std::shared_ptr<ui::View> StudentPageCreator::getTestViewCover() {
    // info_ is not refreshed for a cover: the view gets the copy from the last page made, or an
    // empty Value before the first.
    auto cover = make(kCoverClass);
    lastCover_ = cover;
    return cover;
}

bool StudentPageCreator::isCourseCover(const std::shared_ptr<ui::View>& view) const {
    if (!view) return false;
    // The class name recognises a registered cover from any creator. A cover that came out as the
    // default page has another class, so it is matched by identity, and only against the latest
    // one made here. An expired lastCover_ gives null, which cannot match because null views were
    // turned away above.
    return view->className() == kCoverClass || view == lastCover_.lock();
}
