/*
 * Turns page records into views in two steps: a table over the record's type, subtype and kind
 * strings gives a template class name, and the registry's maker for that name builds the view,
 * with a default page when it gives none. createTestView first stores a copy of the record, its
 * list position and its page type in the creator, and getTestTemplate then builds from that stored
 * state. The stored page type outlives the call, so the course cover depends on the page built
 * last, or on the first record before that. Extra pages skip the table and go to the registry by
 * fixed name. Records and current index live in the page list shared with the engine.
 */
#include "src/pages/TeacherPageCreator.h"

#include <map>
#include <utility>

#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PageType.h"
#include "src/pages/CourseDataDocument.h"
#include "src/pages/DefaultTemplateView.h"
#include "src/pages/PageTemplateRegistry.h"
#include "src/pages/TeacherPageHooks.h"
#include "src/pages/TeacherPageList.h"
#include "ui/View.h"

using base::Value;

namespace {

// Stands for page types and exam kinds the table has no template for. The registry is still asked
// for this name first; getTestTemplate makes the default view itself only when that gives nothing.
constexpr const char* kCreatorFallbackClass = "DefaultTemplateView";
constexpr std::int64_t kCreatorExamPageType = pageTypeNumber(PageType::Exam);
constexpr std::int64_t kCreatorListeningPageType = pageTypeNumber(PageType::ListeningTest);

// The order of the tests matters: type_string decides before any media is looked at, and audio
// goes before video. A record with both audio and video, and neither of the two type strings, gets
// AudioComprehensiveTemplate.
std::string comprehensiveTemplateName(const Value& record) {
    const std::string typeString = record.get("type_string").stringValue();
    if (typeString == "listening_group_cover") return "ComprehensiveCoverTemplate";
    if (typeString == "group_test_item_picture") return "TeacherSelectImageByListenArticleTemplate";
    if (CourseDataDocument::hasMedia(record, "audio")) return "AudioComprehensiveTemplate";
    if (CourseDataDocument::hasMedia(record, "video")) return "VideoComprehensiveTemplate";
    return "ComprehensiveExplanationTemplate";
}

// The type comes in beside the record because a course record may be looked up a second time with
// its subtype in place of its page type.
std::string templateNameForType(const Value& record, std::int64_t type) {
    switch (asPageType(type)) {
        case PageType::Course: {
            const std::int64_t subtype = CourseDataDocument::subtype(record);
            switch (subtype) {
                case CourseSubtype::Plain:
                    return "CourseBaseTemplateView";
                case CourseSubtype::Dialogue:
                    return record.get("type_string").stringValue() == "content_scene_video"
                               ? "TeacherVideoDialogueTemplate"
                               : "TeacherDialogueTemplate";
                case CourseSubtype::Word:
                    // A "complex" record holds its word itself, while the others keep theirs in
                    // "list"; TeacherPageList::summaryOfRecords makes the same distinction.
                    return record.get("type_string").stringValue() == "complex"
                               ? "WordComplexView"
                               : "CompareContainerView";
                case CourseSubtype::GrammarCover:
                case CourseSubtype::Grammar:
                    return "CompareContainerView";
                case CourseSubtype::Comprehensive:
                case CourseSubtype::ComprehensiveAlt:
                    return comprehensiveTemplateName(record);
                case CourseSubtype::SimpleContent:
                case CourseSubtype::SimpleContentAlt:
                case CourseSubtype::SimpleContentAlt2:
                    return "SimpleCourseContentTemplate";
                case CourseSubtype::OralLearningSurface:
                case CourseSubtype::OralLearningSurfaceAlt:
                    return "OralLearningSurfaceTemplate";
                case CourseSubtype::OralLearningDetail:
                case CourseSubtype::OralLearningDetailAlt:
                    return "OralLearningDetailTemplate";
                case CourseSubtype::OralLearningSummary:
                case CourseSubtype::OralLearningSummaryAlt:
                    return "OralLearningSummaryTemplate";
                case CourseSubtype::SimpleDialogue:
                    return "SimpleDialogueTemplate";
                case CourseSubtype::Cloze:
                    return "TeacherClozeTestTemplate";
                default:
                    // Any other subtype shows like a page of that type (113 like a listening
                    // page); it never leads back here, since subtype 0 is handled above.
                    return templateNameForType(record, subtype);
            }
        }
        case PageType::WordChoosePicture:
        case PageType::SoundChoosePicture:
            return "TeacherSelectImageTemplate";
        case PageType::FillBlanks:
            return "FillBlanksBySelectWordsTemplate";
        case PageType::LookAndSay:
            return "TeacherLookAndSayTemplate";
        case PageType::TextAnswer:
            return "SelectTextAnswerTemplate";
        case PageType::Sorting:
            return "SortPracticeTemplate";
        case PageType::Classifying:
            return "ClassifyPracticeTemplate";
        case PageType::ListeningTest:
        case PageType::ListeningComprehensive:
            return comprehensiveTemplateName(record);
        case PageType::Exam: {
            // Exam pages are told apart by "examtype"; "type_string" plays no part here.
            const std::string examType = record.get("examtype").stringValue();
            if (examType == "multiple_choice") return "TeacherSimpleSelectTextAnswerTemplate";
            if (examType == "jumbled_sentence") return "TeacherClozeTestTemplate";
            if (examType == "reading_comprehension") return "ReadingComprehensiveExamTemplate";
            if (examType == "exam_group_cover") return "TeacherExamQuestionGroupCoverTemplate";
            // An exam kind this version does not know still needs a page to turn on from.
            return kCreatorFallbackClass;
        }
        case PageType::OpenQuestion:
            return "TeacherOpenQuestionTemplate";
        default:
            return kCreatorFallbackClass;
    }
}

// The registered maker's view, or the plain view an extra page falls back to.
std::shared_ptr<ui::View> makeExtraPage(const std::string& className, const Value& record) {
    const gfx::Rect frame = DeviceTools::getDeviceViewHorizontalFrame();
    if (auto view = PageTemplateRegistry::make(className, frame, record, -1)) return view;
    return ui::View::create(frame);
}

}  // namespace

