/*
 * Builds and runs one word-card page: a picture, an example sentence with its notes, a recorder
 * for reading aloud and a spelling panel. createCustomView lays everything out with the text
 * transparent, and the first sentence sound starts when the page transition ends. Taps on "Words"
 * and then "Notes" both go through keyButtonClicked, while sound, recorder and study-mode
 * callbacks change the same flags and the stored attributed text. A spelling answer leads through
 * the score board or the word view to goToNextPage. Counts, scores and coins gather in the page's
 * fields and are handed over in the destructor.
 */
#include "src/templates/student/LearnWordTemplate.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Strings.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "media/AudioPlayer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/Common/widgets/StorageFullMessage.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/CompareRecorder.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/ShowSpeechResultManager.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/pages/StudentPageManager.h"
#include "src/pages/StudyModeSelectView.h"
#include "src/storage/Achievement.h"
#include "src/templates/student/LearnWordView.h"
#include "src/templates/student/PageBehaviourRecord.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace learn_word_template {

// Sizes in points for one class of device. metrics() fills the fields by position, so their order
// here must match the order of its braces.
struct Metrics {
    double sentenceFont, sideInset, wordsFont, wordsWidth, wordsHeight, notesFont, translationFont,
        headwordFont, phoneticFont;
};

// Tests the device classes from the top and takes the first match; the last row serves whatever
// matched none. On an iPad the row reads as sentence font 46, side inset 80, "Words" font 46 on a
// 130 by 34 button, then 22, 22, 30 and 26 for notes, translation, headword and phonetic.
Metrics metrics() {
    if (DeviceTools::isPad()) return {46, 80, 46, 130, 34, 22, 22, 30, 26};
    if (DeviceTools::is5p5InchPhone()) return {33, 10, 33.3, 90.3, 40.3, 20, 16.7, 22, 20};
    if (DeviceTools::is4p7InchPhone())
        return {30.5, 10, 30.5, 105.57, 31.67, 17.6, 15.25, 19.94, 17.6};
    return {26, 10, 26, 90, 27, 15, 13, 17, 15};
}

gfx::Font sentenceFont() {
    return gfx::Font::systemFont(metrics().sentenceFont, DeviceTools::isPad()
                                                             ? gfx::FontWeight::Thin
                                                             : gfx::FontWeight::Light);
}

const gfx::Color kTitleColor = gfx::Color::fromRGB255(240, 184, 0);

// The text with its tags taken out, for the word statistics.
std::string withoutTags(const std::string& html) {
    // A '>' outside a tag is ordinary text, so "a > b" comes back unchanged, and "<b>apple</b>
    // pie" gives "apple pie".
    std::string out;
    bool inTag = false;
    for (const char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

// The sentence as the card draws it: the course's emphasis markup ("<b>apple</b>", "<strong>")
// drawn in a bold face of the sentence's size, any other tag left out.
gfx::AttributedString sentenceWithEmphasis(const std::string& html,
                                           const gfx::TextAttributes& attributes) {
    // The ranges in bold count UTF-16 units of plain, the text already without tags, so they can
    // be applied to the finished string as they are.
    std::u16string plain;
    std::vector<base::Range> bold;
    const std::u16string text = base::toUtf16(html);
    int depth = 0;
    std::size_t boldFrom = 0;
    for (std::size_t i = 0; i < text.size();) {
        // A '<' opens a tag only when a '>' follows somewhere after it. Otherwise close is npos
        // and the character is copied as text, as in "3 < 5".
        const std::size_t close = text[i] == u'<' ? text.find(u'>', i) : std::u16string::npos;
        if (close == std::u16string::npos) {
            plain += text[i++];
            continue;
        }
        std::u16string tag = text.substr(i + 1, close - i - 1);
        // Tag names are compared in lower case, so "<B>" and "<STRONG>" count as emphasis too.
        // Only ASCII letters are changed.
        for (auto& c : tag)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        const bool ending = !tag.empty() && tag.front() == u'/';
        // The name ends at the first space or slash; the search starts at index 1 to step over the
        // slash of an ending tag. "b class=x" gives "b" and "br/" gives "br". For "/b" nothing is
        // found, and substr cuts the oversized count down to the rest, "b".
        const std::u16string name =
            tag.substr(ending ? 1 : 0, tag.find_first_of(u" /", 1) - (ending ? 1 : 0));
        if (name == u"b" || name == u"strong") {
            // depth counts nested emphasis, so only the outermost pair makes a range. In "a <b>b
            // <strong>c</strong></b>" boldFrom is 2, the inner end only lowers depth to 1, and the
            // outer end stores start 2, length 3.
            if (!ending && depth++ == 0) boldFrom = plain.size();
            // The depth test comes before the decrement, so a stray ending tag cannot take depth
            // below zero. An empty pair adds no range.
            if (ending && depth > 0 && --depth == 0 && plain.size() > boldFrom)
                bold.push_back({boldFrom, plain.size() - boldFrom});
        }
        i = close + 1;
    }
    // Emphasis that was never closed runs to the end of the sentence.
    if (depth > 0 && plain.size() > boldFrom) bold.push_back({boldFrom, plain.size() - boldFrom});
    gfx::AttributedString out(plain, attributes);
    gfx::TextAttributes strong;
    strong.font = gfx::Font::systemFont(metrics().sentenceFont, gfx::FontWeight::Bold);
    for (const auto& range : bold) out.addAttributes(strong, range);
    return out;
}

// Shared by the sentence and the notes, so every block of the card's text is centred; the callers
// vary only font, colour and the two line measures.
gfx::TextAttributes paragraph(const gfx::Font& font, const gfx::Color& color, double lineSpace,
                              double lineHeightMultiple) {
    gfx::TextAttributes a;
    a.font = font;
    a.foregroundColor = color;
    gfx::ParagraphStyle style;
    style.alignment = gfx::TextAlignment::Center;
    style.lineSpacing = lineSpace;
    style.lineHeightMultiple = lineHeightMultiple;
    a.paragraphStyle = style;
    return a;
}

}  // namespace learn_word_template

// The page gets its own copy of the card data, which it still reads in its destructor.
std::shared_ptr<LearnWordTemplate> LearnWordTemplate::create(const gfx::Rect& frame,
                                                             const base::Value& info) {
    return ui::View::make<LearnWordTemplate>(frame, info.copy());
}

// Observers and pending run-loop calls go first, so none of them reaches a page that is being torn
// down. The two reports come before clear() and read the counters directly. Nothing called from
// here may ask for a shared pointer to the page, since its last owner is already gone.
LearnWordTemplate::~LearnWordTemplate() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::RunLoop::main().cancelAll(this);
    recordListening();
    learnWordCollectionRelated();
    clear();
}

