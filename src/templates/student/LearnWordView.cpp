/*
 * Lays out a tap-to-spell exercise and drives it through chained animations. setUp splits the
 * text, fixes the expected units in rightWordsArray_, shuffles a copy into tiles, then measures
 * and places them. A tap runs through didSelectSubLabel, changeLabelOrigin and
 * answerByChangeLabel, which either advances sequence_ or sends the tile home; actionByRightAnswer
 * ends the exercise once no tile is left. The tile index is the shared key into wordsArray_,
 * statesArray_, subLabelOriginArray_ and subLabelSizeWidthChangedArray_, so these must stay in
 * step. Tile touches are off during a move, because offset_, sequence_ and subLabelCount_ describe
 * one move at a time.
 */
#include "src/templates/student/LearnWordView.h"

#include <algorithm>

#include "base/Random.h"
#include "base/Strings.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/templates/student/LearnWordStringHelper.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace learn_word_view {

// metrics() fills these fields by position, so reordering them here means reordering the numbers
// in its rows too.
struct Metrics {
    double tileFont, gap, firstRowTop, promptFont, lineWidth, lineThickness, lineBelowPrompt;
};

// The last row serves a device that matches none of the tests. On a pad the tile font is 50, tiles
// stand 15 apart and the first row starts 44 below the prompt's height.
Metrics metrics() {
    if (DeviceTools::isPad()) return {50, 15, 44, 24, 350, 1, 10};
    if (DeviceTools::is5p5InchPhone()) return {34, 10.35, 29.84, 18, 258, 1.294, 9.95};
    if (DeviceTools::is4p7InchPhone()) return {33.06, 9.38, 27.05, 16.03, 234.6, 1.173, 9.02};
    if (DeviceTools::is3p5InchPhone()) return {24, 8, 18.37, 13.66, 200, 1, 3};
    return {28.18, 8, 23.06, 13.66, 200, 1, 7.69};
}

gfx::Font tileFont() {
    return gfx::Font::systemFont(metrics().tileFont, gfx::FontWeight::Light);
}

// Natural width of the text, without the minimum tile width, so it can be smaller than the tile's
// frame.
double textWidth(const std::string& text) {
    return gfx::sizeWithFont(text, tileFont()).width;
}

// Applies to the waiting tiles only; a tile that flies to the answer row shrinks to its natural
// text width.
constexpr double kMinTileWidth = 30;
// Added to the tile height between rows: with tiles 40 high the second row starts 48 below the
// first.
constexpr double kSecondRowExtra = 8;

}  // namespace learn_word_view

const std::vector<gfx::Color>& LearnWordView::palette() {
    static const std::vector<gfx::Color> colors = {
        gfx::Color::fromRGB255(81, 166, 248), gfx::Color::fromRGB255(112, 190, 65),
        gfx::Color::fromRGB255(244, 210, 40), gfx::Color::fromRGB255(242, 143, 25),
        gfx::Color::fromRGB255(161, 132, 94), gfx::Color::fromRGB255(235, 93, 87),
        gfx::Color::fromRGB255(126, 128, 252)};
    return colors;
}

std::shared_ptr<LearnWordView> LearnWordView::initWithFrame_andWordStr(const gfx::Rect& frame,
                                                                       const std::string& word) {
    return ui::View::make<LearnWordView>(frame, word);
}

LearnWordView::LearnWordView(const gfx::Rect& frame, std::string word)
    : ui::View(frame), word_(std::move(word)), helper_(std::make_unique<LearnWordStringHelper>()) {}

// Defined here because the header only forward-declares LearnWordStringHelper, and unique_ptr
// needs the complete type to delete it.
LearnWordView::~LearnWordView() = default;

bool LearnWordView::needShowSpecial() const {
    return special_;
}

// Spacing inside the answer row; the waiting tiles use the wider gap from metrics() instead.
double LearnWordView::unitGap() const {
    return helper_->isPhrase() ? 5 : 2;
}

