/*
 * Drives a listening explanation page: a player, a passage area with an optional picture, and a
 * question list that takes turns with the passage. addMedia is the entry point; it makes the
 * player and then chooses one of three ways to build the area. showFullTextView and showQuestions
 * both end in moveImageToSmallPlace, and isTransitionFromQuestion_ tells it which of them is
 * opening. A page with nothing but a picture keeps no textImageManager_, so the methods that need
 * one test for it. stopPlayers leaves the area standing, and a later addMedia then adds just a new
 * player.
 */
#include "src/templates/teacher/AudioComprehensiveTemplate.h"

#include <algorithm>

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "src/templates/teacher/UITextViewWithImageManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kAudioTestItem = "group_test_item_audio";
const gfx::Color kFootnoteButtonColour = gfx::Color::fromRGB255(240, 184, 0);

double fontSize() {
    return DeviceTools::scaledValue(36, 17.934);
}
double maximumLineHeight() {
    return DeviceTools::scaledValue(45, 22);
}

}  // namespace

AudioComprehensiveTemplate::Layout AudioComprehensiveTemplate::layoutForDevice() {
    Layout l{};
    l.leftSideMinX = DeviceTools::scaledValue(60, 28.182);
    if (DeviceTools::isPad()) {
        l.imageTextWidth = 894;
        l.smallImageSize = {312, 215};
        l.rightSideHeight = 594;
        l.smallImageMinY = 80;
    } else if (DeviceTools::is5p5InchPhone()) {
        l.imageTextWidth = 658;
        l.smallImageSize = {199, 150};
        l.rightSideHeight = 258;
        l.smallImageMinY = 88;
    } else if (DeviceTools::is4p7InchPhone()) {
        l.imageTextWidth = 602.922;
        l.smallImageSize = {180.31356, 124.216008};
        l.rightSideHeight = 250.4355;
        l.smallImageMinY = 65.11323;
    } else {
        // This branch takes every device not matched above; within it the 4 inch phone differs
        // only in the width of the text.
        l.imageTextWidth = DeviceTools::is4InchPhone() ? 514 : 424;
        l.smallImageSize = {153.72, 105.896};
        l.rightSideHeight = 213.5;
        l.smallImageMinY = 55.51;
    }
    // Comes after the device choice because it needs that branch's picture width. A left edge of
    // 60, a gap of 67 and a picture 312 wide put the question list at 439.
    l.rightSideMinX = l.leftSideMinX + DeviceTools::scaledValue(67, 33) + l.smallImageSize.width;
    return l;
}

std::shared_ptr<AudioComprehensiveTemplate> AudioComprehensiveTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<AudioComprehensiveTemplate>(frame, record);
}

AudioComprehensiveTemplate::~AudioComprehensiveTemplate() {
    // Covers a page that is destroyed without stopPlayers having run; after stopPlayers the
    // pointer is null and nothing is left to clear.
    if (audioPlayer_) audioPlayer_->clear();
}

bool AudioComprehensiveTemplate::hasImage() const {
    return !info_.get("image").isNilOrNull();
}

bool AudioComprehensiveTemplate::hasQuestion() const {
    const base::Value list = info_.get("list");
    // The array and emptiness tests come first so that at(0) has an entry to read. Just that entry
    // counts: a list whose second item alone has a question is treated as having none.
    return list.isArray() && !list.empty() && !list.at(0).get("question").isNilOrNull();
}

void AudioComprehensiveTemplate::initQuestionKey() {
    if (info_.get("type_string").stringValue() != kAudioTestItem) {
        ComprehensiveExplanationTemplate::initQuestionKey();
        return;
    }
    // Cleared first, so an audio record without questions under "list" ends with no key rather
    // than an earlier one. Other record types keep the key chosen by the base class.
    quesitionKey_.reset();
    if (hasQuestionsUnderKey("list")) quesitionKey_ = "list";
}

void AudioComprehensiveTemplate::initVariables() {
    ComprehensiveExplanationTemplate::initVariables();
    // The frames below are computed from layout_, so it has to be filled before addMedia or either
    // button action runs.
    layout_ = layoutForDevice();
}