// A missing key and a value that is not a string both give an empty string, so callers need only
// test empty().
std::string LearnWordTemplate::text(const char* key) const {
    if (auto value = info_.get(key).asString()) return std::string(*value);
    return {};
}

// Read afresh at each use and not stored, so code that runs after a mode change sees the new mode.
// With no mode chosen the page behaves as read-aloud.
std::string LearnWordTemplate::studyMode() const {
    return StudentGlobal::sharedInstance().studyMode().value_or(
        StudyModeSelectView::kReadAloudMode);
}

// The order of the steps matters: the recorder and the picture must exist first because the text
// area is measured between them, and the text view must be sized before the Notes button is placed
// under it.
void LearnWordTemplate::createCustomView() {
    SelfStudyTemplate::createCustomView();
    if (auto engine = StudentPageManager::current()) engine->showTitleViewBtType(1);
    audioManager_ = PLEAudioManager::create();
    // The ask-for-help bar, and the recorder except in a notebook run; both invisible until
    // "Words".
    createTransparentAskForHelpView();
    const auto recorder = studentComapreRecorder();
    const learn_word_template::Metrics m = learn_word_template::metrics();
    const bool pad = DeviceTools::isPad();
    auto self = sharedAs<LearnWordTemplate>();
    // Handlers stored in the page's own buttons, recognizers and observers hold this weak pointer.
    // A strong one would let the page own itself through its children, and the destructor with its
    // reports would not run.
    std::weak_ptr<LearnWordTemplate> weak = self;

    // The picture; a white square stands in when none can be made.
    const gfx::Size box = StudentTemplateHelper::getInscribedBigImageSize();
    const std::string image = text("image");
    explanationImage_ =
        image.empty()
            ? nullptr
            : PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(image, box);
    if (explanationImage_) {
        pictureView_ = explanationImage_;
    } else {
        pictureView_ = ui::View::create({0, 0, 200, 200});
        pictureView_->setBackgroundColor(gfx::Color::white());
    }
    {
        gfx::Rect frame = pictureView_->frame();
        double top = 50;
        // On phones a picture that is proportionally taller than the box starts at 7 points,
        // others at 14. With a box of 300 by 200 (ratio 0.67), a 200 by 200 picture (ratio 1)
        // counts as taller. The width test avoids a division by zero.
        if (!pad) {
            const bool taller =
                frame.width() > 0 && frame.height() / frame.width() > box.height / box.width;
            top = taller ? 7 : 14;
        }
        frame.origin = {(bounds().width() - frame.width()) / 2, top};
        pictureView_->setFrame(frame);
    }
    pictureView_->setUserInteractionEnabled(true);
    pictureView_->setAccessibilityIdentifier("explanationImage");
    pictureView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto page = weak.lock()) page->playVoice();
        }));
    addSubview(pictureView_);

    // The text area under the picture, invisible until "Words".
    const double pictureBottom = pictureView_->frame().maxY();
    bottomView_ =
        ui::View::create({0, pictureBottom, bounds().width(), bounds().height() - pictureBottom});
    addSubview(bottomView_);
    // The bottom limit in the coordinates of bottomView_, 10 points above the recorder, or above
    // the page's end when there is none. With the recorder at 500 and the picture ending at 300 it
    // is 190; at scale 1 the area starts at 50 and is 140 high.
    const double areaBottom =
        (recorder ? recorder->frame().minY() : bounds().height()) - 10 - pictureBottom;
    const double areaTop = scale_ * 50;
    mainContentView_ = ui::View::create({m.sideInset, areaTop, bounds().width() - 2 * m.sideInset,
                                         std::max(0.0, areaBottom - areaTop)});
    mainContentView_->setClipsToBounds(true);
    // This opacity is also state: keyButtonClicked, applyModeOpacities and the sound callback take
    // a value below 1 to mean that the words are not yet shown. Hide the area for other reasons
    // with setHidden, as recording does.
    mainContentView_->setAlpha(0);
    bottomView_->addSubview(mainContentView_);

    const std::string english = text("english");
    // Keeps 40 or 30 points free below the sentence for the Notes button. showFullText later gives
    // the text the whole height, when that button is gone.
    textViewLimitHeight_ = std::max(0.0, mainContentView_->bounds().height() - (pad ? 40 : 30));
    // The master copy of what the text view shows. showFullText extends it with the notes, and
    // after a recording the view is restored from it.
    oriTextAttributeString_ = learn_word_template::sentenceWithEmphasis(
        english, learn_word_template::paragraph(learn_word_template::sentenceFont(),
                                                gfx::Color::black(), 0, 0));
    refTextView_ = PLTextViewWithDictionaryView::createWithAttributedText(
        {0, 0, mainContentView_->bounds().width(), textViewLimitHeight_}, oriTextAttributeString_);
    refTextView_->setEditable(false);
    refTextView_->setBackgroundColor(gfx::Color::clear());
    refTextView_->setAttributedText(oriTextAttributeString_);
    mainContentView_->addSubview(refTextView_);
    sizeTextViewToFit();

    // Without a sentence neither button is made, so questionButton_ and keyButton_ stay null and
    // later uses test them first.
    if (!english.empty()) {
        createQuestionMark();
        keyButton_ = ui::Button::create({0, 0, m.wordsWidth, m.wordsHeight});
        keyButton_->setTitle_forState(kNotesTitle, ui::ControlState::Normal);
        keyButton_->setTitleColor_forState(learn_word_template::kTitleColor,
                                           ui::ControlState::Normal);
        keyButton_->titleLabel()->setFont(gfx::Font::systemFont(
            m.notesFont, pad ? gfx::FontWeight::Thin : gfx::FontWeight::Regular));
        keyButton_->setAccessibilityIdentifier("notesButton");
        keyButton_->addAction(
            [weak](ui::Control&) {
                if (auto page = weak.lock()) page->keyButtonClicked();
            },
            ui::ControlEvent::TouchUpInside);
        keyButton_->setHidden(true);
        mainContentView_->addSubview(keyButton_);
        // Half the button's height below the text's lower edge, so the button's top touches the
        // sentence however many lines it has.
        keyButton_->setCenter({mainContentView_->bounds().width() / 2,
                               refTextView_->frame().maxY() + m.wordsHeight / 2});
    }

    spellButton_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("student_study_spell"), "",
        [weak](ui::Control&) {
            if (auto page = weak.lock()) page->startToSpell();
        },
        pad);
    // A plain button replaces a missing image. Later code uses spellButton_ without a null test,
    // so it must exist from here on.
    if (!spellButton_) spellButton_ = ui::Button::create({0, 0, 60, 60});
    spellButton_->setAccessibilityIdentifier("spellButton");
    spellButton_->setAccessibilityLabel("spell");
    spellButton_->setAlpha(0);
    addSubview(spellButton_);
    // Lines the button's lower edge up with the recorder's. On a page 600 high with the recorder
    // ending at 580 the offset is 20; a button 60 high is centred at 550 and ends at 580 too.
    const double bottomOffset = recorder ? bounds().height() - recorder->frame().maxY() : 12;
    spellButton_->setCenter({bounds().width() / 2, bounds().height() - bottomOffset -
                                                       spellButton_->bounds().height() / 2});
    const auto bar = studentAskForHelpView();
    if (bar) {
        bar->assignGuidanceButtonType(StudentAskHelpView::Pronunciation);
        bringSubviewToFront(bar);
    }
    if (recorder) bringSubviewToFront(recorder);
    bringSubviewToFront(spellButton_);

    if (canShowHelp_) checkHelp();
    // Both observers are registered under this, the key by which the destructor removes them.
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, notify::kMsgDidChangeStudyMode, [weak](const base::Notification& n) {
        if (auto page = weak.lock()) page->handleDidChangeStudyMode(n.object);
    });
    center.addObserver(this, notify::kAppDidEnterBackground, [weak](const base::Notification&) {
        if (auto page = weak.lock()) ++page->exitTimes_;
    });
}

