#pragma once
// StudentSimpleSelectTextAnswerTemplate: one sub-question of a comprehensive test: a question (or
// a numbered blank of a cloze passage) with lettered text options. The host page makes one per
// sub-question and collects the picks; the page itself never judges on the spot. Every pick tells
// the host what was picked, whether it was right and its exam score (+3 or -3); the student may
// change the pick until the host posts "MsgShowRightAnswer", which closes the options, marks the
// right ones and a wrong last pick, and reports the answer. A sub-question that never held a wrong
// pick and whose last pick is right hands its item id to the host's right-answer block. No
// countdown, no score of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/templates/student/StudentBaseTestTemplateView.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui
class AnswerItemLabel;

class SimpleSelectTextAnswerTemplateDelegate {
  public:
    virtual ~SimpleSelectTextAnswerTemplateDelegate() = default;
    virtual void didQuestionAnswered_everDoWronged(std::int32_t index, bool everDoWronged) = 0;
};

class StudentSimpleSelectTextAnswerTemplate : public StudentBaseTestTemplateView {
  public:
    static constexpr const char* kMsgShowRightAnswer = "MsgShowRightAnswer";
    static constexpr const char* kNoQuestionText = "Please choose an answer.";
    static constexpr std::size_t kMaxOptions = 14;
    static constexpr double kSubQuestionScore = 30;

    using DidSelectedAnswer =
        std::function<void(const ExamAnswerInfo&, const std::string& text, bool right)>;

    static std::shared_ptr<StudentSimpleSelectTextAnswerTemplate> create(const gfx::Rect& frame,
                                                                         const base::Value& info);
    using StudentBaseTestTemplateView::StudentBaseTestTemplateView;
    ~StudentSimpleSelectTextAnswerTemplate() override;
    std::string className() const override { return "StudentSimpleSelectTextAnswerTemplate"; }

    // A pick of one option; ignored while the page takes no answers.
    void answerLabel(AnswerItemLabel& item);
    void showRightAnswer();
    static bool isAnswerRight(const base::Value& info, const std::string& text);

    double getCounterLength() const override { return 0; }
    double getScore() const override { return kSubQuestionScore; }
    // The host scores and moves on: these only note the wrong state, or do nothing.
    void declareGetWrongAnswer() override { setEverDoWronged(true); }
    void declareGetAllRightAnswer() override {}
    void confirmScore() override {}

    bool canAnswer() const { return canAnswer_; }
    void setCanAnswer(bool v) { canAnswer_ = v; }
    bool canPlayAudio() const { return canPlayAudio_; }
    void setCanPlayAudio(bool v) { canPlayAudio_ = v; }
    std::int32_t viewIndex() const { return viewIndex_; }
    void setViewIndex(std::int32_t v) { viewIndex_ = v; }
    void setDelegate(std::weak_ptr<SimpleSelectTextAnswerTemplateDelegate> d) {
        delegate_ = std::move(d);
    }
    void setDidSelectedAnswer(DidSelectedAnswer block) { didSelectedAnswer_ = std::move(block); }

    bool isForClozeTest() const { return isForClozeTest_; }
    bool isForAudio() const { return isForAudio_; }
    std::int64_t scrollType() const { return scrollType_; }
    const std::vector<std::shared_ptr<AnswerItemLabel>>& answerButtonArray() const {
        return answerButtonArray_;
    }
    std::shared_ptr<AnswerItemLabel> answeredItem() const { return answeredItem_.lock(); }
    const std::shared_ptr<ui::View>& questionView() const { return questionView_; }
    const std::shared_ptr<ui::Label>& questionLabel() const { return questionLabel_; }
    const std::shared_ptr<ui::Label>& sequenceLabel() const { return sequenceLabel_; }
    const std::shared_ptr<ui::ScrollView>& backScrollView() const { return backScrollView_; }

  protected:
    void createCustomView() override;

  private:
    void createQuestion();
    void createOptions();
    void observeHost();

    bool canAnswer_ = true;
    bool canPlayAudio_ = true;
    bool isForClozeTest_ = false;
    bool isForAudio_ = false;
    std::int64_t scrollType_ = 0;
    std::int32_t viewIndex_ = 0;
    double fontSize_ = 30;
    gfx::Font font_;
    std::shared_ptr<ui::ScrollView> backScrollView_;
    std::weak_ptr<ui::View> contentBaseView_;
    std::shared_ptr<ui::View> questionView_;
    std::shared_ptr<ui::Label> questionLabel_;
    std::shared_ptr<ui::Label> sequenceLabel_;
    std::vector<std::shared_ptr<AnswerItemLabel>> answerButtonArray_;
    std::weak_ptr<AnswerItemLabel> answeredItem_;
    std::weak_ptr<SimpleSelectTextAnswerTemplateDelegate> delegate_;
    DidSelectedAnswer didSelectedAnswer_;
};