std::shared_ptr<ui::View> AudioComprehensiveTemplate::contentHolder() {
    // Falls back to the page while the transition view or its front face does not exist. Views are
    // not moved afterwards, so later code asks a view for its superview instead of calling this
    // again.
    if (needTransition() && transitionView_ && transitionView_->primaryView())
        return transitionView_->primaryView();
    return sharedAs<ui::View>();
}

// ---- Media ----

void AudioComprehensiveTemplate::addMedia() {
    ComprehensiveExplanationTemplate::addMedia();
    createAudioPlayer();
    // The passage area is made once: a page that becomes current again only gets a new player.
    if (!textImageManager_ && !onlyImageView_) createPassageArea();
    // A page without a sound to play (its name empty) would show nothing until the teacher asks
    // for its questions or its passage: it opens on its questions, else on its passage.
    if (!audioPlayer_ && !openedWithoutSound_) {
        // Set before opening, so this happens once; when the page becomes current again, the view
        // the teacher last chose is left alone.
        openedWithoutSound_ = true;
        // The button alone is not enough: without a question in the first list entry the page
        // opens on its passage instead.
        if (questionButton_ && hasQuestion())
            showQuestions();
        else if (textButton_)
            showFullTextView();
    }
}

void AudioComprehensiveTemplate::createPassageArea() {
    textImageManager_ = UITextViewWithImageManager::create();
    textImageManager_->setIsTextOnly(!hasImage());
    textImageManager_->setAnnotationTools(annotationTools_);
    // Three cases: no picture gives a text area; a picture with a passage, logic tree or questions
    // gives text and picture together; a picture alone needs no text manager.
    if (!hasImage()) {
        initTextMixer();
    } else if (hasText() || hasLogicTree() || hasQuestion()) {
        initTextWithImage();
    } else {
        // The null manager makes showFullTextView stop after setting the buttons and makes
        // moveImageToSmallPlace do nothing, so the lone picture stays where it was fitted.
        textImageManager_.reset();
        showImageOnly();
    }
}

void AudioComprehensiveTemplate::createAudioPlayer() {
    if (audioPlayer_) return;
    const gfx::Rect frame{0, 0, layout_.imageTextWidth + DeviceTools::scaledValue(0, 12),
                          DeviceTools::scaledValue(40, 40)};
    audioPlayer_ = PelinorAudioPlayer::createWithFrame_audioInfo_audioKey(frame, info_, "audio");
    // Creation can give null; the member then stays empty, and addMedia reads that as a page
    // without sound. The help check below runs either way.
    if (audioPlayer_) {
        PositionTools::placeView_atTheLeftTopOfTheView_offset(
            audioPlayer_, sharedAs<ui::View>(),
            {DeviceTools::scaledValue(60, 23.058), DeviceTools::scaledValue(30, 23.058)});
    }
    checkIsShowHelp();
}

void AudioComprehensiveTemplate::stopPlayers() {
    if (!audioPlayer_) return;
    audioPlayer_->clear();
    // The view tree holds its own reference, so resetting the member alone would leave the player
    // on screen. The reset is what lets createAudioPlayer build a new one.
    audioPlayer_->removeFromSuperview();
    audioPlayer_.reset();
}

void AudioComprehensiveTemplate::pausePlayers() {
    if (audioPlayer_) audioPlayer_->pause();
}

// ---- The text area ----

void AudioComprehensiveTemplate::createTextImageView() {
    textImageView_ = ui::View::create({layout_.leftSideMinX, layout_.smallImageMinY,
                                       layout_.imageTextWidth, layout_.rightSideHeight});
    textImageView_->setClipsToBounds(true);
    textImageView_->setBackgroundColor(gfx::Color::clear());
    contentHolder()->addSubview(textImageView_);
}