// Expects the text and textViewLimitHeight_ to be set already. The text is measured at the view's
// width with practically unlimited height, then the frame is cut to the limit.
void LearnWordTemplate::sizeTextViewToFit() {
    const double width = refTextView_->bounds().width();
    const double textHeight = refTextView_->sizeThatFits({width, 1e6}).height;
    gfx::Rect frame = refTextView_->frame();
    frame.size.height = std::min(textHeight, textViewLimitHeight_);
    refTextView_->setFrame(frame);
    // A text taller than its view shows its end, 10 points inside.
    const double hidden = textHeight - frame.height();
    // An excess of up to 5 points still counts as fitting and leaves the text at its top. A text
    // 300 high in a limit of 200 hides 100 and is scrolled to 110.
    refTextView_->setContentOffset({0, hidden > 5 ? hidden + 10 : 0});
}

// The page becomes the delegate of each recognizer it holds at this moment, so
// gestureRecognizerShouldBegin can decide about swipes. The tap on the picture belongs to
// pictureView_ and is not affected.
void LearnWordTemplate::addGesture() {
    addSwipeGesture();
    for (const auto& r : gestureRecognizers()) r->setDelegate(sharedAs<LearnWordTemplate>());
}

// Half of an agreement with goToNextPage. A gesture allowed here sets hasSlideToNext_, after which
// goToNextPage posts no swipe of its own; once goToNextPage has run, slidingToNext_ turns new
// gestures down.
bool LearnWordTemplate::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
    if (slidingToNext_) return false;
    hasSlideToNext_ = true;
    return true;
}

void LearnWordTemplate::createQuestionMark() {
    if (questionButton_) return;
    const learn_word_template::Metrics m = learn_word_template::metrics();
    questionButton_ = ui::Button::create({0, 0, m.wordsWidth, m.wordsHeight});
    questionButton_->setTitle_forState(kWordsTitle, ui::ControlState::Normal);
    questionButton_->setTitleColor_forState(learn_word_template::kTitleColor,
                                            ui::ControlState::Normal);
    questionButton_->titleLabel()->setFont(
        gfx::Font::systemFont(m.wordsFont, gfx::FontWeight::Thin));
    questionButton_->setAccessibilityIdentifier("wordsButton");
    // The thin title is wider in the fonts this system has than the button's set width: the
    // button grows to its title so "Words" is never cut.
    const double titleWidth = questionButton_->titleLabel()->sizeThatFits({0, 0}).width;
    // Rounded up so that a fraction of a point is not lost: on the iPad a title 141.2 wide turns
    // the 130-point button into one of 142.
    if (titleWidth > m.wordsWidth)
        questionButton_->setFrame({0, 0, std::ceil(titleWidth), m.wordsHeight});
    std::weak_ptr<LearnWordTemplate> weak = sharedAs<LearnWordTemplate>();
    questionButton_->addAction(
        [weak](ui::Control&) {
            if (auto page = weak.lock()) page->showAnswer();
        },
        ui::ControlEvent::TouchUpInside);
    placeQuestionMark();
}

