// The text with its picture: the text flows around the picture's small place, the picture follows
// the text's scroll, the enlarged picture starts from (and returns to) where the picture is at
// that moment, and a pinch scales the text only between 0.7 and 2.5 while the footnote buttons
// are laid again after every step.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "PageViewsTestSupport.h"
#include "base/FileManager.h"
#include "gfx/Canvas.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/templates/teacher/UITextViewWithImageManager.h"
#include "ui/ImageView.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/View.h"

namespace text_with_image_test {

const std::string kPictureId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee47";
constexpr double kFontSize = 30;
constexpr double kMaxLineHeight = 40;

std::string passage() {
    std::string text =
        "The river ran past the old mill[^1] where the children waited for the boat. ";
    for (int i = 0; i < 12; ++i)
        text +=
            "Every morning the mist lay low on the water and the birds sang in the reeds "
            "while the miller opened the great wooden doors. ";
    return text + "\n[^1]: a building where grain is ground into flour";
}

class TextWithImageTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        pageviewstest::World::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        auto path = PathTools::getResourcePath(kPictureId);
        ASSERT_TRUE(path);
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        gfx::Canvas canvas({400, 300});
        canvas.setFillColor(gfx::Color::fromRGB255(70, 140, 200));
        canvas.fillRect({0, 0, 400, 300});
        canvas.setFillColor(gfx::Color::fromRGB255(240, 200, 60));
        canvas.fillRect({260, 40, 90, 90});
        canvas.setFillColor(gfx::Color::fromRGB255(60, 150, 70));
        canvas.fillRect({0, 200, 400, 100});
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, canvas.makeImage()->pngData()));

        page_ = ui::View::create(gfx::Rect{0, 0, 1024, 768});
        page_->setBackgroundColor(gfx::Color::white());
        window_->addSubview(page_);
        area_ = ui::View::create(gfx::Rect{60, 80, 894, 600});
        page_->addSubview(area_);
    }

    // A manager made the way a page makes it: the small place set first, then the picture put
    // there after creation and the text faded in.
    std::shared_ptr<UITextViewWithImageManager> makeWithPicture() {
        auto manager = UITextViewWithImageManager::create();
        manager->setSmallImageFrame({60, 100, 312, 0});
        manager->setBigImageSize({800, 600});
        manager
            ->createWithTextFrame_imageFrame_text_fontSize_maximumLineHeight_contentImage_textColor_onView_displayView(
                {0, 0, 894, 600}, {0, 0, 894, 600}, passage(), kFontSize, kMaxLineHeight,
                kPictureId, gfx::Color::black(), area_, page_);
        const gfx::Size small = manager->realImageSize();
        manager->imageView()->setFrame(
            {0, UITextViewWithImageManager::kImageTop, small.width, small.height});
        manager->textView()->setAlpha(1);
        driver_.runFor(0.1);
        return manager;
    }

    std::shared_ptr<ui::View> page_;
    std::shared_ptr<ui::View> area_;
};

TEST_F(TextWithImageTest, TextFlowsAroundThePictureWhichFollowsTheScrollAndTheEnlargedPicture) {
    auto manager = makeWithPicture();
    auto text = manager->textView();
    ASSERT_TRUE(text && manager->imageView());
    // The small size: the small place's width, the picture's proportions (400 × 300).
    EXPECT_DOUBLE_EQ(manager->realImageSize().width, 312);
    EXPECT_DOUBLE_EQ(manager->realImageSize().height, 234);
    EXPECT_EQ(text->layoutType(), 1);
    ASSERT_EQ(text->exclusionPaths().size(), 1u);
    EXPECT_EQ(text->exclusionPaths()[0], (gfx::Rect{0, 0, 332, 234}));
    EXPECT_EQ(text->superview(), area_);
    EXPECT_TRUE(area_->clipsToBounds());
    // The footnote reference got its button, the footnote line is not shown.
    EXPECT_EQ(manager->annotationTools()->buttons().size(), 1u);
    EXPECT_EQ(text->text().find("[^1]:"), std::string::npos);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("tablet-text-with-picture.png")));

    text->setContentOffset({0, 100});
    EXPECT_DOUBLE_EQ(manager->imageView()->frame().y(), -80);
    EXPECT_DOUBLE_EQ(manager->imageCurrentMinY(), -80);
    EXPECT_DOUBLE_EQ(manager->imageView()->frame().x(), 0) << "only the top follows";
    EXPECT_DOUBLE_EQ(manager->imageView()->frame().width(), 312);

    // Enlarged after the scroll: from the scrolled place to the centre of the page.
    manager->showBigImageView();
    auto cover = manager->bigImageDisplayView();
    ASSERT_TRUE(cover);
    auto big = cover->viewWithTag(UITextViewWithImageManager::kBigImageTag);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->frame().size, (gfx::Size{800, 600})) << "growing to the enlarged size";
    EXPECT_FALSE(cover->isUserInteractionEnabled()) << "no tap before it has grown";
    driver_.runFor(0.7);
    EXPECT_EQ(big->frame(), (gfx::Rect{112, 84, 800, 600}));
    EXPECT_TRUE(cover->isUserInteractionEnabled());
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("tablet-text-picture-enlarged.png")));

    // A tap on the cover puts it back where the picture now is, then the cover goes.
    text->setContentOffset({0, 40});
    ASSERT_TRUE(driver_.tapAt({900, 700}));
    driver_.runFor(0.3);
    EXPECT_TRUE(cover->superview());
    driver_.runFor(0.5);
    EXPECT_EQ(big->frame(), (gfx::Rect{60, 60, 312, 234}));
    EXPECT_FALSE(cover->superview());
    EXPECT_FALSE(manager->bigImageDisplayView());
}