// Meant to run once per view: the arrays and width totals below are appended to or added to, not
// reset. The view must already be owned by a shared_ptr, since createSubLabel calls sharedAs.
void LearnWordView::setUp() {
    offset_ = 0;
    sequence_ = 0;
    isRight_ = true;
    isBreak_ = false;
    // The helper receives the text only here, so isPureWords, isPhrase and rightAnswer must be
    // asked after this call.
    rightWordsArray_ = helper_->splitWordString(word_);
    originalWordsArray_ = rightWordsArray_;
    special_ = helper_->isPureWords() && originalWordsArray_.size() > 5;
    // Cuts rightWordsArray_ down to the asked letters, so it has to come before the tiles are
    // copied from it. originalWordsArray_ keeps the whole word for measuring the gaps.
    if (special_) getNewWordsArray(originalWordsArray_);
    wordsArray_ = rightWordsArray_;
    base::Random::shared().shuffle(wordsArray_);
    subNumber_ = wordsArray_.size();
    // Reads subNumber_, so it follows the count. A special word has three tiles and therefore
    // stays in one row, however long it is.
    isBreak_ = wordsLength();

    const learn_word_view::Metrics m = learn_word_view::metrics();
    placeholderLabel_ = ui::Label::create();
    placeholderLabel_->setText(kPrompt);
    placeholderLabel_->setFont(PLECommonTools::pingFangLightFont(m.promptFont));
    placeholderLabel_->setTextColor(gfx::Color::fromRGB255(152, 152, 152));
    placeholderLabel_->setTextAlignment(gfx::TextAlignment::Center);
    placeholderLabel_->sizeToFit();
    gfx::Rect prompt = placeholderLabel_->frame();
    prompt.size.width = std::min(prompt.width(), 420.0);
    prompt.size.height = std::min(prompt.height(), 50.0);
    prompt.origin = {(bounds().width() - prompt.width()) / 2, 0};
    placeholderLabel_->setFrame(prompt);
    addSubview(placeholderLabel_);

    // Each step uses what came before: the line hangs below the prompt, the tiles take their
    // colours, getTotalWidth completes the sums made by createSubLabel, placeLabel centres with
    // them, and the gapped word stands on the line.
    createLineImageView();
    createRightAnswerLabel();
    randomColor();
    createSubLabel();
    getTotalWidth();
    placeLabel();
    if (special_) putSetOriginalLabels();
}

// Two rows need both enough tiles and a long enough answer, counted in UTF-16 units. A phrase of
// four tiles breaks at length 12 but not at 11; other text needs five tiles and length 9.
bool LearnWordView::wordsLength() const {
    const std::size_t answerLength = base::toUtf16(helper_->rightAnswer()).size();
    if (helper_->isPhrase()) return subNumber_ > 3 && answerLength >= 12;
    return subNumber_ > 4 && answerLength >= 9;
}