// The button goes on the page itself, because mainContentView_ is still transparent while "Words"
// is needed. Its centre lies halfway between the picture's height and the page's: 450 for a
// picture of 300 on a page of 600.
void LearnWordTemplate::placeQuestionMark() {
    addSubview(questionButton_);
    questionButton_->setCenter(
        {bounds().width() / 2, (bounds().height() + pictureView_->frame().height()) / 2});
}

// This automatic play is the first one counted in sentenceListeningCount_, which is why
// playSentenceVoice looks for an interruption only from the second start. enterTime_ is the zero
// point of the reported duration.
void LearnWordTemplate::whenPageTransitionFinished() {
    SelfStudyTemplate::whenPageTransitionFinished();
    playSentenceVoice();
    enterTime_ = base::RunLoop::main().now();
}

void LearnWordTemplate::customActionsForCompareReocder() {
    auto recorder = studentComapreRecorder();
    if (!recorder) return;
    if (const std::string voice = text("sentenceVoice"); !voice.empty())
        recorder->setOriginalVoice(voice);
    // The tags are taken out so that the markup does not become part of the target sentence.
    recorder->setTargetString_isSentence(learn_word_template::withoutTags(text("english")), true);
    recorder->setDelegate(sharedAs<LearnWordTemplate>());
}

void LearnWordTemplate::checkHelp() {
    if (!FirstTimeGuideManager::isFirstTimeByKey(kHelpKey)) return;
    if (!FirstTimeGuideManager::hasEnterd(kHelpKey)) storage_full::showMessage();
    createHelpBackView();
    auto picture = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("click_image_play_help"), true);
    if (!picture || !helpBackView_) return;
    picture->setAccessibilityIdentifier("click_image_play_help");
    const bool pad = DeviceTools::isPad();
    // The hint is placed in helpBackView_, so the picture's rectangle must first be converted into
    // that view's coordinates.
    const gfx::Rect pic = pictureView_->convertRect_toView(pictureView_->bounds(), helpBackView_);
    gfx::Rect frame = picture->frame();
    // Measured from the right edge, 80 or 63 points in. The hint's top lies at the picture's
    // middle on the iPad and 10 points above its lower edge on phones.
    frame.origin = {helpBackView_->bounds().width() - (pad ? 80 : 63) - frame.width(),
                    pad ? pic.midY() : pic.maxY() - 10};
    picture->setFrame(frame);
    helpBackView_->addSubview(picture);
}

void LearnWordTemplate::hideHelpBackView() {
    SelfStudyTemplate::hideHelpBackView();
    if (canShowHelp_) checkHelp();
}

// --- Audio ---

void LearnWordTemplate::playVoice() {
    // The shrinking block keeps the picture alive while it runs; the completion holds it weakly
    // and does nothing if the page has gone in the meantime.
    auto picture = pictureView_;
    std::weak_ptr<ui::View> weakPicture = picture;
    ui::View::animate(
        0.1, [picture] { picture->setTransform(gfx::AffineTransform::makeScale(0.96, 0.96)); },
        [weakPicture](bool) {
            auto shrunk = weakPicture.lock();
            if (!shrunk) return;
            ui::View::animate(0.2, [shrunk] { shrunk->setTransform(gfx::AffineTransform()); });
        });
    isRecording_ = false;
    playSentenceVoice();
}

// playingWords_ must be set before the sound starts, because the finish callback uses it to tell
// the sentence from the headword. A running recording is cancelled first.
void LearnWordTemplate::playSentenceVoice() {
    ++sentenceListeningCount_;
    playingWords_ = false;
    if (auto recorder = studentComapreRecorder()) recorder->cancelRecord();
    if (audioManager_)
        audioManager_->playResourceSound_withDelegate(text("sentenceVoice"),
                                                      sharedAs<LearnWordTemplate>());
    // Starting the sentence again before it has once been heard to its end marks the page as
    // interrupted. The first start has count 1 and is exempt.
    if (!isAudioEverPlayedOnce_ && sentenceListeningCount_ > 1) isInterrupt_ = true;
}

void LearnWordTemplate::playWordVoice() {
    ++coreWordListeningCount_;
    playingWords_ = true;
    if (auto recorder = studentComapreRecorder()) recorder->cancelRecord();
    if (audioManager_)
        audioManager_->playResourceSound_withDelegate(text("wordVoice"),
                                                      sharedAs<LearnWordTemplate>());
    // There is no count test here, unlike in playSentenceVoice: any play of the headword before
    // the sentence has finished once is an interruption, and that includes the one made by opening
    // the spelling panel.
    if (!isAudioEverPlayedOnce_) isInterrupt_ = true;
}

// The duration of both sounds is added to the course run, but only the sentence goes past the
// playingWords_ test to mark the page as heard and raise phraseListeningCount_. That field counts
// finished plays, while sentenceListeningCount_ counts starts.
void LearnWordTemplate::audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player, bool) {
    CourseRun& run = courseRun();
    run.setPhraseListeningDuration(run.phraseListeningDuration() + player.duration());
    if (playingWords_) {
        playingWords_ = false;
        return;
    }
    isAudioEverPlayedOnce_ = true;
    // The word statistic needs both a sentence heard to its end and visible words. Here the sound
    // came last; showAnswer handles the other order, and didStatistisBegan_ lets only one of them
    // start it.
    if (!didStatistisBegan_ && mainContentView_->alpha() >= 1) {
        didStatistisBegan_ = true;
        beginStatistic();
    }
    ++phraseListeningCount_;
}