void AudioComprehensiveTemplate::initTextMixer() {
    const std::vector<std::string> sentences = getSentenceList();
    // Without sentences textImageView_ stays null, and showFullTextView then changes the buttons
    // but shows no text.
    if (sentences.empty()) return;
    createTextImageView();
    // The text is passed empty, so the passage stays unseen although the text view is opaque.
    // showFullTextView fills it in and brings the area to the front.
    textImageManager_
        ->createWithTextFrame_text_fontSize_maximumLineHeight_textColor_onView_displayView_realImageSize(
            {0, 0, layout_.imageTextWidth, layout_.rightSideHeight}, "", fontSize(),
            maximumLineHeight(), gfx::Color::black(), textImageView_, sharedAs<ui::View>(),
            gfx::Size{});
    if (auto textView = textImageManager_->textView()) textView->setAlpha(1);
    contentHolder()->sendSubviewToBack(textImageView_);
}

void AudioComprehensiveTemplate::initTextWithImage() {
    // A passage wins over a logic tree, and "new_text" wins over "text" whenever its key is
    // present. A page with just questions and a picture keeps this empty.
    std::string text;
    if (hasText()) {
        text = info_.get(info_.has("new_text") ? "new_text" : "text").stringValue();
    } else if (hasLogicTree()) {
        text = logicTreeText(info_);
    }
    // A first value from the layout; showBigImage replaces it with the picture's actual place
    // before enlarging.
    textImageManager_->setSmallImageFrame(
        {0, 0, layout_.smallImageSize.width, layout_.smallImageSize.height});
    createTextImageView();
    const base::Value image = info_.get("image");
    // The picture gets the bounds of the whole area, not the small size, so it starts out large.
    // An "image" that is present but not a string passes hasImage and is handed on as no name.
    textImageManager_
        ->createWithTextFrame_imageFrame_text_fontSize_maximumLineHeight_contentImage_textColor_onView_displayView(
            {0, 0, layout_.imageTextWidth, layout_.rightSideHeight}, textImageView_->bounds(), text,
            fontSize(), maximumLineHeight(),
            image.isString() ? std::optional<std::string>(image.stringValue()) : std::nullopt,
            gfx::Color::black(), textImageView_, sharedAs<ui::View>());
    explanationImageView_ = textImageManager_->imageView();
    textImageManager_->setImageCurrentMinY(DeviceTools::scaledValue(20, 20));
    // Must be read here, before moveImageToSmallPlace shrinks the frame: this size later gives
    // both the proportions and the enlarged size.
    if (explanationImageView_) realImageSize_ = explanationImageView_->frame().size;
}

void AudioComprehensiveTemplate::showImageOnly() {
    const base::Value image = info_.get("image");
    onlyImageView_ = PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
        image.isString() ? std::optional<std::string>(image.stringValue()) : std::nullopt,
        {layout_.imageTextWidth, layout_.rightSideHeight});
    if (!onlyImageView_) return;
    // Added to the page itself. This case is reached only without a logic tree, so there is no
    // front face to hold it.
    addSubview(onlyImageView_);
    const double gap = DeviceTools::scaledValue(40, 20);
    if (audioPlayer_) {
        PositionTools::placeView_belowTheView_span(onlyImageView_, audioPlayer_,
                                                   static_cast<float>(gap));
        // Keeps the height just set below the player and changes only x, so the picture and the
        // player share a vertical axis.
        gfx::Point c = onlyImageView_->center();
        c.x = audioPlayer_->center().x;
        onlyImageView_->setCenter(c);
    } else {
        onlyImageView_->setCenter(
            {bounds().midX(), layout_.smallImageMinY + onlyImageView_->frame().height() / 2});
    }
}

// ---- Passage and questions ----

void AudioComprehensiveTemplate::setControlsStatusWhenShowFullTextView() {
    ComprehensiveExplanationTemplate::setControlsStatusWhenShowFullTextView();
    // Tells moveImageToSmallPlace to use the passage position. The question list vanishes at once
    // while the passage fades in, and it is kept for its next showing.
    isTransitionFromQuestion_ = false;
    if (questionScrollView_) questionScrollView_->setAlpha(0);
}