void TeacherPageCreator::registerTemplate(const std::string& className, TemplateMaker maker) {
    PageTemplateRegistry::registerTemplate(className, std::move(maker));
}

bool TeacherPageCreator::isTemplateRegistered(const std::string& className) {
    return PageTemplateRegistry::isTemplateRegistered(className);
}

void TeacherPageCreator::unregisterAllTemplatesForTesting() {
    PageTemplateRegistry::unregisterAllTemplatesForTesting();
}

// The new list takes the records into an array of its own, and anything but an array leaves it
// empty.
TeacherPageCreator::TeacherPageCreator(base::Value testViewInfoArray)
    : TeacherPageCreator(std::make_shared<TeacherPageList>(testViewInfoArray)) {}

// A null list is replaced by an empty one, so pageList_ is never null and the other methods use it
// without a check.
TeacherPageCreator::TeacherPageCreator(std::shared_ptr<TeacherPageList> pageList)
    : pageList_(pageList ? std::move(pageList) : std::make_shared<TeacherPageList>()) {
    // Gives the course cover a page type before any content page is built. An empty list leaves
    // the Course default, and replacing the records later does not refresh the type until the next
    // createTestView.
    if (!pageList_->empty()) pageType_ = CourseDataDocument::pageType(pageList_->records().at(0));
}

TeacherPageCreator::~TeacherPageCreator() = default;

std::string TeacherPageCreator::templateClassNameForRecord(const base::Value& record) {
    return templateNameForType(record, CourseDataDocument::pageType(record));
}

// Takes a position among the records, not a page index: with 3 extra pages in front, page index 5
// is position 2. A position outside the list returns nullptr and leaves the record being built as
// it was.
std::shared_ptr<ui::View> TeacherPageCreator::createTestView(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= pageList_->count()) return nullptr;
    const Value record = pageList_->recordAtPosition(index);
    pageType_ = CourseDataDocument::pageType(record);
    // The template gets its own copy, and its place in the list beside it; the list never sees
    // what the template writes into its record.
    singleViewInfoDictionary_ = record.isDictionary() ? record.copy() : Value::dictionary();
    singleViewPageIndex_ = index;
    return getTestTemplate(pageType_);
}