void LearnWordTemplate::beginStatistic() {
    beginWordStatistic(learn_word_template::withoutTags(text("english")));
}

// --- Words and notes ---

void LearnWordTemplate::showAnswer() {
    // Recorded before the fade begins, so a mode change can rely on it without looking at the
    // opacity.
    hasShownWords_ = true;
    if (!didStatistisBegan_ && isAudioEverPlayedOnce_) {
        didStatistisBegan_ = true;
        beginStatistic();
    }
    if (auto recorder = studentComapreRecorder()) recorder->showTipView();
    keyButtonClicked();
}

// Works in two stages told apart by the opacity of mainContentView_. The first call, from "Words",
// fades the text in and returns; a later one, from "Notes", finds it opaque and opens the notes.
void LearnWordTemplate::keyButtonClicked() {
    if (questionButton_) questionButton_->setHidden(true);
    if (keyButton_) keyButton_->setHidden(false);
    if (mainContentView_->alpha() < 1) {
        auto content = mainContentView_;
        auto recorder = studentComapreRecorder();
        auto bar = studentAskForHelpView();
        auto spell = spellButton_;
        // In spelling mode the spell button appears and the recorder stays invisible; in the other
        // modes it is the reverse.
        const bool spelling = studyMode() == StudyModeSelectView::kSpellMode;
        ui::View::animate(kWordsSeconds, [content, recorder, bar, spell, spelling] {
            content->setAlpha(1);
            if (bar) bar->setAlpha(1);
            if (spelling)
                spell->setAlpha(1);
            else if (recorder)
                recorder->setAlpha(1);
        });
        return;
    }
    // A second tap must not get through: showFullText appends to the stored text, so running it
    // twice would show the notes twice. hasShownNotes_ also keeps the button hidden after later
    // recordings.
    if (keyButton_) keyButton_->setUserInteractionEnabled(false);
    hasShownNotes_ = true;
    showFullText();
}

void LearnWordTemplate::showFullText() {
    if (keyButton_) keyButton_->setHidden(true);
    const learn_word_template::Metrics m = learn_word_template::metrics();
    const bool pad = DeviceTools::isPad();
    textViewLimitHeight_ = mainContentView_->bounds().height();
    gfx::AttributedString full = oriTextAttributeString_;
    const gfx::Font small = gfx::Font::systemFont(2);
    // A nearly empty line in a 2-point white font acts as the gap between blocks; the last
    // argument, its line height multiple, sets how large the gap is.
    full.append("\n ", learn_word_template::paragraph(small, gfx::Color::white(), 0, 1));
    if (const std::string chinese = text("chinese"); !chinese.empty()) {
        full.append("\n" + chinese, learn_word_template::paragraph(
                                        PLECommonTools::pingFangLightFont(m.translationFont),
                                        gfx::Color::fromRGB255(128, 128, 128), 5, 0));
    }
    full.append("\n ", learn_word_template::paragraph(small, gfx::Color::white(), 0, 2));
    // The headword's range in the full text. Both stay 0 when there is no definition, and then no
    // play button is placed below.
    std::size_t headwordEnd = 0, headwordStart = 0;
    if (const std::string definition = text("definition"); !definition.empty()) {
        full.append("\n", learn_word_template::paragraph(small, gfx::Color::white(), 0, 0));
        // Taken after the line break has been added, so the range begins at the headword's first
        // character.
        headwordStart = full.length();
        full.append(definition, learn_word_template::paragraph(
                                    gfx::Font::systemFont(m.headwordFont, gfx::FontWeight::Light),
                                    gfx::Color::fromRGB255(77, 77, 77), pad ? 5 : 0, 0));
        headwordEnd = full.length();
    }
    if (const std::string phonetic = text("phonetic"); !phonetic.empty()) {
        full.append("\n" + phonetic,
                    learn_word_template::paragraph(gfx::Font::systemFont(m.phoneticFont),
                                                   gfx::Color::fromRGB255(153, 153, 153), 0, 0));
    }
    // Stored back so that restoring the text after a recording brings the notes back as well.
    oriTextAttributeString_ = full;
    refTextView_->setAttributedText(full);
    sizeTextViewToFit();

    if (headwordEnd > headwordStart) {
        if (!wordPlayButton_) {
            std::weak_ptr<LearnWordTemplate> weak = sharedAs<LearnWordTemplate>();
            wordPlayButton_ =
                PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                    PLECommonTools::getImageNameByDeviceBasedOnPad("play_word_button"), "",
                    [weak](ui::Control&) {
                        if (auto page = weak.lock()) page->playWordVoice();
                    },
                    pad);
            if (!wordPlayButton_) wordPlayButton_ = ui::Button::create({0, 0, 30, 30});
            wordPlayButton_->setAccessibilityIdentifier("wordPlayButton");
            wordPlayButton_->setAccessibilityLabel("play-word");
            mainContentView_->addSubview(wordPlayButton_);
        }
        // Asks for the box of the headword's last character, so a definition of several lines gets
        // its button beside the last one. The new text must already be set and sized, since the
        // layout and scroll offset depend on both.
        const gfx::Rect line =
            refTextView_->layoutManager().boundingRectForGlyphRange_inTextContainer(
                {headwordEnd - 1, 1});
        const double after = DeviceTools::is5p5InchPhone() ? 5.3 : 2;
        // The button stands beside the text view's end of the headword line, over the text.
        const gfx::Point offset = refTextView_->contentOffset();
        gfx::Rect frame = wordPlayButton_->frame();
        // Converts from text to view coordinates by taking off the scroll offset. With the view at
        // 0, the line ending at 180 with its middle at 120, an offset of 40 and a button 30 high,
        // the origin is 182 across and 120 - 15 - 40 = 65 down.
        frame.origin = {refTextView_->frame().minX() + line.maxX() + after - offset.x,
                        refTextView_->frame().minY() + line.midY() - frame.height() / 2 - offset.y};
        wordPlayButton_->setFrame(frame);
        wordPlayButton_->setHidden(false);
    }
}

