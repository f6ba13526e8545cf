// The step-by-step reader: how a page's plain text or logic tree splits into steps and how they
// are styled, revealing one step at a time with the words counted, "全文", the current range,
// hiding the earlier steps while recording, the notebook run and a page without text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StudentPageTestSupport.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/templates/student/StudentStepByStepHelper.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace step_by_step_helper_test {

using base::Value;
using Helper = StudentStepByStepHelper;

class StudentStepByStepHelperTest : public studentpagetest::StudentPageWorld {
  protected:
    std::shared_ptr<Helper> make(const Value& info) {
        page_ = ui::View::create(window_->bounds());
        window_->addSubview(page_);
        text_ = ui::TextView::create({20, 20, 600, 10});
        page_->addSubview(text_);
        return Helper::initWithTextView_info_limitedHeight_containerView(text_, info, 400, page_);
    }
    std::shared_ptr<ui::View> page_;
    std::shared_ptr<ui::TextView> text_;
};

TEST_F(StudentStepByStepHelperTest, TextsSplitIntoStyledSteps) {
    const gfx::Font font = Helper::fontForDevice();
    const gfx::Color grey50 = gfx::Color::fromRGB255(50, 50, 50);
    const gfx::Color grey102 = gfx::Color::fromRGB255(102, 102, 102);
    struct Case {
        const char* what;
        Value info;
        std::vector<std::string> steps;
        gfx::Color firstColour;
    };
    const Case cases[] = {
        {"plain lines with an empty line between",
         Value::dictionary({{"text", "A\n\nB\n"}}),
         {"A", "\n\nB"},
         grey50},
        {"a logic tree split at //",
         Value::dictionary({{"text", "ignored"}, {"tree", "One\n*Two//Three"}}),
         {"OneTwo", "\n\nThree"},
         grey102},
        {"footnote lines dropped, brackets and underscores cleaned",
         Value::dictionary({{"new_text", "I ((like)) __tea__[^1].\n[^1]: a drink"}}),
         {"I (like) tea[^1]."},
         grey50},
        {"no text", Value::dictionary({{"title", "x"}}), {}, grey50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto steps = Helper::stepsForInfo(c.info, font);
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].string(), c.steps[i]);
        if (!steps.empty()) {
            EXPECT_EQ(steps[0].attributesAt(0).foregroundColor, c.firstColour);
            EXPECT_EQ(steps[0].attributesAt(0).font, font);
        }
    }
    // In the tree the trunk unit ("*Two") is black.
    const auto tree = Helper::stepsForInfo(Value::dictionary({{"tree", "One\n*Two//Three"}}), font);
    EXPECT_EQ(tree[0].attributesAt(3).foregroundColor, gfx::Color::black());
}

TEST_F(StudentStepByStepHelperTest, StepsComeOneAtATimeWithTheirWords) {
    auto helper = make(Value::dictionary({{"text", "Tom has a dog.\nThe dog is big.\nIt runs."}}));
    std::vector<std::string> reported;
    helper->setDidShowNextSentence([&](const std::string& s) { reported.push_back(s); });
    ASSERT_TRUE(helper->showAllButton()) << "a text of several steps offers 全文";
    helper->showFirstSentence();
    EXPECT_EQ(text_->text(), "Tom has a dog.");
    EXPECT_EQ(helper->getCurrentSentenceRange(), (base::Range{0, 14}));
    helper->showNextSentence();
    EXPECT_EQ(text_->text(), "Tom has a dog.\n\nThe dog is big.");
    EXPECT_EQ(helper->getCurrentSentenceRange(), (base::Range{14, 17}));
    EXPECT_EQ(reported, (std::vector<std::string>{"Tom has a dog.", "\n\nThe dog is big."}));
    EXPECT_EQ(helper->readWordsCount(), 8);
    EXPECT_EQ(helper->getStepByStepReadWordsCount(), 0) << "counted only once really shown";
    helper->setHasRealShownSentence(true);
    EXPECT_EQ(helper->getStepByStepReadWordsCount(), 8);
    EXPECT_LE(text_->frame().height(), 400);

    // Recording: only the last step can be seen; afterwards all again, with "Next" offered.
    helper->showCurrentSentence();
    EXPECT_EQ(text_->attributedText().attributesAt(0).foregroundColor, gfx::Color::clear());
    EXPECT_TRUE(helper->nextSentenctButton()->isHidden());
    helper->showAllShownSentence();
    EXPECT_NE(text_->attributedText().attributesAt(0).foregroundColor, gfx::Color::clear());
    EXPECT_FALSE(helper->nextSentenctButton()->isHidden());
    EXPECT_EQ(helper->nextSentenctButton()->superview(), page_);

    // "全文": the rest at once, reported once, words not counted.
    ASSERT_TRUE(driver_.tap(helper->showAllButton()));
    EXPECT_TRUE(helper->hasShownAllSentence());
    EXPECT_TRUE(helper->shownAllSentencesByForceButtonClicked());
    EXPECT_EQ(text_->text(), "Tom has a dog.\n\nThe dog is big.\n\nIt runs.");
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_EQ(helper->readWordsCount(), 8);
    EXPECT_EQ(helper->getCurrentSentenceRange(), (base::Range{0, 0}));
    EXPECT_FALSE(helper->canShowNext());
}

