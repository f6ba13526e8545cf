/*
 * Runs a TeacherPageManager against recording pages instead of real templates. The fixture
 * registers one factory per template name. When the creator asks for a page, the factory builds a
 * fake from the record, lets the test adjust it and keeps a shared pointer to it. Hook calls on
 * the fakes and the observed notifications land in two fixture lists, which tests compare with
 * what the engine shows. A test makes the engine before starting it, and sets its page adjustment
 * before the pages it should affect are built.
 */
#pragma once
// A teacher world for the page engine tests: a logged-in teacher with an open store, a course
// cached under "select/b1" as "c1", fake page templates registered under every class name the
// creator can ask for (each records the hooks the engine calls), and a window holding the page
// view. Fakes label themselves with their record's "checksum" (a folded word page "fold:<word>",
// an extra page its class name) and draw that label, so pictures show which page is where.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/pages/PagesEnvironment.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherPageHooks.h"
#include "src/pages/TeacherPageManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace pagetest {

// Uses EXPECT because a gtest ASSERT cannot appear in a function that returns a value. Malformed
// text therefore fails the test, but the caller still receives result.value and carries on.
inline base::Value json(const char* text) {
    auto result = base::Json::parse(text);
    EXPECT_TRUE(result.ok()) << text;
    return result.value;
}

// Every class name the record-to-template table and the extra pages use.
inline const std::vector<std::string>& allTemplateNames() {
    // Built on the first call and then shared by reference. SetUp registers fakes from this list
    // alone, so a name missing here has no fake unless the test calls registerFake itself.
    static const std::vector<std::string> names = {"CourseBaseTemplateView",
                                                   "TeacherVideoDialogueTemplate",
                                                   "TeacherDialogueTemplate",
                                                   "WordComplexView",
                                                   "CompareContainerView",
                                                   "SimpleCourseContentTemplate",
                                                   "OralLearningSurfaceTemplate",
                                                   "OralLearningDetailTemplate",
                                                   "OralLearningSummaryTemplate",
                                                   "SimpleDialogueTemplate",
                                                   "TeacherClozeTestTemplate",
                                                   "TeacherSelectImageTemplate",
                                                   "FillBlanksBySelectWordsTemplate",
                                                   "TeacherLookAndSayTemplate",
                                                   "SelectTextAnswerTemplate",
                                                   "SortPracticeTemplate",
                                                   "ClassifyPracticeTemplate",
                                                   "ComprehensiveCoverTemplate",
                                                   "TeacherSelectImageByListenArticleTemplate",
                                                   "AudioComprehensiveTemplate",
                                                   "VideoComprehensiveTemplate",
                                                   "ComprehensiveExplanationTemplate",
                                                   "TeacherSimpleSelectTextAnswerTemplate",
                                                   "ReadingComprehensiveExamTemplate",
                                                   "TeacherExamQuestionGroupCoverTemplate",
                                                   "TeacherOpenQuestionTemplate",
                                                   "CourseTitleView",
                                                   "CourseCover",
                                                   "KeywordCandidateView",
                                                   "CourseCountTemplate"};
    return names;
}

// Both a view the engine can place and the hook interface it calls. Answers come from plain
// fields, so a test scripts a page by setting them, and the void hooks other than
// setTestViewManagerType write to the log.
class FakePage : public ui::View, public TeacherPageHooks {
  public:
    using ui::View::View;
    std::string name;
    // Label source for this page: label() reads it on each call, so log entries follow later
    // changes to it while the drawn text does not.
    base::Value record;
    // The list position the creator handed over (-1 for an extra page).
    std::int32_t pageIndex = -1;
    // Stays -1 until setTestViewManagerType is called, which lets a test tell "never set" from
    // type 0.
    int managerType = -1;
    // Not owned: points at the fixture's hookLog. While it is null, note() does nothing.
    std::vector<std::string>* log = nullptr;
    // Three states: empty means the page gives no answer, which differs from an explicit false.
    std::optional<bool> allow;
    std::optional<std::vector<std::string>> imageIds;
    std::optional<base::Value> transitionAnswer;
    bool hasMedia = false;
    bool canDelete = false;