// Hides the notes by colour and not by removing them, so the text keeps its length and the
// sentence its place. It works on a copy; oriTextAttributeString_ stays whole for
// actionsAfterRecordFinished.
void LearnWordTemplate::showSentenceOnly() {
    gfx::AttributedString only = oriTextAttributeString_;
    gfx::TextAttributes clear;
    clear.foregroundColor = gfx::Color::clear();
    only.addAttributes(clear, {0, only.length()});
    // Searched as UTF-16 because attribute ranges count those units, and without tags because the
    // drawn text has none. The sentence "An apple." is found at 0 and blackened over 9 units.
    const std::u16string english = base::toUtf16(learn_word_template::withoutTags(text("english")));
    const auto at = only.utf16().find(english);
    if (at != std::u16string::npos && !english.empty()) {
        gfx::TextAttributes black;
        black.foregroundColor = gfx::Color::black();
        only.addAttributes(black, {at, english.size()});
    }
    refTextView_->setAttributedText(only);
    if (wordPlayButton_) wordPlayButton_->setHidden(true);
    if (keyButton_) keyButton_->setHidden(true);
    // With the notes open the text may have been scrolled to its end; the sentence stands at the
    // top, so the view goes back there.
    refTextView_->setContentOffset({0, 0});
}

void LearnWordTemplate::actionsAfterRecordFinished() {
    refTextView_->setAttributedText(oriTextAttributeString_);
    if (wordPlayButton_) wordPlayButton_->setHidden(false);
    if (keyButton_ && !hasShownNotes_) keyButton_->setHidden(false);
}

// --- Recording ---

void LearnWordTemplate::didRecordBegin() {
    if (auto bar = studentAskForHelpView()) bar->setAlpha(0);
    // Both flags start afresh for each recording, so the outcome of an earlier one is not paired
    // with this one.
    hasCompareFinish_ = false;
    recognizeFinish_ = false;
    if (audioManager_) audioManager_->stopPlayer();
    isRecording_ = true;
    // When reciting, the student must not read along, so the whole area disappears. setHidden
    // leaves the opacity alone, and with it the record that the words were shown.
    if (studyMode() == StudyModeSelectView::kReciteMode) mainContentView_->setHidden(true);
    showSentenceOnly();
    if (!isAudioEverPlayedOnce_) isInterrupt_ = true;
}

void LearnWordTemplate::didRecordFinish() {
    const auto bar = studentAskForHelpView();
    if (bar) {
        bar->setAlpha(1);
        bar->showNextPageButton();
    }
    isRecording_ = false;
    // Done whatever the mode is now, since it may have changed since the recording began.
    mainContentView_->setHidden(false);
    makeSelfCanSwipeToLeft();
    addGesture();
    actionsAfterRecordFinished();
    if (bar) bar->showGuidanceButton();
}

// The score and the end of the comparison arrive separately, in either order. If the score is
// first, speechResult_ keeps it for didCompareFinished; if the comparison is first,
// hasCompareFinish_ makes this method show the full result. A null result changes nothing.
void LearnWordTemplate::didRecognizeFinished(
    const std::shared_ptr<SpeechEvaluationResult>& result) {
    if (!result) return;
    audioGoldArray_.append(result->coin());
    currentPageTotalCoin_ += result->coin();
    // An attempt with no recognized text adds nothing here but still adds its score and coins, so
    // this list can be shorter than the other two.
    if (!result->resultString().empty()) recognizedResultArray_.append(result->resultString());
    audioCreditArray_.append(result->score());
    // A sum over all attempts on the page: scores of 80 and 90 give 170, while audioCreditArray_
    // keeps them apart.
    speechScore_ += result->score();
    speechResult_ = result;
    ShowSpeechResultManager::sharedInstance().showScore_withEqual_inView(
        result->score(), result->equal(), sharedAs<ui::View>());
    if (hasCompareFinish_) {
        showFullResult();
        hasCompareFinish_ = false;
        recognizeFinish_ = true;
    }
}

void LearnWordTemplate::didCompareFinished() {
    hasCompareFinish_ = true;
    isRecording_ = false;
    if (speechResult_) {
        showFullResult();
        hasCompareFinish_ = false;
    }
    if (recognizeFinish_) {
        hasCompareFinish_ = false;
        recognizeFinish_ = false;
    }
}

void LearnWordTemplate::showFullResult() {
    if (!speechResult_) return;
    ShowSpeechResultManager::sharedInstance().showSpeechResultWithEqual_score_inView_isArticle(
        speechResult_->equal(), speechResult_->score(), sharedAs<ui::View>(), false);
    // Dropping the result makes each one show in full once; a further call stops at the null test
    // above.
    speechResult_.reset();
    ++fullFeedbackCount_;
}

// --- Study mode ---

void LearnWordTemplate::applyModeOpacities(bool animated) {
    // Either sign is enough: hasShownWords_ covers the time while the fade is still running.
    const bool shown = hasShownWords_ || mainContentView_->alpha() >= 1;
    const bool spelling = studyMode() == StudyModeSelectView::kSpellMode;
    auto recorder = studentComapreRecorder();
    auto spell = spellButton_;
    if (shown) {
        if (spelling)
            bringSubviewToFront(spell);
        else if (recorder)
            bringSubviewToFront(recorder);
    }
    // Once the words are shown, exactly one of the two controls is visible: the spell button in
    // spelling mode, the recorder otherwise. Before that both stay at 0. The block captures values
    // and pointers, not the page.
    auto apply = [shown, spelling, recorder, spell] {
        spell->setAlpha(shown && spelling ? 1 : 0);
        if (recorder) recorder->setAlpha(shown && !spelling ? 1 : 0);
    };
    if (animated)
        ui::View::animate(kModeSeconds, apply);
    else
        apply();
}