void AudioComprehensiveTemplate::showFullTextView() {
    setControlsStatusWhenShowFullTextView();
    if (!textImageView_ || !textImageManager_) return;
    // The area and the question list share a holder and can overlap, so whichever is opened last
    // is lifted above the other.
    if (auto holder = textImageView_->superview()) holder->bringSubviewToFront(textImageView_);
    const std::string source = getSourceTextWithInfo(info_);
    if (annotationTools_) annotationTools_->setOriginArticleText(source);
    // Two forms are kept apart: the source goes to the annotation tools and the match test, while
    // the final text is what the view displays and what the annotations are added to.
    const std::string shown = PLArticleTextViewAnnotation::getFinalArticleText(source);
    auto textView = textImageManager_->textView();
    if (textView) {
        textView->setAttributedText(
            gfx::AttributedString(shown, textImageManager_->attributesDictionary()));
        textImageView_->setBackgroundColor(gfx::Color::clear());
        ui::View::animate(kFadeSeconds, [textView] { textView->setAlpha(1); });
    }
    moveImageToSmallPlace();
    if (textView && annotationTools_ &&
        PLArticleTextViewAnnotation::isMatchedAnnotationFromString(source, std::nullopt)) {
        // Clears buttons left by an earlier opening, so that showing the passage again does not
        // stack a second set.
        annotationTools_->removeAllButtons();
        annotationTools_->addArticleAnnotaionsWithTextView(textView, shown, kFootnoteButtonColour,
                                                           gfx::Color::white());
    }
}

void AudioComprehensiveTemplate::showQuestions() {
    // Built on the first showing with alpha 0, which gives the fade below something to start from;
    // later calls reuse the list.
    if (!questionScrollView_) addSubjects();
    if (questionButton_) questionButton_->setUserInteractionEnabled(false);
    if (textButton_) textButton_->setUserInteractionEnabled(true);
    isTransitionFromQuestion_ = true;
    if (textImageManager_ && textImageManager_->textView())
        textImageManager_->textView()->setAlpha(0);
    // The annotation buttons belong to the passage and would otherwise remain over the questions;
    // showFullTextView adds them again.
    if (annotationTools_) annotationTools_->removeAllButtons();
    if (questionScrollView_) {
        if (auto holder = questionScrollView_->superview())
            holder->bringSubviewToFront(questionScrollView_);
        auto list = questionScrollView_;
        ui::View::animate(kFadeSeconds, [list] { list->setAlpha(1); });
    }
    moveImageToSmallPlace();
}

void AudioComprehensiveTemplate::moveImageToSmallPlace() {
    if (!explanationImageView_ || !textImageManager_) return;
    const gfx::Size real = realImageSize_;
    const double width = layout_.smallImageSize.width;
    // Keeps the picture's proportions: 800 by 600 at a small width of 312 becomes 234 high. A
    // width of zero gives height 0 instead of a division by zero.
    const double height = real.width > 0 ? width * real.height / real.width : 0;
    double top = DeviceTools::scaledValue(20);
    // The questions use the fixed top set above. For the passage it is 10 on the 5.5 inch phone,
    // else the manager's value: 20 becomes 23.46 on the 4.7 inch phone and stays 20 on others.
    if (!isTransitionFromQuestion_) {
        if (DeviceTools::is5p5InchPhone()) {
            top = 10;
        } else {
            top = textImageManager_->imageCurrentMinY() *
                  (DeviceTools::is4p7InchPhone() ? 1.173 : 1.0);
        }
    }
    const gfx::Rect target{DeviceTools::scaledValue(0, 5), top, width, height};
    auto picture = explanationImageView_;
    std::weak_ptr<AudioComprehensiveTemplate> weak = sharedAs<AudioComprehensiveTemplate>();
    ui::View::animate(
        kFadeSeconds, [picture, target] { picture->setFrame(target); },
        [weak](bool) {
            // The page may be gone when the animation ends, so it is held weakly and checked. Taps
            // are enabled here, once the picture has arrived at its small place.
            auto self = weak.lock();
            if (!self || !self->textImageManager_ || !self->explanationImageView_) return;
            self->textImageManager_->setBigImageSize(self->realImageSize_);
            self->explanationImageView_->setUserInteractionEnabled(true);
            // This completion runs after each opening of the passage or the questions; without the
            // flag every run would add a recogniser, and one tap would call showBigImage several
            // times.
            if (self->imageTapAdded_) return;
            self->imageTapAdded_ = true;
            auto tap = std::make_shared<ui::TapGestureRecognizer>(nullptr);
            // Weak again, because the page owns the picture and the picture its recogniser; a
            // strong capture would close the circle and keep the page alive.
            std::weak_ptr<AudioComprehensiveTemplate> again = self;
            tap->addTarget([again](ui::GestureRecognizer&) {
                if (auto page = again.lock()) page->showBigImage();
            });
            self->explanationImageView_->addGestureRecognizer(tap);
        });
}