// Draws up to three different positions by removing each pick from the candidates. For "banana"
// the picks 0, 4, 2 are sorted to 0, 2, 4, so the expected letters become b, n, n.
void LearnWordView::getNewWordsArray(const std::vector<std::string>& letters) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < letters.size(); ++i) candidates.push_back(i);
    auto& random = base::Random::shared();
    for (int round = 0; round < 3 && !candidates.empty(); ++round) {
        std::size_t at = random.next32() % candidates.size();
        // The first letter is always asked.
        if (round == 0) at = 0;
        originalWordsIndexArray_.push_back(candidates[at]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The picks come in random order, but sequence_ walks the gaps from left to right, so
    // positions must ascend before the letters are copied.
    std::sort(originalWordsIndexArray_.begin(), originalWordsIndexArray_.end());
    rightWordsArray_.clear();
    for (const std::size_t i : originalWordsIndexArray_) rightWordsArray_.push_back(letters[i]);
}

void LearnWordView::randomColor() {
    tileColors_.clear();
    auto& random = base::Random::shared();
    const auto& colors = palette();
    // Up to seven tiles get different colours, as each chosen colour leaves the pool; with more
    // tiles the pool would run empty, so colours are drawn with repeats.
    if (subNumber_ <= colors.size()) {
        std::vector<gfx::Color> left = colors;
        for (std::size_t i = 0; i < subNumber_; ++i) {
            const std::size_t at = random.uniform(static_cast<std::uint32_t>(left.size()));
            tileColors_.push_back(left[at]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
        }
    } else {
        for (std::size_t i = 0; i < subNumber_; ++i)
            tileColors_.push_back(
                colors[random.uniform(static_cast<std::uint32_t>(colors.size()))]);
    }
}

void LearnWordView::createLineImageView() {
    const learn_word_view::Metrics m = learn_word_view::metrics();
    lineImageView_ = ui::View::create({(bounds().width() - m.lineWidth) / 2,
                                       placeholderLabel_->frame().maxY() + m.lineBelowPrompt,
                                       m.lineWidth, m.lineThickness});
    lineImageView_->setBackgroundColor(gfx::Color::fromRGB255(152, 152, 152));
    addSubview(lineImageView_);
}

void LearnWordView::createRightAnswerLabel() {
    rightAnswerLabel_ = ui::Label::create();
    // The label is built now but stays hidden until clear() shows it, unless there are no units,
    // when the card's own text is visible from the start.
    const std::string answer = originalWordsArray_.empty() ? word_ : helper_->rightAnswer();
    rightAnswerLabel_->setText(answer);
    rightAnswerLabel_->setFont(learn_word_view::tileFont());
    rightAnswerLabel_->setTextColor(gfx::Color::black());
    rightAnswerLabel_->setTextAlignment(gfx::TextAlignment::Center);
    rightAnswerLabel_->sizeToFit();
    gfx::Rect frame = rightAnswerLabel_->frame();
    frame.size.width = std::min(frame.width(), 500.0);
    frame.size.height = std::min(frame.height(), 50.0);
    frame.origin = {(bounds().width() - frame.width()) / 2, 0};
    rightAnswerLabel_->setFrame(frame);
    rightAnswerLabel_->setHidden(!originalWordsArray_.empty());
    addSubview(rightAnswerLabel_);
}

void LearnWordView::createSubLabel() {
    // The first row takes the odd tile: five tiles split into three and two. getTotalWidth and
    // placeLabel compute the same half and must agree with it.
    const std::size_t half = (subNumber_ + 1) / 2;
    // The tile's recogniser is held by the view through its label, so a strong pointer in the tap
    // handler would form a cycle and keep the view alive.
    std::weak_ptr<LearnWordView> weak = sharedAs<LearnWordView>();
    for (std::size_t i = 0; i < subNumber_; ++i) {
        auto label = ui::Label::create();
        label->setText(wordsArray_[i]);
        label->setTextColor(tileColors_[i]);
        label->setFont(learn_word_view::tileFont());
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->sizeToFit();
        const double width = learn_word_view::textWidth(wordsArray_[i]);
        gfx::Rect frame = label->frame();
        frame.size.width = std::max(frame.width(), learn_word_view::kMinTileWidth);
        label->setFrame(frame);
        label->setTag(kTagBase + static_cast<int>(i));
        label->setUserInteractionEnabled(true);
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget([weak, i](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->didSelectSubLabel(i);
        });
        label->addGestureRecognizer(tap);
        // Two widths are tracked: the natural one for the answer row, and the frame's, at least
        // 30, for the waiting rows.
        subLabelSizeWidthChangedArray_.push_back(width);
        totalWidthOriginal_ += width;
        totalWidth_ += frame.width();
        if (i + 1 == half) totalWidthBreakLineFirst_ = totalWidth_;
        subLabels_.push_back(label);
        addSubview(label);
    }
}

// Turns the bare width sums into row widths by adding gaps. With five tiles of 30 and a gap of 8,
// the total is 182, the first row 106 and the second 182 - 106 - 8 = 68. A second call would add
// the gaps again.
void LearnWordView::getTotalWidth() {
    const double g = learn_word_view::metrics().gap;
    const double n = static_cast<double>(subNumber_);
    const double half = static_cast<double>((subNumber_ + 1) / 2);
    if (subNumber_ == 0) return;
    totalWidthChange_ = totalWidthOriginal_ + (n - 1) * unitGap();
    totalWidthBreakLineFirst_ += (half - 1) * g;
    totalWidth_ += (n - 1) * g;
    totalWidthBreakLineSecond_ = totalWidth_ - totalWidthBreakLineFirst_ - g;
}

// Centres each row from its total width and records every tile's home frame, to which
// answerByChangeLabel returns a wrong tile.
void LearnWordView::placeLabel() {
    const learn_word_view::Metrics m = learn_word_view::metrics();
    const std::size_t half = (subNumber_ + 1) / 2;
    double x = (bounds().width() - (isBreak_ ? totalWidthBreakLineFirst_ : totalWidth_)) / 2;
    double y = placeholderLabel_->frame().height() + m.firstRowTop;
    for (std::size_t i = 0; i < subNumber_; ++i) {
        auto& label = subLabels_[i];
        if (isBreak_ && i == half) {
            x = (bounds().width() - totalWidthBreakLineSecond_) / 2;
            y += label->frame().height() + learn_word_view::kSecondRowExtra;
        }
        gfx::Rect frame = label->frame();
        frame.origin = {x, y};
        label->setFrame(frame);
        x += frame.width() + m.gap;
        subLabelOriginArray_.push_back(frame);  // recordLocationInfo
        statesArray_.push_back(false);
    }
}

void LearnWordView::putSetOriginalLabels() {
    placeholderLabel_->setHidden(true);
    gfx::AttributedString whole;
    gfx::TextAttributes black;
    black.font = learn_word_view::tileFont();
    black.foregroundColor = gfx::Color::black();
    // Letters drawn in a clear colour still take up their width, so the visible letters keep their
    // places and leave gaps of the right size.
    gfx::TextAttributes clear = black;
    clear.foregroundColor = gfx::Color::clear();
    for (std::size_t i = 0; i < originalWordsArray_.size(); ++i) {
        const bool hidden =
            std::find(originalWordsIndexArray_.begin(), originalWordsIndexArray_.end(), i) !=
            originalWordsIndexArray_.end();
        whole.append(originalWordsArray_[i], hidden ? clear : black);
    }
    originalWordLabel_ = ui::Label::create();
    originalWordLabel_->setAttributedText(whole);
    originalWordLabel_->sizeToFit();
    gfx::Rect frame = originalWordLabel_->frame();
    // The label's bottom edge lies this far below the top of the line.
    const double overlap = DeviceTools::isPad() ? 5 : 2;
    frame.origin = {(bounds().width() - frame.width()) / 2,
                    lineImageView_->frame().minY() + overlap - frame.height()};
    originalWordLabel_->setFrame(frame);
    addSubview(originalWordLabel_);
}

// Measures the whole prefix as one string: for index 2 of "banana" it is the width of "ba", and
// for index 0 it is 0.
double LearnWordView::getWidthWithIndex(std::size_t index) const {
    std::string before;
    for (std::size_t i = 0; i < index && i < originalWordsArray_.size(); ++i)
        before += originalWordsArray_[i];
    return before.empty() ? 0 : learn_word_view::textWidth(before);
}

// Moves the tile to the next free place before it is known to be right. In the ordinary case units
// 20 and 14 wide with a gap of 2 land at offsets 0 and 22 from the left edge of the centred
// answer. A special word uses the gap of the letter now expected instead.
void LearnWordView::changeLabelOrigin(ui::Label& label) {
    const double width = subLabelSizeWidthChangedArray_[subLabelCount_];
    gfx::Rect frame = label.frame();
    if (special_ && originalWordLabel_ &&
        static_cast<std::size_t>(sequence_) < originalWordsIndexArray_.size()) {
        frame.origin.x = originalWordLabel_->frame().minX() +
                         getWidthWithIndex(originalWordsIndexArray_[std::size_t(sequence_)]);
    } else {
        frame.origin.x = (bounds().width() - totalWidthChange_) / 2 + offset_;
    }
    frame.origin.y = DeviceTools::isPad() ? -10 : -5;
    frame.size.width = width;
    label.setFrame(frame);
    // Counted for a wrong tile as well; answerByChangeLabel takes the same amount off again.
    offset_ += width + unitGap();
}

void LearnWordView::didSelectSubLabel(std::size_t index) {
    // After the finish subLabels_ is empty, so the bounds test must stay ahead of the statesArray_
    // lookup.
    if (index >= subLabels_.size() || statesArray_[index] || isFnished_) return;
    subLabelCount_ = index;
    placeholderLabel_->setHidden(true);
    // Touches come back only when the tile has been accepted or has flown home.
    closeUserInteractionEnabled();
    auto label = subLabels_[index];
    std::weak_ptr<LearnWordView> weak = sharedAs<LearnWordView>();
    ui::View::animate(
        kMoveSeconds, [this, label] { changeLabelOrigin(*label); },
        [weak, index](bool) {
            if (auto self = weak.lock()) self->answerByChangeLabel(index);
        });
}

void LearnWordView::answerByChangeLabel(std::size_t index) {
    if (index >= subLabels_.size()) return;
    const auto expected = static_cast<std::size_t>(sequence_);
    if (expected < rightWordsArray_.size() &&
        subLabels_[index]->text() == rightWordsArray_[expected]) {
        ++sequence_;
        // Must be set before touches reopen, because openUserInteractionEnabled leaves placed
        // tiles disabled by this flag.
        statesArray_[index] = true;
        openUserInteractionEnabled();
        actionByRightAnswer();
        return;
    }
    auto label = subLabels_[index];
    const gfx::Rect home = subLabelOriginArray_[index];
    // Frees the place this tile took, so the next tile lands there.
    offset_ -= subLabelSizeWidthChangedArray_[index] + unitGap();
    std::weak_ptr<LearnWordView> weak = sharedAs<LearnWordView>();
    ui::View::animate(
        kMoveSeconds, [label, home] { label->setFrame(home); },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // Stays false for the rest of the exercise. Touches reopen only after it is set, so
            // the last tile cannot report a clean run too early.
            self->isRight_ = false;
            self->openUserInteractionEnabled();
        });
}

void LearnWordView::openUserInteractionEnabled() {
    for (std::size_t i = 0; i < subLabels_.size(); ++i)
        subLabels_[i]->setUserInteractionEnabled(!statesArray_[i]);
}

void LearnWordView::closeUserInteractionEnabled() {
    for (auto& label : subLabels_) label->setUserInteractionEnabled(false);
}

void LearnWordView::actionByRightAnswer() {
    // Without tiles the search below would find no false entry and count as finished.
    if (statesArray_.empty()) return;
    if (std::find(statesArray_.begin(), statesArray_.end(), false) != statesArray_.end()) return;
    isFnished_ = true;
    // The owner may replace or release this view from its callback.
    auto keep = sharedAs<LearnWordView>();
    // Both callbacks are copied to locals, so the owner may replace them during the call. This one
    // carries the flag as soon as the last tile is placed.
    if (auto right = actionByAnswerRight_) right(isRight_);
    clear();
    auto answer = rightAnswerLabel_;
    std::weak_ptr<LearnWordView> weak = keep;
    ui::View::animate(
        kMoveSeconds,
        [answer] {
            answer->setTransform(gfx::AffineTransform::makeScale(kAnswerScale, kAnswerScale));
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // Despite its name this runs after the enlargement for a right-first-time answer too;
            // the owner has to tell the cases apart by the earlier flag.
            if (auto wrong = self->actionByAnswerWrong_) wrong();
        });
}

// Swaps the tiles, line and gapped word for the complete answer. statesArray_ is kept, so it no
// longer matches subLabels_ in size.
void LearnWordView::clear() {
    for (auto& label : subLabels_) label->removeFromSuperview();
    subLabels_.clear();
    if (lineImageView_) lineImageView_->removeFromSuperview();
    rightAnswerLabel_->setHidden(false);
    if (originalWordLabel_) originalWordLabel_->setHidden(true);
}
