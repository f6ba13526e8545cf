// The spelling exercise: tiles tapped in answer order fly to the answer row, a wrong tile flies
// back and spoils the right-first-time flag, the three-letter mode of long plain words, the
// two-row rule and the tile colours, and how it looks half done.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "StudentPageTestSupport.h"
#include "base/Random.h"
#include "src/templates/student/LearnWordStringHelper.h"
#include "src/templates/student/LearnWordView.h"
#include "ui/Label.h"

namespace learn_word_view_test {

class LearnWordViewTest : public studentpagetest::StudentPageWorld {
  protected:
    std::shared_ptr<LearnWordView> make(const std::string& word) {
        auto view =
            LearnWordView::initWithFrame_andWordStr({0, 200, window_->bounds().width(), 200}, word);
        window_->addSubview(view);
        view->setActionByAnswerRight([this](bool right) { rightCalls.push_back(right); });
        view->setActionByAnswerWrong([this] { ++closingCalls; });
        return view;
    }
    // The first unplaced tile showing `unit`.
    static std::shared_ptr<ui::Label> tile(const LearnWordView& view, const std::string& unit) {
        for (std::size_t i = 0; i < view.subLabels().size(); ++i) {
            if (!view.statesArray()[i] && view.subLabels()[i]->text() == unit)
                return view.subLabels()[i];
        }
        return nullptr;
    }
    // Taps the tiles of `units` in turn, each after the previous move ended.
    void tapUnits(const LearnWordView& view, const std::vector<std::string>& units) {
        for (const auto& unit : units) {
            auto t = tile(view, unit);
            ASSERT_TRUE(t) << unit;
            ASSERT_TRUE(driver_.tap(t)) << unit;
            driver_.runFor(LearnWordView::kMoveSeconds + 0.05);
        }
    }
    std::vector<bool> rightCalls;
    int closingCalls = 0;
};

TEST_F(LearnWordViewTest, TilesTappedInAnswerOrderFinishRightFirstTime) {
    auto view = make("apple 苹果");
    EXPECT_FALSE(view->needShowSpecial()) << "a word with a Chinese part hides no letter";
    EXPECT_EQ(view->rightWordsArray(), (std::vector<std::string>{"a", "p", "p", "l", "e"}));
    std::multiset<std::string> tiles(view->wordsArray().begin(), view->wordsArray().end());
    EXPECT_EQ(tiles, (std::multiset<std::string>{"a", "p", "p", "l", "e"}));
    for (std::size_t i = 0; i < view->subLabels().size(); ++i)
        EXPECT_EQ(view->subLabels()[i]->tag(), 100 + int(i));
    EXPECT_FALSE(view->placeholderLabel()->isHidden());

    // The second "p" tile is as good as the first for the first "p".
    auto second = view->subLabels().back();
    tapUnits(*view, {"a"});
    EXPECT_TRUE(view->placeholderLabel()->isHidden());
    std::shared_ptr<ui::Label> pTiles[2];
    int n = 0;
    for (const auto& l : view->subLabels())
        if (l->text() == "p") pTiles[n++] = l;
    ASSERT_TRUE(driver_.tap(pTiles[1]));
    driver_.runFor(LearnWordView::kMoveSeconds + 0.05);
    EXPECT_EQ(view->sequence(), 2);
    EXPECT_LT(pTiles[1]->frame().minY(), 0) << "placed tiles stand on the answer row";
    tapUnits(*view, {"p", "l"});
    EXPECT_TRUE(rightCalls.empty());
    tapUnits(*view, {"e"});
    EXPECT_EQ(rightCalls, (std::vector<bool>{true}));
    EXPECT_TRUE(view->isFinished());
    EXPECT_TRUE(view->subLabels().empty());
    EXPECT_FALSE(view->rightAnswerLabel()->isHidden());
    EXPECT_EQ(view->rightAnswerLabel()->text(), "apple");
    EXPECT_EQ(closingCalls, 0) << "the closing call waits for the enlargement";
    driver_.runFor(LearnWordView::kMoveSeconds + 0.05);
    EXPECT_EQ(closingCalls, 1);
    EXPECT_DOUBLE_EQ(view->rightAnswerLabel()->transform().a, LearnWordView::kAnswerScale);
}

TEST_F(LearnWordViewTest, AWrongTileFliesBackAndTheFinishIsNotRightFirstTime) {
    auto view = make("look at 看");
    ASSERT_EQ(view->subLabels().size(), 2u);
    auto at = tile(*view, "at");
    const gfx::Rect home = at->frame();
    ASSERT_TRUE(driver_.tap(at));
    driver_.runFor(LearnWordView::kMoveSeconds + 0.05);
    EXPECT_TRUE(view->isRight()) << "spoilt when the tile is back";
    driver_.runFor(LearnWordView::kMoveSeconds + 0.05);
    EXPECT_EQ(at->frame(), home);
    EXPECT_FALSE(view->isRight());
    EXPECT_EQ(view->sequence(), 0);
    EXPECT_TRUE(at->isUserInteractionEnabled());

    // Right from here on: the answer row starts afresh, its units 5 points apart.
    auto look = tile(*view, "look");
    tapUnits(*view, {"look", "at"});
    EXPECT_NEAR(at->frame().minX() - look->frame().maxX(), 5, 0.01);
    EXPECT_EQ(rightCalls, (std::vector<bool>{false}));
}

TEST_F(LearnWordViewTest, ALongPlainWordAsksTheFirstLetterAndTwoOthersInTheirGaps) {
    for (std::uint64_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        base::Random::resetForTesting(seed);
        rightCalls.clear();
        auto view = make("pencil");
        ASSERT_TRUE(view->needShowSpecial());
        const auto& hidden = view->originalWordsIndexArray();
        ASSERT_EQ(hidden.size(), 3u);
        EXPECT_EQ(hidden[0], 0u);
        EXPECT_LT(hidden[0], hidden[1]);
        EXPECT_LT(hidden[1], hidden[2]);
        std::vector<std::string> letters;
        for (auto i : hidden) letters.push_back(std::string(1, "pencil"[i]));
        EXPECT_EQ(view->rightWordsArray(), letters);
        EXPECT_EQ(view->subLabels().size(), 3u);
        EXPECT_FALSE(view->isBreak());
        EXPECT_TRUE(view->placeholderLabel()->isHidden()) << "hidden from the start";
        ASSERT_TRUE(view->originalWordLabel());
        EXPECT_EQ(view->originalWordLabel()->attributedText().string(), "pencil");
        // Each letter lands in its own gap of the whole word, left to right.
        const double wordLeft = view->originalWordLabel()->frame().minX();
        std::vector<double> lefts;
        for (const auto& letter : letters) {
            auto t = tile(*view, letter);
            ASSERT_TRUE(t);
            tapUnits(*view, {letter});
            lefts.push_back(t->frame().minX());
        }
        EXPECT_DOUBLE_EQ(lefts[0], wordLeft);
        EXPECT_LT(lefts[0], lefts[1]);
        EXPECT_LT(lefts[1], lefts[2]);
        EXPECT_EQ(rightCalls, (std::vector<bool>{true}));
        view->removeFromSuperview();
    }
}

TEST_F(LearnWordViewTest, RowsAndColoursFollowTheUnitCount) {
    struct Case {
        const char* word;
        std::size_t tiles;
        bool twoRows;
    };
    const Case cases[] = {
        {"apple", 5, false},                      // five letters: normal mode, one row
        {"wonderful 精彩", 9, true},              // nine letters, nine characters
        {"how do you do 你好", 4, true},          // a phrase of four words, 13 characters
        {"go up to it 去", 4, false},             // a phrase of four words, 11 characters
        {"Thank you very much.  谢谢", 5, true},  // a sentence: the five-unit rule
        {"pencil", 3, false},                     // three-letter mode never uses two rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        auto view = make(c.word);
        ASSERT_EQ(view->subLabels().size(), c.tiles);
        EXPECT_EQ(view->isBreak(), c.twoRows);
        std::set<double> rows;
        for (const auto& l : view->subLabels()) {
            rows.insert(l->frame().minY());
            EXPECT_GE(l->frame().width(), 30);
            EXPECT_TRUE(view->bounds().contains(l->frame())) << l->text();
        }
        EXPECT_EQ(rows.size(), c.twoRows ? 2u : 1u);
        // Seven tiles or fewer never share a colour.
        std::set<std::tuple<double, double, double>> colours;
        for (const auto& colour : view->tileColors())
            colours.insert({colour.r, colour.g, colour.b});
        if (c.tiles <= 7) EXPECT_EQ(colours.size(), c.tiles);
        for (const auto& colour : view->tileColors()) {
            bool inPalette = false;
            for (const auto& p : LearnWordView::palette()) inPalette |= p == colour;
            EXPECT_TRUE(inPalette);
        }
        view->removeFromSuperview();
    }
    // A text without units: nothing to tap, its text stands in the answer label.
    auto empty = make(" ");
    EXPECT_TRUE(empty->subLabels().empty());
    EXPECT_FALSE(empty->rightAnswerLabel()->isHidden());
}

TEST_F(LearnWordViewTest, HalfDonePictures) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        base::Random::resetForTesting(7);
        auto view = make("wonderful 精彩");
        tapUnits(*view, {"w", "o", "n"});
        EXPECT_TRUE(driver_.screenshot(
            pageviewstest::shotPath(std::string("learn-word-spelling-") + device + ".png")));
        view->removeFromSuperview();
    }
}

}  // namespace learn_word_view_test