    // Reports the registered template name instead of a C++ type, so one class can pose as any
    // template.
    std::string className() const override { return name; }
    // The "complex" check comes first, so a folded word page keeps its "fold:" label even if its
    // record also has a checksum. A record of type "complex" with word "cat" gives "fold:cat"; one
    // with checksum "p3" and another type gives "p3".
    std::string label() const {
        if (record.get("type_string").stringValue() == "complex")
            return "fold:" + record.get("word").stringValue();
        if (record.has("checksum")) return record.get("checksum").stringValue();
        return name;
    }
    // Entries read "hook:label", for example "begin:p3", so a single log shows both which hook ran
    // and on which page.
    void note(const std::string& what) {
        if (log) log->push_back(what + ":" + label());
    }
    std::optional<bool> canPageTransition() override { return allow; }
    std::optional<std::vector<std::string>> getImageIdArray() override { return imageIds; }
    // Ignores the ids it is asked about and returns the scripted answer, empty by default.
    std::optional<base::Value> getTransitionInfo(const std::vector<std::string>&) override {
        return transitionAnswer;
    }
    void prepareTransition(const base::Value&) override { note("prepare"); }
    void transition(const base::Value&) override {
        note("transition");
        // Moves its picture, as a page moving its shared images does.
        if (!subviews().empty()) subviews().front()->setAlpha(0.5);
    }
    void whenPageTransitionBegin() override { note("begin"); }
    void whenPageTransitionFinished() override { note("finished"); }
    bool respondsToAddMedia() const override { return hasMedia; }
    void addMedia() override { note("media"); }
    void pausePlayers() override { note("pause"); }
    void stopPlayers() override { note("stop"); }
    bool respondsToDeletePage() const override { return canDelete; }
    void deletePage() override { note("delete"); }
    void checkIsShowHelp() override { note("help"); }
    void setTestViewManagerType(int type) override { managerType = type; }
};

// A dynamic_cast of a null pointer gives null, so an empty view falls through to "none". A view
// that is not a fake reads "plain:" plus its class name.
inline std::string labelOf(const std::shared_ptr<ui::View>& view) {
    if (auto* page = dynamic_cast<FakePage*>(view.get())) return page->label();
    return view ? "plain:" + view->className() : "none";
}

