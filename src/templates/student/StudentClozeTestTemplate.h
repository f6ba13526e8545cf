#pragma once
// StudentClozeTestTemplate: the cloze page (exam item "jumbled_sentence"): a passage with
// numbered blanks above its sub-questions, one per blank. Each pick is written into its blank as
// "answer(n)" and the passage follows the sub-question on screen. After submission the passage
// shows each blank green or red, and a two-part switch ("正确答案" / "我的回答") shows the passage
// with every right answer or the student's own. Records "student_template_quiz_cloze" when it
// goes away.

#include <cstdint>
#include <memory>
#include <string>

#include "src/templates/student/ReadingComprehensiveTestTemplate.h"

namespace ui {
class SegmentedControl;
}
class ClozeTestCoordinator;
class ClozeTextReadingViewHelper;

class StudentClozeTestTemplate : public ExamComprehensiveTestTemplate {
  public:
    struct Sizes {
        double textHeight, widthInset, pagerHeight, questionOffsetY;
    };
    static Sizes sizes();
    static constexpr const char* kRightTextTitle = "正确答案";
    static constexpr const char* kMyAnswerTitle = "我的回答";

    static std::shared_ptr<StudentClozeTestTemplate> create(const gfx::Rect& frame,
                                                            const base::Value& info);
    using ExamComprehensiveTestTemplate::ExamComprehensiveTestTemplate;
    ~StudentClozeTestTemplate() override;
    std::string className() const override { return "StudentClozeTestTemplate"; }

    void initVariables() override;
    void createReadTextView() override;
    void createTextComprehensiveTest() override;
    void handleSelectedAnswer(const ExamAnswerInfo& record, const std::string& text,
                              std::int32_t index, bool right) override;
    std::int64_t actionAfterAnswer(bool addCoinsNow) override;
    void toggleFullRightText(int index);

    const std::shared_ptr<ClozeTestCoordinator>& coordinator() const { return coordinator_; }
    const std::shared_ptr<ClozeTextReadingViewHelper>& clozeTextReadingViewHelper() const {
        return clozeTextReadingViewHelper_;
    }
    const std::shared_ptr<ui::SegmentedControl>& resultSwitch() const { return resultSwitch_; }

  protected:
    void createCustomView() override;

  private:
    void createToggleFullRightTextButton();
    std::shared_ptr<ClozeTestCoordinator> coordinator_;
    std::shared_ptr<ClozeTextReadingViewHelper> clozeTextReadingViewHelper_;
    std::shared_ptr<ui::SegmentedControl> resultSwitch_;
};