// The notice's value is only checked for being a string. The mode itself comes from studyMode(),
// so StudentGlobal must hold the new mode before the notice is posted.
void LearnWordTemplate::handleDidChangeStudyMode(const base::Value& mode) {
    if (!mode.isString()) return;
    if (auto recorder = studentComapreRecorder()) {
        recorder->cancelRecord();
        recorder->actionsToStopCompare();
    }
    if (audioManager_) audioManager_->stopPlayer();
    if (!isAudioEverPlayedOnce_) isInterrupt_ = true;
    applyModeOpacities(true);
    backToMainContentView();
}

// --- Spelling ---

void LearnWordTemplate::startToSpell() {
    // Off until the panel has finished growing, so a second tap cannot start another opening in
    // between.
    spellButton_->setUserInteractionEnabled(false);
    createSpellView();
    playWordVoice();
    spellView_->setHidden(false);
    // The starting size for the animation, which grows the panel from a tenth to full size by
    // returning to the identity transform.
    spellView_->setTransform(gfx::AffineTransform::makeScale(0.1, 0.1));
    auto panel = spellView_;
    std::weak_ptr<ui::Button> button = spellButton_;
    ui::View::animate(
        kSpellPanelSeconds, [panel] { panel->setTransform(gfx::AffineTransform()); },
        [button](bool) {
            if (auto b = button.lock()) b->setUserInteractionEnabled(true);
        });
}

void LearnWordTemplate::createSpellView() {
    const bool pad = DeviceTools::isPad();
    std::weak_ptr<LearnWordTemplate> weak = sharedAs<LearnWordTemplate>();
    if (!spellView_) {
        // Takes the frame of bottomView_, so the panel covers the text area and leaves the picture
        // visible. The panel is built once per opening, because backToMainContentView lets it go.
        spellView_ = ui::View::create(bottomView_->frame());
        spellView_->setBackgroundColor(gfx::Color::white());
        spellView_->setAccessibilityIdentifier("spellView");
        spellView_->setHidden(true);
        addSubview(spellView_);
        spellBackBtn_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                PLECommonTools::getImageNameByDeviceBasedOnPad("black_study_spell_back"), "",
                [weak](ui::Control&) {
                    if (auto page = weak.lock()) page->backToMainContentView();
                },
                pad);
        if (!spellBackBtn_) spellBackBtn_ = ui::Button::create({0, 0, 44, 44});
        spellBackBtn_->setAccessibilityIdentifier("spellBackButton");
        spellBackBtn_->setAccessibilityLabel("spell-back");
        spellPlayBtn_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                PLECommonTools::getImageNameByDeviceBasedOnPad("black_study_spell_play"), "",
                [weak](ui::Control&) {
                    if (auto page = weak.lock()) page->playWordVoice();
                },
                pad);
        if (!spellPlayBtn_) spellPlayBtn_ = ui::Button::create({0, 0, 44, 44});
        spellPlayBtn_->setAccessibilityIdentifier("spellPlayButton");
        spellPlayBtn_->setAccessibilityLabel("spell-play");
        const double margin = pad ? 20 : 10;
        const gfx::Rect area = spellView_->bounds();
        // The back button sits in the lower left corner and the play button in the middle of the
        // same lower margin. In an area 300 high with margin 10, a button 44 high starts at 246.
        spellBackBtn_->setFrame({margin, area.height() - margin - spellBackBtn_->bounds().height(),
                                 spellBackBtn_->bounds().width(),
                                 spellBackBtn_->bounds().height()});
        spellPlayBtn_->setCenter(
            {area.width() / 2, area.height() - margin - spellPlayBtn_->bounds().height() / 2});
        spellView_->addSubview(spellBackBtn_);
        spellView_->addSubview(spellPlayBtn_);
    }
    // Each call makes a fresh exercise from the definition, so letters from an earlier try do not
    // remain.
    if (learnWordView_) learnWordView_->removeFromSuperview();
    learnWordView_ = LearnWordView::initWithFrame_andWordStr(
        {0, pad ? 40.0 : 24.0, bounds().width(), pad ? 200.0 : 150.0}, text("definition"));
    learnWordView_->setActionByAnswerRight([weak](bool right) {
        if (auto page = weak.lock()) page->actionByDidFinishedIsRight(right);
    });
    spellView_->addSubview(learnWordView_);
}

// The fields are emptied at once, while the old panel is still shrinking, so a new opening builds
// its own panel. The superview keeps the old one until the completion removes it. With no panel
// open the call does nothing, which the mode change relies on.
void LearnWordTemplate::backToMainContentView() {
    if (!spellView_) return;
    auto panel = spellView_;
    spellView_.reset();
    spellBackBtn_.reset();
    spellPlayBtn_.reset();
    learnWordView_.reset();
    ui::View::animate(
        kSpellPanelSeconds,
        [panel] { panel->setTransform(gfx::AffineTransform::makeScale(0.1, 0.1)); },
        [weakPanel = std::weak_ptr<ui::View>(panel)](bool) {
            if (auto p = weakPanel.lock()) p->removeFromSuperview();
        });
}

