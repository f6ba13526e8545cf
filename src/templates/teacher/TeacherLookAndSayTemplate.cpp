/*
 * Drives a page that starts as one full picture and turns in two taps into a model text with a
 * small picture beside it. The device's measurements are chosen once in initVariables, and the
 * later building steps read them from layout_. listenStep_ decides what the listen button does:
 * showExample builds the example view and shrinks the picture into it, then startAnimation fades
 * the text in. The task sheet runs apart from these steps and uses coverView_ as its own guard.
 * Taps and animation ends reach the page through weak references, so a pending one does nothing to
 * a page that has gone.
 */
#include "src/templates/teacher/TeacherLookAndSayTemplate.h"

#include <optional>

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/UITextViewWithImageManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kListenImage = "lookandsay_listen.png";
constexpr const char* kQuestionImage = "gray_lookandsay_question.png";
constexpr const char* kPaperImage = "clipPaper";
// The listening bar asks for this height; a decorated bar takes its button's height.
constexpr double kAudioHeight = 80;

// A value that isn't text becomes nullopt, so the picture calls receive "no id" instead of a
// made-up string.
std::optional<std::string> stringOf(const base::Value& value) {
    if (auto text = value.asString()) return std::string(*text);
    return std::nullopt;
}

}  // namespace

// The braces fill Layout by position, so a field added or moved in the struct must be added or
// moved in all four lists here. The last list serves every device that the three tests before it
// let through.
TeacherLookAndSayTemplate::Layout TeacherLookAndSayTemplate::layoutForDevice() {
    if (DeviceTools::isPad()) {
        // The picture area is the block inset by 5% on each side: 894 x 594 gives an area at
        // (44.7, 29.7) measuring 804.6 x 534.6.
        const gfx::Rect block{60, 100, 894, 594};
        return {{38, 38},
                block,
                {890, 527},
                {block.width() * 0.05, block.height() * 0.05, block.width() * 0.9,
                 block.height() * 0.9},
                {55, 100, 381, 284},
                {762, 568},
                38,
                45,
                378,
                {0, 20},
                block.width(),
                {60, 50},
                48,
                {800, 550},
                50};
    }
    if (DeviceTools::is5p5InchPhone()) {
        const gfx::Rect block{41, 48, 654, 292};
        return {{49, 23},
                block,
                block.size,
                {0, 0, 364, 273},
                {55, 100, 198.91368, 149.18526},
                {370.20046, 276.269},
                24,
                29.115,
                153.72,
                {0, 9},
                block.width() + 12,
                {23.058, 23.058},
                19.891368,
                {442.0304, 303.8959},
                64.7};
    }
    if (DeviceTools::is4p7InchPhone()) {
        const gfx::Rect block{33.057486, 65.11323, 603.048684, 250.4355};
        return {{44.574, 21.114},
                block,
                block.size,
                {0, 0, 500.871, 247.430274},
                {55, 100, 180.31356, 135.23517},
                {335.58357, 250.4355},
                21.036582,
                25.806,
                153.72,
                {5.865, 23.46},
                block.width() + 12,
                {23.058, 23.058},
                18.031356,
                {400.6968, 275.47905},
                58.65};
    }
    // The 3.5-inch phone has the 4-inch layout in a narrower block.
    const gfx::Rect block{28.182, 55.51, DeviceTools::is3p5InchPhone() ? 424 : 514.108, 213.5};
    // Only the width differs here, and the listening bar follows it: 424 + 12 = 436 on the
    // 3.5-inch phone, 526.108 otherwise.
    return {{38, 18},
            block,
            block.size,
            {0, 0, 427, 210.938},
            {55, 100, 153.72, 115.29},
            {286.09, 213.5},
            17.934,
            22,
            153.72,
            {5, 20},
            block.width() + 12,
            {23.058, 23.058},
            15.372,
            {341.6, 234.85},
            50};
}

std::shared_ptr<TeacherLookAndSayTemplate> TeacherLookAndSayTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherLookAndSayTemplate>(frame, record);
}

// audioPlayer_ is null unless the example was opened and had a recording, hence the check.
TeacherLookAndSayTemplate::~TeacherLookAndSayTemplate() {
    // The model answer's recording never outlives its page.
    if (audioPlayer_) {
        audioPlayer_->clear();
        audioPlayer_->removeFromSuperview();
    }
}

// Has to run before createCustomView, which reads layout_ at once; until then all measurements are
// zero.
void TeacherLookAndSayTemplate::initVariables() {
    TeacherTestBaseTemplateView::initVariables();
    layout_ = layoutForDevice();
    // This is a width only. startAnimation works out the matching height from the picture's
    // proportions.
    smallImageSize_ = layout_.smallImageWidth;
}