class EngineWorld : public ::testing::Test {
  protected:
    // A failed ASSERT here ends SetUp early; gtest then skips the test body but still runs
    // TearDown, so TearDown has to cope with members that are still empty.
    void SetUp() override {
        storagetest::resetWorld("alice");
        TeacherStorageWrapper::sharedInstance()->initStorage();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        auto& global = TeacherGlobal::sharedInstance();
        // The sub path and id match the ones cacheCourse writes under and makeEngine passes on;
        // change them together.
        global.setSubPathOfCacheCourse(std::string("select/b1"));
        global.setCurrentCategoryId(std::string("c1"));
        // Clears earlier registrations first, so the creator finds the fakes registered next and
        // nothing left from before.
        TeacherPageCreator::unregisterAllTemplatesForTesting();
        for (const auto& name : allTemplateNames()) registerFake(name);
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        parent_ = ui::View::create({0, 0, 1024, 768});
        parent_->setBackgroundColor(gfx::Color::fromRGB255(240, 240, 240));
        window_->addSubview(parent_);
        for (const char* name :
             {"MsgBeginToManagePageView", "MsgEndManagePageView", "MsgNeedDoubleTappedPageView",
              "DidPageShownInConsoleSize", "DidPageShownInNormalSize", "MsgNeedShowExamPanel",
              "MsgDidReachedPageBorder", "MakePageContainerFullScreen", "MakeFullScreen"}) {
            // The callback captures this, so the tokens are kept in the fixture and dropped in
            // TearDown before the fixture goes away.
            tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this](const base::Notification& n) { posts.push_back(n.name); }));
        }
    }
    // Releases the engine while the observers are still held. The factories capture this as well,
    // so they are unregistered before the fixture is destroyed.
    void TearDown() override {
        engine.reset();
        tokens_.clear();
        window_.reset();
        parent_.reset();
        TeacherPageCreator::unregisterAllTemplatesForTesting();
        PagesEnvironment::resetForTesting();
        base::resetAllForTesting();
    }

    void registerFake(const std::string& name) {
        TeacherPageCreator::registerTemplate(
            name, [this, name](const gfx::Rect& frame, const base::Value& record,
                               std::int32_t pageIndex) {
                auto page = ui::View::make<FakePage>(frame);
                page->name = name;
                page->record = record;
                page->pageIndex = pageIndex;
                page->log = &hookLog;
                page->setBackgroundColor(gfx::Color::fromRGB255(255, 252, 240));
                // Leaves 40 points on either side: a 1024-point page gets a 944-point label.
                auto text = ui::Label::create({40, 40, frame.size.width - 80, 80});
                // The text is fixed here, after name and record are set and before configure runs,
                // so a record changed in configure alters label() but not the picture.
                text->setText(page->label());
                text->setFont(gfx::Font::systemFont(48));
                page->addSubview(text);
                // Runs last, so it can override any field set above, and before the creator gets
                // the page back. An empty function is skipped.
                if (configure) configure(*page);
                // Shared ownership keeps a page inspectable after the engine has dropped it.
                made.push_back(page);
                return page;
            });
    }

    // The ASSERT returns from this helper alone: on failure the test is marked failed, but its
    // body goes on after the call. The same holds for setHasClasses.
    void cacheCourse(const base::Value& document) {
        ASSERT_TRUE(
            TeacherCourseInfoCacheManager::sharedInstance()->cacheCourseInfo_subPath_courseId(
                document, "select/b1", "c1"));
    }
    // One saved class is enough for a non-empty list; false saves an empty list over whatever was
    // stored.
    void setHasClasses(bool yes) {
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(
            yes ? base::Value::array({base::Value::dictionary({{"id", 7}, {"name", "1班"}})})
                : base::Value::array()));
    }
    // Replaces the fixture's engine, and the returned pointer shares ownership with it. Call this
    // before start, shown or listLabels, which dereference the engine.
    std::shared_ptr<TeacherPageManager> makeEngine(std::int64_t pageType) {
        engine = TeacherPageManager::create("c1", pageType, parent_);
        return engine;
    }
    // The course screen's start: no page shown, index set, one forward turn.
    void start(std::int32_t index = 0) {
        engine->removeCurrentView();
        engine->setCurrentTestIndex(index);
        engine->showNextPage(0);
        // Gives the main run loop a second, so work the turn scheduled within that time has run
        // before the test checks anything.
        runFor(1);
    }
    void runFor(double seconds) { base::RunLoop::main().runFor(seconds); }
    std::string shown() const { return labelOf(engine->currentView()); }
    // Follows the same folding rule as FakePage::label, so entries can be compared with shown().
    // There is no fallback to a class name here, since a record alone does not carry one.
    std::vector<std::string> listLabels() const {
        std::vector<std::string> labels;
        for (const auto& record : engine->testViewInfoArray().items()) {
            if (record.get("type_string").stringValue() == "complex")
                labels.push_back("fold:" + record.get("word").stringValue());
            else
                labels.push_back(record.get("checksum").stringValue());
        }
        return labels;
    }
    // Counts exact name matches since SetUp, or since the test last cleared posts.
    int count(const std::string& name) const {
        return static_cast<int>(std::count(posts.begin(), posts.end(), name));
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::View> parent_;
    std::shared_ptr<TeacherPageManager> engine;
    // Affects pages built after it is set; those already in made stay as they are.
    std::function<void(FakePage&)> configure;
    // In creation order, so back() is the newest page. A page rebuilt for the same record appears
    // again as a separate entry.
    std::vector<std::shared_ptr<FakePage>> made;
    // One list for all fakes, so the order of hooks across two pages in a turn can be checked too.
    std::vector<std::string> hookLog;
    // Names in the order the observers received them, limited to those SetUp subscribes to.
    std::vector<std::string> posts;
    std::vector<base::ObserverToken> tokens_;
};

}  // namespace pagetest