// Either answer lets the student swipe on, and the page also turns by itself: after a right one
// when the score animation ends, after a wrong one when the word view reports back.
void LearnWordTemplate::actionByDidFinishedIsRight(bool isRight) {
    isRight_ = isRight;
    makeSelfCanSwipeToLeft();
    addGesture();
    if (isRight) {
        // The achievement is updated only when a student and an achievement are present; the
        // page's own score board gets the coins in any case.
        if (const auto& student = CurrentStudent::currentUser()) {
            if (const auto& achievement = student->achievement())
                achievement->updateByCoin(kSpellCoins);
        }
        addCoin(kSpellCoins);
    } else if (learnWordView_) {
        std::weak_ptr<LearnWordTemplate> weak = sharedAs<LearnWordTemplate>();
        learnWordView_->setActionByAnswerWrong([weak] {
            if (auto page = weak.lock()) page->goToNextPage();
        });
    }
}

void LearnWordTemplate::createScoreBoard() {
    const double side = 30 * scale_;
    scoreBoard_ = ScoreBoard::initWithFrame({0, 0, side, side});
    addSubview(scoreBoard_);
    // Leaves 40 scaled points to the right and 30 above. At scale 1 on a page 400 wide the
    // 30-point board is centred at 345, 45 and ends at 360.
    scoreBoard_->setCenter({bounds().width() - 40 * scale_ - side / 2, 30 * scale_ + side / 2});
    scoreBoard_->setDelegate(sharedAs<LearnWordTemplate>());
}

// The board is made when the first coins arrive. currentPageTotalCoin_ also holds the coins from
// speech results, and the sum is reported as "gold".
void LearnWordTemplate::addCoin(std::int64_t coins) {
    if (!scoreBoard_) createScoreBoard();
    scoreBoard_->addScore(coins);
    currentPageTotalCoin_ += coins;
}

void LearnWordTemplate::didFinishAddScoreAnimation() {
    setUserInteractionEnabled(true);
    goToNextPage();
}

// Runs once per page, guarded by slidingToNext_. It posts the swipe notice on the student's
// behalf, unless a gesture has already begun.
void LearnWordTemplate::goToNextPage() {
    if (slidingToNext_) return;
    slidingToNext_ = true;
    // A copy of the list, because removing recognizers changes the page's own list while the loop
    // runs.
    const auto recognizers = gestureRecognizers();
    for (const auto& r : recognizers) removeGestureRecognizer(r);
    if (hasSlideToNext_) return;
    base::NotificationCenter::defaultCenter().post(
        notify::kDidPageSwiped, base::Value(),
        base::Value::dictionary({{"SwipeDirectionKey", std::int64_t{0}}}));
}

// --- Leaving ---

void LearnWordTemplate::recordListening() {
    // Counts only plays that reached their end; a page left before that adds no entry.
    if (phraseListeningCount_ <= 0) return;
    const std::string english = text("english");
    base::Value& list = courseRun().phraseListeningArray();
    base::Value updated = base::Value::array();
    bool found = false;
    for (const base::Value& entry : list.items()) {
        // Adds to the first entry with the same sentence and copies the others as they are. An
        // entry with 2 listenings and a page with 3 give 5. The sentence is compared with its tags
        // still in, the form in which it is stored.
        if (!found && entry.get("phrase").stringValue() == english) {
            found = true;
            updated.append(base::Value::dictionary(
                {{"phrase", english},
                 {"listeningCount",
                  entry.get("listeningCount").longLongValue() + phraseListeningCount_}}));
        } else {
            updated.append(entry);
        }
    }
    if (!found)
        updated.append(base::Value::dictionary(
            {{"phrase", english}, {"listeningCount", phraseListeningCount_}}));
    list = updated;
}

base::Value LearnWordTemplate::learnWordCollectionData() const {
    const std::string mode = studyMode();
    // Any mode other than spelling and reciting is reported as "read", matching the default of
    // studyMode().
    const char* type = mode == StudyModeSelectView::kSpellMode    ? "spell"
                       : mode == StudyModeSelectView::kReciteMode ? "recite"
                                                                  : "read";
    // Read from the live counters at the moment of the call. The duration is the time since the
    // page transition ended multiplied by 1000, so 12.5 becomes 12500.
    base::Value data = base::Value::dictionary({
        {"vocab_id", info_.get("checksum")},
        {"problem_checksum", info_.get("checksum")},
        {"english", info_.get("english")},
        {"chinese", info_.get("chinese")},
        {"word", info_.get("word")},
        {"image", info_.get("image")},
        {"voice", info_.get("sentenceVoice")},
        {"audio_asr_array", recognizedResultArray_},
        {"audio_credit_array", audioCreditArray_},
        {"audio_gold_array", audioGoldArray_},
        {"credit", speechScore_},
        {"gold", currentPageTotalCoin_},
        {"interrupted", isInterrupt_},
        {"vocab_type", type},
        {"expand_notes", hasShownNotes_},
        {"phrase_audio_times", sentenceListeningCount_},
        {"keyword_audio_times", coreWordListeningCount_},
        {"evaluation", evaluationCount_},
        {"duration", (base::RunLoop::main().now() - enterTime_) * 1000.0},
        {"exit_times", exitTimes_},
    });
    // Added in spelling mode only, so its absence shows that no spelling was asked for.
    if (mode == StudyModeSelectView::kSpellMode) data.set("spell_correct", isRight_);
    return data;
}

void LearnWordTemplate::learnWordCollectionRelated() {
    // The data comes through a callback that reads the page's fields directly, so the page must
    // still be intact here. When nothing is returned, nothing is sent.
    const auto data = countedPageBehaviourData(info_, [this] { return learnWordCollectionData(); });
    if (!data) return;
    if (auto sink = PLEDataCollector::sharedInstance())
        sink->startStudentTemplateLearningVocabWithDataInfo(*data);
}

void LearnWordTemplate::clear() {
    // A second call does nothing. The player is stopped before it is released, so the sound does
    // not depend on who else holds it.
    if (cleared_) return;
    cleared_ = true;
    if (audioManager_) audioManager_->stopPlayer();
    audioManager_.reset();
}