void TeacherLookAndSayTemplate::createCustomView() {
    // The row's offset is set before the base class builds its views and before a button is added.
    // The manager is used unchecked, so it must exist by now.
    courseFunctionButtonManager_->setOffsetFromRight(layout_.buttonRowOffset);
    TeacherTestBaseTemplateView::createCustomView();
    baseView_ = ui::View::create(frame());
    baseView_->setBackgroundColor(gfx::Color::white());
    addSubview(baseView_);
    // A picture id that is not a stored resource's gives an empty picture, never a path.
    imageView_ = PLEUICreator::createImageViewFromCachedImagename(stringOf(info_.get("image")));
    // The picture fills the page frame and is fitted inside it, so its proportions hold here and
    // also while showExample shrinks the frame.
    imageView_->setFrame({0, 0, frame().width(), frame().height()});
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setUserInteractionEnabled(true);
    baseView_->addSubview(imageView_);

    // The page owns the button and the button owns this action. A strong reference here would
    // close that circle, and the destructor that ends the recording would not run.
    std::weak_ptr<TeacherLookAndSayTemplate> weak = sharedAs<TeacherLookAndSayTemplate>();
    auto listen = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        kListenImage, "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->listenButtonTapped();
        },
        true);
    listen->setSelected(false);
    // The row holds the wrapper, while showExample reaches the inner button through button() to
    // change its image.
    listenButton_ = CourseFunctionButton::create(listen);
    listenButton_->setType(kListenButtonType);
    courseFunctionButtonManager_->addButton(listenButton_);

    createQuestionBtn();
    createAnnotationButton();
    // Stays hidden while only the picture is shown; createExampleView reveals it. The pointer may
    // be null, so both places check it.
    if (annotationButton_) annotationButton_->setHidden(true);
}

// Call this after imageView_ has been created, because the last line uses it unchecked.
void TeacherLookAndSayTemplate::createQuestionBtn() {
    std::weak_ptr<TeacherLookAndSayTemplate> weak = sharedAs<TeacherLookAndSayTemplate>();
    auto question = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        kQuestionImage, "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showQuestion();
        },
        true);
    question->setSelected(false);
    questionButton_ = CourseFunctionButton::create(question);
    questionButton_->setType(kQuestionButtonType);
    courseFunctionButtonManager_->addButton(questionButton_);
    imageView_->setUserInteractionEnabled(true);
}

// --- Task text ------------------------------------------------------------------------------

void TeacherLookAndSayTemplate::showQuestion() {
    // coverView_ stays set from the first tap until the fade-out has ended, so further taps on the
    // question button can't stack a second sheet, even while the first is leaving.
    if (coverView_) return;
    coverView_ = ui::View::create({0, 0, frame().width(), frame().height()});
    coverView_->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    coverView_->setUserInteractionEnabled(true);
    // Added to the page itself, not to baseView_, so it dims the picture and, later, the example
    // view alike.
    addSubview(coverView_);
    std::weak_ptr<TeacherLookAndSayTemplate> weak = sharedAs<TeacherLookAndSayTemplate>();
    coverView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->hideQuestion();
        }));

    paperView_ =
        PLEUICreator::createImageViewFromImagename_use2X(kPaperImage, DeviceTools::isPhone());
    // Taps on the sheet reach the cover beneath: a tap anywhere takes the sheet away.
    paperView_->setUserInteractionEnabled(false);
    const double width = frame().width();
    // Half the sheet's height is also the centre's resting y: the sheet then hangs with its top
    // edge on the page's top edge.
    const double half = paperView_->frame().height() / 2;
    // Starts out of sight above the page. On a page 768 high the centre is at -384, so a sheet 600
    // high ends at -84; a sheet no taller than the page is fully hidden.
    paperView_->setCenter({width / 2, -coverView_->center().y});
    coverView_->addSubview(paperView_);

    requirementLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        info_.get("requirement").stringValue(), layout_.taskTextBox, gfx::Color::black(),
        gfx::Font::systemFont(layout_.taskFontSize));
    // The label is a child of the sheet, so its centre is taken from the sheet's bounds, not from
    // its frame on the cover.
    requirementLabel_->setCenter(
        {paperView_->bounds().width() / 2, paperView_->bounds().height() / 2});
    paperView_->addSubview(requirementLabel_);

    // Both steps start from the run loop at their times rather than as a delayed animation and
    // its completion: a delayed block applies its change only when it starts, so an animation
    // ended early would let the drop land after the settling and leave the sheet hanging low.
    std::weak_ptr<ui::ImageView> weakPaper = paperView_;
    const double overshoot = layout_.paperOvershoot;
    // Makes a step for the run loop that moves the sheet's centre to y. The sheet is held weakly,
    // so a step that comes due after the sheet is destroyed does nothing.
    auto moveTo = [weakPaper, width](double duration, double y) {
        return [weakPaper, width, duration, y] {
            if (auto paper = weakPaper.lock())
                ui::View::animate(duration, [paper, width, y] {
                    paper->setCenter({width / 2, y});
                });
        };
    };
    // The drop starts at 0.1 s and lasts 0.2 s, so the settling starts at 0.3 s and ends at 0.4 s.
    // With a sheet 600 high and an overshoot of 50, the centre goes to 350 and then back to 300.
    base::RunLoop::main().postDelayed(kPaperDelay, moveTo(kPaperDropDuration, half + overshoot));
    base::RunLoop::main().postDelayed(kPaperDelay + kPaperDropDuration,
                                      moveTo(kPaperSettleDuration, half));
}

