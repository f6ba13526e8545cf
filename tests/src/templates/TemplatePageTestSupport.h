#pragma once
// How the page tests reach a page: through the real page creator with every template registered,
// as the page engine makes it, in the tablet world of the page views with one window.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "PageViewsTestSupport.h"
#include "base/Value.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/View.h"

namespace templatetest {

// The page the creator makes for `record` as the first page of a list shown by an engine of
// `managerType` (0 lesson pages, 1 the exam maker's list), as a T; nullptr, with a failure that
// names the class made, when it is another class.
template <class T>
std::shared_ptr<T> makeAs(const base::Value& record, std::int64_t managerType = 0) {
    TeacherTemplateRegistry::registerTemplates();  // as at launch
    TeacherPageCreator creator(base::Value::array({record}));
    creator.setTestViewManagerType(managerType);
    auto view = creator.createTestView(0);
    auto page = std::dynamic_pointer_cast<T>(view);
    EXPECT_TRUE(page) << TeacherPageCreator::templateClassNameForRecord(record) << " gave "
                      << (view ? view->className() : std::string("nothing"));
    return page;
}

// An extra page (course title, cover, keyword page, count page), made by its registered maker
// the way the creator makes it: outside the list, with `record` as its settings.
template <class T>
std::shared_ptr<T> makeExtraAs(
    const std::string& className, const base::Value& record = {},
    const gfx::Rect& frame = DeviceTools::getDeviceViewHorizontalFrame()) {
    auto maker = TeacherTemplateRegistry::makerFor(className);
    EXPECT_TRUE(maker) << className;
    if (!maker) return nullptr;
    auto page = std::dynamic_pointer_cast<T>(maker(frame, record, -1));
    EXPECT_TRUE(page) << className << " made another class";
    return page;
}

// The world of the page tests: the tablet, one white window, every template registered.
class PageWorld : public pageviewstest::World {
  protected:
    void SetUp() override {
        pageviewstest::World::SetUp();
        TeacherTemplateRegistry::registerTemplates();
    }
    // makeAs, then put on the window.
    template <class T>
    std::shared_ptr<T> showAs(const base::Value& record, std::int64_t managerType = 0) {
        auto page = makeAs<T>(record, managerType);
        if (page) window_->addSubview(page);
        return page;
    }
};

}  // namespace templatetest
