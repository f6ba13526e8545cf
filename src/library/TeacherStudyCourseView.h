#pragma once
// TeacherStudyCourseView: the course card of the teacher's recommendation row, a StudyCourseView
// that can carry a learned-by badge at its top right ("12" over "人已学").

#include <memory>
#include <string>

#include "src/library/StudyCourseView.h"

class TeacherStudyCourseView : public StudyCourseView {
  public:
    static std::shared_ptr<TeacherStudyCourseView> create(const gfx::Rect& frame) {
        return make<TeacherStudyCourseView>(frame);
    }
    explicit TeacherStudyCourseView(const gfx::Rect& frame) : StudyCourseView(frame) {}
    std::string className() const override { return "TeacherStudyCourseView"; }

    // Shows the badge with the number of students who learned the course (replacing an earlier
    // badge).
    void initStudiedStudentCountView(long count);
    // Removes the badge: a card whose count is not known shows none.
    void removeStudiedStudentCountView();
    // The size of a text in a font within a maximum size, lines broken as a label would.
    static gfx::Size sizeWithText_font_maxSize(const std::string& text, const gfx::Font& font,
                                               gfx::Size maxSize);

    const std::shared_ptr<ui::View>& studiedCountView() const { return studiedCountView_; }

  private:
    std::shared_ptr<ui::View> studiedCountView_;
};