void TeacherLookAndSayTemplate::hideQuestion() {
    auto cover = coverView_;
    auto paper = paperView_;
    // The flag covers the lift and the fade together. Without it a second tap on the cover would
    // start another lift while the first is running.
    if (!cover || !paper || hidingQuestion_) return;
    hidingQuestion_ = true;
    const double width = frame().width();
    const double half = paper->frame().height() / 2;
    std::weak_ptr<TeacherLookAndSayTemplate> weak = sharedAs<TeacherLookAndSayTemplate>();
    ui::View::animate(
        kPaperLiftDuration,
        [paper, width, half] {
            // A centre at -half puts the sheet's bottom edge on the page's top edge: 600 high, it
            // spans -600 to 0.
            paper->setCenter({width / 2, -half});
        },
        [weak, cover](bool) {
            // The dimming fades only after the sheet has left. The cover is held strongly through
            // both stages, so it is removed even if the page has been released meanwhile.
            ui::View::animate(
                kPaperFadeDuration, [cover] { cover->setAlpha(0); },
                [weak, cover](bool) {
                    cover->removeFromSuperview();
                    auto self = weak.lock();
                    if (!self) return;
                    self->hidingQuestion_ = false;
                    // The members are cleared only if they still belong to the cover that was
                    // fading. Clearing coverView_ is what lets showQuestion open a new sheet.
                    if (self->coverView_ == cover) {
                        self->coverView_.reset();
                        self->paperView_.reset();
                        self->requirementLabel_.reset();
                    }
                });
        });
}

// --- Model answer ---------------------------------------------------------------------------

void TeacherLookAndSayTemplate::listenButtonTapped() {
    switch (listenStep_) {
        case ListenStep::Listen:
            showExample();
            break;
        case ListenStep::Article:
            startAnimation();
            break;
        case ListenStep::Shrinking:
        case ListenStep::Done:
            break;
    }
}

void TeacherLookAndSayTemplate::showExample() {
    // The method is public, so it checks the step itself and doesn't rely on listenButtonTapped.
    if (listenStep_ != ListenStep::Listen) return;
    // Set before the animation starts, so taps during the one-second shrink fall into the idle
    // case of listenButtonTapped.
    listenStep_ = ListenStep::Shrinking;
    listenButton_->button()->setBackgroundImage_forState(
        gfx::Image::imageNamed(
            PLECommonTools::getImageNameByDeviceBasedOnPad("comprehensiveExplanation_artical")),
        ui::ControlState::Normal);
    questionButton_->button()->setBackgroundImage_forState(
        gfx::Image::imageNamed(
            PLECommonTools::getImageNameByDeviceBasedOnPad("yellow_cirle_question")),
        ui::ControlState::Normal);
    // Must come before the target is computed: it creates the small picture and the text block and
    // moves the page picture into the example view.
    createExampleView();

    // The small picture's frame is relative to the text block, but the page picture is now a child
    // of the example view. A place at (10, 20) in a block at (60, 100) becomes (70, 120).
    const gfx::Rect target =
        textBlockView_->convertRect_toView(smallImageView_->frame(), exampleView_);
    auto picture = imageView_;
    std::weak_ptr<TeacherLookAndSayTemplate> weak = sharedAs<TeacherLookAndSayTemplate>();
    ui::View::animate(
        kShrinkDuration, [picture, target] { picture->setFrame(target); },
        [weak, picture](bool) {
            // The manager's own picture lies at the same spot, so hiding the large one leaves no
            // gap. Only now does the button accept its second tap.
            picture->setHidden(true);
            if (auto self = weak.lock()) self->listenStep_ = ListenStep::Article;
        });
}

