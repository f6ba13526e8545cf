#pragma once
// TeacherBaseTemplateView: the base of the teacher's page templates. It keeps the page record it
// was made with (a copy with "PageIndex"), answers the page engine's hooks the way every template
// does unless it says otherwise (a turn may go ahead; the page id is the record's "checksum"),
// and turns pages on a left or right swipe by posting "DidPageSwiped" with the engine type it
// was given, so that both the lesson engine and a list-mode engine act on its swipes. While
// TeacherGlobal says swiping is off (a roll call, an exam being set up) it posts nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/pages/TeacherPageHooks.h"
#include "ui/View.h"

class TeacherBaseTemplateView : public ui::View, public TeacherPageHooks {
  public:
    static std::shared_ptr<TeacherBaseTemplateView> create(const gfx::Rect& frame,
                                                           const base::Value& record);
    std::string className() const override { return "TeacherBaseTemplateView"; }

    const base::Value& info() const { return info_; }

    std::optional<bool> canPageTransition() override { return true; }
    std::optional<std::string> getPageId() override;
    void setTestViewManagerType(int type) override { testViewManagerType_ = type; }
    std::int64_t testViewManagerType() const { return testViewManagerType_; }

    // Posts "DidPageSwiped" (0 forward, 1 back) with this page's engine type, when swiping is on.
    void postSwipe(std::int64_t direction);

    // Public for make_shared only; use create().
    TeacherBaseTemplateView(const gfx::Rect& frame, base::Value record)
        : ui::View(frame), info_(std::move(record)) {}

  protected:
    // Adds the swipe recognisers; subclasses that build content call the base first.
    void setUp() override;

    base::Value info_;
    std::int64_t testViewManagerType_ = 0;
};
