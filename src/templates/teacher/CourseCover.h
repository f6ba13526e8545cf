#pragma once
// CourseCover: the page after the title where the teacher picks the class being taught, from the
// cached class list (TeacherCourseInfoPersistenceManager). Picking a class makes it current
// (TeacherGlobal) and posts "MsgDidSelectedClass" with "examType" (1 for lessons and listening
// tests, 0 for after-class exams, so the right results are fetched) and
// "AutoSelectClassFromCover" (the choice came from this page, not from the class picker).
// Entries without an id are not offered.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/View.h"

namespace ui {
class Button;
}

class CourseCover : public ui::View {
  public:
    // `type`: true except for after-class exams.
    static std::shared_ptr<CourseCover> create(const gfx::Rect& frame, bool type);
    std::string className() const override { return "CourseCover"; }

    bool type() const { return type_; }
    // One button per offered class, in list order.
    const std::vector<std::shared_ptr<ui::Button>>& classButtons() const { return classButtons_; }
    void selectClassAtIndex(std::size_t index);

    CourseCover(const gfx::Rect& frame, bool type) : ui::View(frame), type_(type) {}

  protected:
    void setUp() override;

  private:
    bool type_ = true;
    std::vector<std::int64_t> classIds_;
    std::vector<std::shared_ptr<ui::Button>> classButtons_;
};
