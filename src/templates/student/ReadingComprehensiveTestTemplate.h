#pragma once
// The comprehensive tests whose material is a passage. ExamComprehensiveTestTemplate shows the
// passage read-only at the top and pages the item's "questions" horizontally under it; the
// passage counts as read after 0.3 s per word, starting once its word count has arrived.
// Its statistic record holds the number of questions, the ids answered right and type 1; the
// passage's words count only when it was read.
// ReadingComprehensiveTestTemplate (exam item "reading_comprehension") adds the red divider
// under the passage and records "student_template_quiz_reading_comp" when it goes away.

#include <cstdint>
#include <memory>
#include <string>

#include "src/templates/student/ComprehensiveTestTemplate.h"
#include "ui/TextView.h"

namespace ui {
class ImageView;
}

class ExamComprehensiveTestTemplate : public ComprehensiveTestTemplate,
                                      public ui::TextViewDelegate {
  public:
    using ComprehensiveTestTemplate::ComprehensiveTestTemplate;
    std::string className() const override { return "ExamComprehensiveTestTemplate"; }

    double getScrollViewOffset() const override;
    void initVariables() override;
    bool isReadingExam() override { return true; }
    // The passage ("" without one, so a count is always asked for).
    std::optional<std::string> getText() override { return getSourceText(); }
    void fillStatisticData() override;
    // On the counting thread: the reading time starts on the main queue.
    void actionAfterGetReadingWordCount() override;
    virtual void createReadTextView() {}
    virtual void createTextComprehensiveTest();
    bool textViewShouldBeginEditing(ui::TextView&) override { return false; }

    const std::shared_ptr<ui::TextView>& readTextView() const { return readTextView_; }
    std::int64_t exitTimes() const { return exitTimes_; }
    // The behaviour event recorded on release (built now).
    base::Value behaviourEventData() const;

  protected:
    void createCustomView() override;
    // Counts the application's trips to the background from now on.
    void observeExitTimes();
    // Records the page's quiz event (the cloze one or the reading one) unless collection is off
    // or abandoned; the abandon flag is cleared either way.
    void recordBehaviourEvent(bool cloze);

    std::shared_ptr<ui::TextView> readTextView_;
    std::int64_t exitTimes_ = 0;
};

class ReadingComprehensiveTestTemplate : public ExamComprehensiveTestTemplate {
  public:
    struct Sizes {
        double textHeight, widthInset, pagerHeight;
    };
    static Sizes sizes();

    static std::shared_ptr<ReadingComprehensiveTestTemplate> create(const gfx::Rect& frame,
                                                                    const base::Value& info);
    using ExamComprehensiveTestTemplate::ExamComprehensiveTestTemplate;
    ~ReadingComprehensiveTestTemplate() override;
    std::string className() const override { return "ReadingComprehensiveTestTemplate"; }

    void initVariables() override;
    void createReadTextView() override;
    void createTextComprehensiveTest() override;

    const std::shared_ptr<ui::ImageView>& divider() const { return divider_; }

  private:
    std::shared_ptr<ui::ImageView> divider_;
};
