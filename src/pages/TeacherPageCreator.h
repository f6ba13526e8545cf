#pragma once
// TeacherPageCreator: turns one record of the teacher page list into the page view that shows it,
// and makes the extra pages around the content (course title, course cover, keyword page, course
// count page). Template classes live above the page engine, so they register a maker under their
// class name (registerTemplate); a class that is not registered yet gives the fallback page.
// The creator reads the page list of its engine (TeacherPageList): the engine's records and index
// are the creator's, with no copy to keep in step.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "src/Common/tools/PageType.h"
#include "src/pages/PageTemplateRegistry.h"

namespace ui {
class View;
}
class TeacherPageList;

class TeacherPageCreator {
  public:
    // A page template's maker: the frame, the record (the template's own copy) and the record's
    // position in the page list (-1 for the extra pages, which are not in it).
    using TemplateMaker = PageTemplateRegistry::Maker;
    // Registers the maker of a page template class (replacing an earlier one) in the registry
    // both page creators share.
    static void registerTemplate(const std::string& className, TemplateMaker maker);
    static bool isTemplateRegistered(const std::string& className);
    // Forgets every maker (tests register their own fakes).
    static void unregisterAllTemplatesForTesting();

    // A creator over a list of its own holding `testViewInfoArray`.
    explicit TeacherPageCreator(base::Value testViewInfoArray);
    // A creator over an engine's page list.
    explicit TeacherPageCreator(std::shared_ptr<TeacherPageList> pageList);
    ~TeacherPageCreator();

    // The view of list position `index`; nullptr outside the list.
    std::shared_ptr<ui::View> createTestView(std::int32_t index);
    // The class name the record-to-template table gives for a record (for tests and logs). An
    // exam record of a kind this version does not know gives "DefaultTemplateView".
    static std::string templateClassNameForRecord(const base::Value& record);
    // The view of the record being built (set by createTestView).
    std::shared_ptr<ui::View> getTestTemplate(std::int64_t pageType);

    std::shared_ptr<ui::View> createTitleView();
    std::shared_ptr<ui::View> createCourseCoverView();
    std::shared_ptr<ui::View> createKeywordCandidateView(const std::vector<std::string>& keywords);
    std::shared_ptr<ui::View> createCourseCountView(bool needShowStatistics);
    // One of the three oral-learning templates (the curl transition).
    static bool isOralTemplate(const std::shared_ptr<ui::View>& view);
    // Stores "CompareGroupKey" in the record being built.
    void setCompareGroupKey(const std::string& key);

    const std::shared_ptr<TeacherPageList>& pageList() const { return pageList_; }
    const base::Value& testViewInfoArray() const;
    // Replaces the records of the list.
    void setTestViewInfoArray(const base::Value& list);
    std::int32_t currentTestIndex() const;
    void setCurrentTestIndex(std::int32_t v);
    std::int64_t testViewManagerType() const { return testViewManagerType_; }
    void setTestViewManagerType(std::int64_t v) { testViewManagerType_ = v; }
    std::int64_t pageType() const { return pageType_; }

  private:
    std::int64_t pageType_ = pageTypeNumber(PageType::Course);
    std::shared_ptr<TeacherPageList> pageList_;
    base::Value singleViewInfoDictionary_;
    // The list position of the record being built.
    std::int32_t singleViewPageIndex_ = -1;
    std::int64_t testViewManagerType_ = 0;
};