void TeacherLookAndSayTemplate::createExampleView() {
    if (exampleView_) return;
    exampleView_ = ui::View::create(frame());
    exampleView_->setBackgroundColor(gfx::Color::white());
    // Moves the picture out of baseView_, so that its shrink runs in the example view's
    // coordinates.
    exampleView_->addSubview(imageView_);
    baseView_->addSubview(exampleView_);

    textViewManager_ = UITextViewWithImageManager::create();
    textBlockView_ = ui::View::create(layout_.block);
    exampleView_->addSubview(textBlockView_);
    // The manager gets its sizes before it builds the text and picture.
    textViewManager_->setSmallImageFrame(layout_.smallImageFrame);
    textViewManager_->setBigImageSize(layout_.bigImageSize);
    // The text frame and the picture area are relative to the block's corner, so the text frame
    // starts at (0, 0). The page itself goes in last, as the display view.
    textViewManager_
        ->createWithTextFrame_imageFrame_text_fontSize_maximumLineHeight_contentImage_textColor_onView_displayView(
            {{0, 0}, layout_.textArea}, layout_.pictureArea,
            info_.get("example_text").stringValue(), layout_.fontSize, layout_.maximumLineHeight,
            stringOf(info_.get("image")), gfx::Color::black(), textBlockView_,
            sharedAs<ui::View>());
    smallImageView_ = textViewManager_->imageView();
    // Kept from before the picture is made small; startAnimation needs the ratio of these two
    // sides.
    realImageSize_ = smallImageView_->bounds().size;

    if (!PLECommonTools::isEmptyObject(info_.get("example_audio"))) createAudioView();
    // The block and the listening bar were added after the picture and would cover it during the
    // shrink.
    exampleView_->bringSubviewToFront(imageView_);
    if (annotationButton_) annotationButton_->setHidden(false);
}

void TeacherLookAndSayTemplate::createAudioView() {
    audioPlayer_ = PelinorAudioPlayer::createWithFrame_audioInfo_audioKey(
        {0, 0, layout_.audioWidth, kAudioHeight}, info_, "example_audio");
    // Without a player the example is shown without a listening bar, and audioPlayer_ stays null.
    if (!audioPlayer_) return;
    // Only the origin is replaced, so the width and height the player chose for itself are kept.
    gfx::Rect f = audioPlayer_->frame();
    f.origin = layout_.audioOffset;
    audioPlayer_->setFrame(f);
    exampleView_->addSubview(audioPlayer_);
    audioPlayer_->pause();
}

void TeacherLookAndSayTemplate::startAnimation() {
    if (listenStep_ != ListenStep::Article || !textViewManager_) return;
    // Set at once, so the steps below run a single time and the small picture gets a single tap
    // recognizer.
    listenStep_ = ListenStep::Done;
    courseFunctionButtonManager_->removeButton(listenButton_);
    createTextView();

    auto manager = textViewManager_;
    auto small = smallImageView_;
    auto text = manager->textView();
    auto question = questionButton_;
    const gfx::Size natural = realImageSize_;
    const double width = smallImageSize_;
    // Keeps the proportions at the fixed width: on a pad, 378 wide with a 400 x 300 picture gives
    // 378 * 300 / 400 = 283.5. A picture without width gives 0 instead of a division by zero.
    const double height = natural.width > 0 ? width * natural.height / natural.width : 0;
    const gfx::Point origin = layout_.smallImageOrigin;
    std::weak_ptr<TeacherLookAndSayTemplate> weak = sharedAs<TeacherLookAndSayTemplate>();
    ui::View::animate(
        kTextDuration,
        [manager, small, text, question, origin, width, height] {
            // The picture gets its final frame before the exclusion path is requested; keep this
            // order, as the text is meant to flow around that final place.
            small->setFrame({origin.x, origin.y, width, height});
            text->setAlpha(1);
            text->setExclusionPaths({manager->translatedBezierPath()});
            question->setAlpha(1);
        },
        [weak, small](bool) {
            // Taps are accepted only once the picture has come to rest, so enlarging can't start
            // in the middle of its move.
            small->setUserInteractionEnabled(true);
            small->addGestureRecognizer(
                std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                    if (auto self = weak.lock()) self->createBigDisplayView();
                }));
        });
}

// The manager has already made the text view. It is only made transparent here, so that
// startAnimation can fade it in; call it before that animation.
void TeacherLookAndSayTemplate::createTextView() {
    auto text = textViewManager_->textView();
    text->setAlpha(0);
    text->setSelectable(false);
}

void TeacherLookAndSayTemplate::createBigDisplayView() {
    if (!textViewManager_) return;
    const gfx::Rect block = layout_.block;
    // Only a corner is given, with zero size. On phones it is 5 right of and 20 below the block's
    // corner, for example (33.182, 75.51) for a block at (28.182, 55.51).
    textViewManager_->setSmallImageFrame(DeviceTools::isPad()
                                             ? gfx::Rect{60, 120, 0, 0}
                                             : gfx::Rect{block.x() + 5, block.y() + 20, 0, 0});
    textViewManager_->showBigImageView();
}
