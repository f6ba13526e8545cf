#pragma once
// LearnWordView: the spelling exercise of the word page. The word card's text is cut into units
// (LearnWordStringHelper); the units stand as coloured tiles in shuffled order and the student
// taps them in answer order. A tapped tile flies to the answer row; a tile that is not the next
// unit flies back and spoils the right-first-time flag. When every tile is placed the view calls
// its owner with that flag, shows the complete answer enlarged, and calls its owner again.
//
// A plain word of six letters or more (one word without a Chinese part) asks only three letters:
// the first and two others at random. The word then stands whole with those letters invisible,
// the tiles are the three letters, and each tile flies to its own gap.
//
// A text that yields no units gives a view without tiles that never finishes; the answer label
// then shows the card's text so that the panel is not blank.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "ui/View.h"

namespace ui {
class Label;
}
class LearnWordStringHelper;

class LearnWordView : public ui::View {
  public:
    static constexpr const char* kPrompt = "点击听到的字母组合完成拼写";
    static constexpr double kMoveSeconds = 0.3;
    static constexpr double kAnswerScale = 1.4;
    static constexpr int kTagBase = 100;
    static const std::vector<gfx::Color>& palette();

    static std::shared_ptr<LearnWordView> initWithFrame_andWordStr(const gfx::Rect& frame,
                                                                   const std::string& word);
    LearnWordView(const gfx::Rect& frame, std::string word);
    ~LearnWordView() override;
    std::string className() const override { return "LearnWordView"; }

    void setActionByAnswerRight(std::function<void(bool)> cb) {
        actionByAnswerRight_ = std::move(cb);
    }
    void setActionByAnswerWrong(std::function<void()> cb) { actionByAnswerWrong_ = std::move(cb); }

    bool isBreak() const { return isBreak_; }
    bool needShowSpecial() const;
    bool isRight() const { return isRight_; }
    bool isFinished() const { return isFnished_; }
    std::int64_t sequence() const { return sequence_; }
    const std::vector<std::string>& originalWordsArray() const { return originalWordsArray_; }
    const std::vector<std::string>& rightWordsArray() const { return rightWordsArray_; }
    const std::vector<std::size_t>& originalWordsIndexArray() const {
        return originalWordsIndexArray_;
    }
    const std::vector<std::string>& wordsArray() const { return wordsArray_; }
    const std::vector<bool>& statesArray() const { return statesArray_; }
    // The tiles in tile order (tile i carries the tag 100 + i); empty once finished.
    const std::vector<std::shared_ptr<ui::Label>>& subLabels() const { return subLabels_; }
    const std::vector<gfx::Color>& tileColors() const { return tileColors_; }
    const std::shared_ptr<ui::Label>& placeholderLabel() const { return placeholderLabel_; }
    const std::shared_ptr<ui::View>& lineImageView() const { return lineImageView_; }
    const std::shared_ptr<ui::Label>& rightAnswerLabel() const { return rightAnswerLabel_; }
    const std::shared_ptr<ui::Label>& originalWordLabel() const { return originalWordLabel_; }
    const LearnWordStringHelper& helper() const { return *helper_; }

    // A tap on the tile at `index` (what the tile's tap recogniser calls).
    void didSelectSubLabel(std::size_t index);

  protected:
    void setUp() override;

  private:
    bool wordsLength() const;
    void getNewWordsArray(const std::vector<std::string>& letters);
    void randomColor();
    void createLineImageView();
    void createRightAnswerLabel();
    void createSubLabel();
    void getTotalWidth();
    void placeLabel();
    void putSetOriginalLabels();
    void changeLabelOrigin(ui::Label& label);
    double getWidthWithIndex(std::size_t index) const;
    void answerByChangeLabel(std::size_t index);
    void openUserInteractionEnabled();
    void closeUserInteractionEnabled();
    void actionByRightAnswer();
    void clear();
    double unitGap() const;

    std::string word_;
    std::unique_ptr<LearnWordStringHelper> helper_;
    std::vector<std::string> originalWordsArray_;
    std::vector<std::string> rightWordsArray_;
    std::vector<std::size_t> originalWordsIndexArray_;
    std::vector<std::string> wordsArray_;
    std::vector<gfx::Color> tileColors_;
    std::size_t subNumber_ = 0;
    std::vector<bool> statesArray_;
    std::vector<gfx::Rect> subLabelOriginArray_;
    std::vector<double> subLabelSizeWidthChangedArray_;
    std::vector<std::shared_ptr<ui::Label>> subLabels_;
    std::int64_t sequence_ = 0;
    double offset_ = 0;
    std::size_t subLabelCount_ = 0;
    bool isRight_ = true;
    bool isFnished_ = false;
    bool isBreak_ = false;
    bool special_ = false;
    double totalWidthOriginal_ = 0, totalWidth_ = 0, totalWidthChange_ = 0,
           totalWidthBreakLineFirst_ = 0, totalWidthBreakLineSecond_ = 0;
    std::shared_ptr<ui::Label> placeholderLabel_;
    std::shared_ptr<ui::View> lineImageView_;
    std::shared_ptr<ui::Label> rightAnswerLabel_;
    std::shared_ptr<ui::Label> originalWordLabel_;
    std::function<void(bool)> actionByAnswerRight_;
    std::function<void()> actionByAnswerWrong_;
};