void AudioComprehensiveTemplate::showBigImage() {
    if (!textImageManager_ || !explanationImageView_ || !textImageView_) return;
    // The area may sit on the logic tree's front face, so its frame is converted to page
    // coordinates first. With unscrolled text, an area at 60, 80 and a picture at 0, 20 inside it
    // give 60, 100.
    const gfx::Rect area =
        textImageView_->superview()
            ? textImageView_->superview()->convertRect_toView(textImageView_->frame(), this)
            : textImageView_->frame();
    const gfx::Rect picture = explanationImageView_->frame();
    const double offset =
        textImageManager_->textView() ? textImageManager_->textView()->contentOffset().y : 0;
    textImageManager_->setSmallImageFrame({area.x() + picture.x(), area.y() + picture.y() + offset,
                                           picture.width(), picture.height()});
    textImageManager_->showBigImageView();
}

void AudioComprehensiveTemplate::addSubjects() {
    // Without a picture the list takes the full text width; with one it gets the narrower column
    // beside it, fixed at 230 on the 3.5 inch phone.
    const double width = !hasImage()                     ? layout_.imageTextWidth
                         : DeviceTools::is3p5InchPhone() ? 230
                                                         : DeviceTools::scaledValue(564, 318.542);
    questionScrollView_ = ui::ScrollView::create({0, 0, width, layout_.rightSideHeight});
    questionScrollView_->setAlpha(0);
    double bottom = 0;
    for (const base::Value& question : questionList()) {
        auto item =
            TeacherSimpleSelectTextAnswerTemplate::create({0, bottom, width, 0}, question, true);
        item->setResultShowView(sharedAs<ui::View>());
        item->setExamResultTitleColor(gfx::Color::gray());
        questionScrollView_->addSubview(item);
        // Items are created with height 0 and read back for their real extent. Heights of 120 and
        // 80 put the second at 120 and make the content 200 high.
        bottom = std::max(bottom, item->frame().maxY());
    }
    questionScrollView_->setContentSize({width, bottom});
    const double x = hasImage() ? layout_.rightSideMinX : DeviceTools::scaledValue(40, 20);
    // The visible height is fixed, so a taller content scrolls. The list stands right of the small
    // picture, or near the left edge when there is none.
    questionScrollView_->setFrame({x, layout_.smallImageMinY, width, layout_.rightSideHeight});
    contentHolder()->addSubview(questionScrollView_);
}

// ---- The logic-tree flip ----

void AudioComprehensiveTemplate::handleWhenDisplayingPrimaryView() {
    ComprehensiveExplanationTemplate::handleWhenDisplayingPrimaryView();
    if (textImageView_) textImageView_->setAlpha(0);
    // Only taken off the manager: questionButton_ keeps the button, and turning to the secondary
    // face adds the same one back.
    if (questionButton_) courseFunctionButtonManager_->removeButton(questionButton_);
}

void AudioComprehensiveTemplate::handleWhenDisplayingSecondaryView() {
    ComprehensiveExplanationTemplate::handleWhenDisplayingSecondaryView();
    if (textImageView_) textImageView_->setAlpha(1);
    if (questionButton_) courseFunctionButtonManager_->addButton(questionButton_);
}