TEST_F(TextWithImageTest, PinchScalesOnlyBetweenTheLimitsAndAlwaysRenewsTheFootnotes) {
    auto manager = makeWithPicture();
    auto text = manager->textView();
    struct Step {
        double gesture;
        double scale;  // the manager's scale after the step
    };
    // Each step's gesture scale is added to the scale less one; only results strictly inside
    // (0.7, 2.5) are taken.
    const Step steps[] = {{1.5, 1.5}, {2.0, 1.5}, {1.9, 2.4}, {1.2, 2.4},
                          {0.1, 1.5}, {0.2, 1.5}, {0.9, 1.4}};
    // 1.5 + 2.0 − 1 = 2.5 is refused (not strictly below); 1.5 + 0.9 = 2.4 taken;
    // 2.4 + 0.2 = 2.6 refused; 2.4 − 0.9 = 1.5 taken; 1.5 − 0.8 = 0.7 refused; 1.5 − 0.1 = 1.4.
    for (const Step& s : steps) {
        text->setContentOffset({0, 60});
        const double before = manager->currentScale();
        manager->annotationTools()->removeAllButtons();
        manager->applyPinchScale(s.gesture);
        SCOPED_TRACE(testing::Message() << "gesture " << s.gesture << " from " << before);
        EXPECT_NEAR(manager->currentScale(), s.scale, 1e-9);
        const bool taken = std::abs(manager->currentScale() - before) > 1e-9;
        EXPECT_EQ(text->contentOffset().y, taken ? 0 : 60) << "a taken step returns to the top";
        const auto& attrs = manager->attributesDictionary();
        ASSERT_TRUE(attrs.font && attrs.paragraphStyle);
        EXPECT_NEAR(attrs.font->pointSize(), manager->currentScale() * kFontSize, 1e-9);
        EXPECT_NEAR(attrs.paragraphStyle->maximumLineHeight,
                    (manager->currentScale() - 1) * 20 + kMaxLineHeight, 1e-9);
        EXPECT_EQ(attrs.paragraphStyle->minimumLineHeight, 35);
        EXPECT_EQ(manager->annotationTools()->buttons().size(), 1u) << "buttons laid anew";
    }
}

TEST_F(TextWithImageTest, EachPinchEventAddsOnlyItsOwnChange) {
    auto manager = makeWithPicture();
    ui::PinchGestureRecognizer pinch(nullptr);
    // The fingers spread a little on each event: the text grows by the sum of the changes, it is
    // not thrown to the limit by adding the whole spread again on every event.
    const double events[] = {1.1, 1.1, 1.1};
    for (double e : events) {
        pinch.setScale(e);
        manager->textViewDidPinch(pinch);
        EXPECT_DOUBLE_EQ(pinch.scale(), 1) << "the next event is relative";
    }
    EXPECT_NEAR(manager->currentScale(), 1.3, 1e-9);
}

TEST_F(TextWithImageTest, PlainTextHasNoPictureAndNoFlow) {
    auto manager = UITextViewWithImageManager::create();
    manager->setIsTextOnly(true);
    manager
        ->createWithTextFrame_text_fontSize_maximumLineHeight_textColor_onView_displayView_realImageSize(
            {0, 0, 894, 600}, "A short plain passage.", 36, 45, gfx::Color::black(), area_, page_,
            {0, 0});
    auto text = manager->textView();
    ASSERT_TRUE(text);
    EXPECT_FALSE(manager->imageView());
    EXPECT_TRUE(text->exclusionPaths().empty());
    EXPECT_EQ(text->layoutType(), 0);
    EXPECT_EQ(text->alpha(), 0) << "the page fades it in";
    EXPECT_FALSE(text->isEditable());
    EXPECT_EQ(text->layoutManager().lineFragmentRectForGlyphAtIndex_effectiveRange(0).minX(), 0);
    text->setContentOffset({0, 30});
    EXPECT_EQ(manager->imageCurrentMinY(), 0) << "nothing to move";
    manager->showBigImageView();
    driver_.runFor(0.7);
}

TEST_F(TextWithImageTest, APictureThatCannotBeReadLeavesTheTextInPlace) {
    auto manager = UITextViewWithImageManager::create();
    manager->setSmallImageFrame({60, 100, 312, 0});
    manager
        ->createWithTextFrame_imageFrame_text_fontSize_maximumLineHeight_contentImage_textColor_onView_displayView(
            {0, 0, 894, 600}, {0, 0, 894, 600}, "Text without its picture.", kFontSize,
            kMaxLineHeight, std::string("../../etc/passwd"), gfx::Color::black(), area_, page_);
    ASSERT_TRUE(manager->textView() && manager->imageView());
    EXPECT_FALSE(manager->imageView()->image());
    EXPECT_EQ(manager->realImageSize().height, 0);
    EXPECT_EQ(manager->textView()->text(), "Text without its picture.");
}

}  // namespace text_with_image_test