// A footnote reference stays in the text view (a badge covers it) but is not part of the sentence
// the learner reads aloud, is scored on and may send to a teacher; the words counted are the
// ones read.
TEST_F(StudentStepByStepHelperTest, FootnoteMarksStayOutOfTheSpokenSentence) {
    auto helper = make(
        Value::dictionary({{"text",
                            "Kate lives on a farm[^1] with her grandpa.\nShe feeds[^2] the hens.\n"
                            "[^1]: A farm is land.\n[^2]: gives food to"}}));
    std::vector<std::string> reported;
    helper->setDidShowNextSentence([&](const std::string& s) { reported.push_back(s); });
    helper->showFirstSentence();
    EXPECT_EQ(text_->text(), "Kate lives on a farm[^1] with her grandpa.");
    EXPECT_EQ(helper->readWordsCount(), 8);
    helper->showAllShownSentence();  // read aloud: "Next" and "全文" are offered
    ASSERT_TRUE(driver_.tap(helper->showAllButton()));
    EXPECT_EQ(reported, (std::vector<std::string>{
                            "Kate lives on a farm with her grandpa.",
                            "Kate lives on a farm with her grandpa.\n\nShe feeds the hens."}));
}

// "Next" and "全文" keep their sizes where the face draws the title inside them and grow where it
// would not, so a title is never cut.
TEST_F(StudentStepByStepHelperTest, ButtonTitlesFitTheirButtons) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        auto helper = make(Value::dictionary({{"text", "One.\nTwo."}}));
        for (const auto& button : {helper->nextSentenctButton(), helper->showAllButton()}) {
            ASSERT_TRUE(button);
            const gfx::Size title = button->titleLabel()->sizeThatFits({1e6, 1e6});
            EXPECT_GE(button->frame().width(), title.width + 8);
        }
        EXPECT_GE(helper->nextSentenctButton()->frame().width(),
                  ui::DeviceProfile::current().isPad() ? 55 : 52.785);
    }
}

TEST_F(StudentStepByStepHelperTest, OneStepNoStepsAndTheNotebook) {
    {
        auto helper = make(Value::dictionary({{"text", "Just one line."}}));
        EXPECT_TRUE(helper->onlyOneSentence());
        EXPECT_FALSE(helper->showAllButton());
        helper->showFirstSentence();
        EXPECT_EQ(helper->getCurrentSentenceRange().length, 0u);
        ASSERT_TRUE(FirstTimeGuideManager::isFirstTimeByKey(Helper::kHelpKey));
        helper->checkShowHelp();
        EXPECT_FALSE(helper->helpBackView()) << "no guide for a one-step text";
    }
    {
        auto helper = make(Value::dictionary({{"title", "no text"}}));
        EXPECT_FALSE(helper->hasShownAllSentence());
        helper->showFirstSentence();
        EXPECT_TRUE(helper->hasShownAllSentence());
        EXPECT_EQ(text_->text(), "");
    }
    {
        startRun(Value::array({Value::dictionary({{"type", 502}})}), 0, 1);
        auto helper = make(Value::dictionary({{"text", "One.\nTwo.\nThree."}}));
        helper->showFirstSentence();
        EXPECT_EQ(text_->text(), "One.\n\nTwo.\n\nThree.");
        EXPECT_TRUE(helper->shownAllSentencesByForceButtonClicked());
    }
    {
        // The guide shows once per student, over the window.
        auto helper = make(Value::dictionary({{"text", "One.\nTwo."}}));
        helper->checkShowHelp();
        ASSERT_TRUE(helper->helpBackView());
        EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey(Helper::kHelpKey));
        helper->hideHelpView();
        EXPECT_FALSE(helper->helpBackView());
    }
}

// The guide's picture comes from the bundle at half size on tablets and whole on phones, its bottom
// the device's distance above the screen's bottom. (One device a test: the guide shows once.)
void expectGuidePicture(const std::shared_ptr<Helper>& helper, gfx::Size size, double above) {
    ASSERT_TRUE(FirstTimeGuideManager::isFirstTimeByKey(Helper::kHelpKey));
    helper->showFirstSentence();
    helper->checkShowHelp();
    auto back = helper->helpBackView();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->subviews().size(), 1u) << "the guide's picture is missing";
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(back->subviews()[0]);
    ASSERT_TRUE(picture && picture->image());
    const gfx::Rect f = picture->frame();
    EXPECT_EQ(f.size, size);
    EXPECT_DOUBLE_EQ(f.midX(), back->bounds().midX());
    EXPECT_DOUBLE_EQ(back->bounds().maxY() - f.maxY(), above);
}

TEST_F(StudentStepByStepHelperTest, TheGuidePictureOnATablet) {
    auto helper = make(Value::dictionary({{"text", "One.\nTwo."}}));
    expectGuidePicture(helper, {260, 100}, 104);
    driver_.runFor(0.2);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("read-next-sentence-help-tablet.png")));
}

TEST_F(StudentStepByStepHelperTest, TheGuidePictureOnAPhone) {
    useDevice("phone-4.7");
    auto helper = make(Value::dictionary({{"text", "One.\nTwo."}}));
    expectGuidePicture(helper, {260, 100}, 65);
    driver_.runFor(0.2);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("read-next-sentence-help-phone.png")));
}

}  // namespace step_by_step_helper_test