// Reads only the stored record and position, so createTestView has to have set them first.
std::shared_ptr<ui::View> TeacherPageCreator::getTestTemplate(std::int64_t pageType) {
    (void)pageType;  // the record being built carries its own type
    const std::string className = templateClassNameForRecord(singleViewInfoDictionary_);
    // Goes by the record's own page type, not by the template chosen: a course record that reaches
    // an exam template through its subtype still gets the full frame. Both conditions must hold
    // for the frame that allows for the navigation bar.
    const bool listModeExam =
        testViewManagerType_ == 1 &&
        CourseDataDocument::pageType(singleViewInfoDictionary_) == kCreatorExamPageType;
    const gfx::Rect frame = listModeExam
                                ? DeviceTools::getDeviceViewWithNaviationBarHorizontalFrame()
                                : DeviceTools::getDeviceViewHorizontalFrame();
    std::shared_ptr<ui::View> view = PageTemplateRegistry::make(
        className, frame, singleViewInfoDictionary_, singleViewPageIndex_);
    // A class not built yet (or a maker that failed) still gives a page to turn on from.
    if (!view) view = DefaultTemplateView::create(frame);
    // Runs after the maker, so a template cannot count on the manager type while it is being
    // constructed. Views without the hooks, such as the fallback page, are left alone.
    if (auto* hooks = dynamic_cast<TeacherPageHooks*>(view.get()))
        hooks->setTestViewManagerType(static_cast<int>(testViewManagerType_));
    return view;
}

// Here the class id is reset after the view is made, so a class chosen while the title page is
// built does not stay chosen; createCourseCoverView resets it before.
std::shared_ptr<ui::View> TeacherPageCreator::createTitleView() {
    auto view = makeExtraPage("CourseTitleView", Value::null());
    TeacherGlobal::sharedInstance().setCurrentClassId(-1);
    return view;
}

std::shared_ptr<ui::View> TeacherPageCreator::createCourseCoverView() {
    // Before the cover is made: a teacher with one class has it chosen while the cover is built.
    auto& global = TeacherGlobal::sharedInstance();
    // Only listening and exam lists set the cover type; for other page types the global keeps its
    // earlier value.
    if (pageType_ == kCreatorListeningPageType) global.setExamCoverType(1);
    if (pageType_ == kCreatorExamPageType) global.setExamCoverType(0);
    global.setCurrentClassId(-1);
    return makeExtraPage("CourseCover",
                         Value::dictionary({{"type", pageType_ != kCreatorExamPageType}}));
}

// The keywords keep their order, and an empty list still makes the page, with an empty "info"
// array.
std::shared_ptr<ui::View> TeacherPageCreator::createKeywordCandidateView(
    const std::vector<std::string>& keywords) {
    Value info = Value::array();
    for (const auto& keyword : keywords) info.append(keyword);
    return makeExtraPage("KeywordCandidateView", Value::dictionary({{"info", info}}));
}

std::shared_ptr<ui::View> TeacherPageCreator::createCourseCountView(bool needShowStatistics) {
    return makeExtraPage("CourseCountTemplate",
                         Value::dictionary({{"needShowStatistics", needShowStatistics}}));
}

// Compares the view's own className(), not the name its record maps to; a null view counts as not
// oral.
bool TeacherPageCreator::isOralTemplate(const std::shared_ptr<ui::View>& view) {
    if (!view) return false;
    const std::string name = view->className();
    return name == "OralLearningSurfaceTemplate" || name == "OralLearningDetailTemplate" ||
           name == "OralLearningSummaryTemplate";
}

// The key lasts until the next createTestView, which replaces the whole dictionary, so a key set
// before that call is lost.
void TeacherPageCreator::setCompareGroupKey(const std::string& key) {
    if (!singleViewInfoDictionary_.isDictionary()) singleViewInfoDictionary_ = Value::dictionary();
    singleViewInfoDictionary_.set("CompareGroupKey", key);
}

const base::Value& TeacherPageCreator::testViewInfoArray() const {
    return pageList_->records();
}

// Changes the list for the engine too, since both hold the same object. The grammar flags are
// cleared with it, but the page count, extra page count and current index stay as they were and
// are the caller's to update.
void TeacherPageCreator::setTestViewInfoArray(const base::Value& list) {
    pageList_->setRecords(list);
}

std::int32_t TeacherPageCreator::currentTestIndex() const {
    return pageList_->currentIndex();
}

// Stored without a range check.
void TeacherPageCreator::setCurrentTestIndex(std::int32_t v) {
    pageList_->setCurrentIndex(v);
}
