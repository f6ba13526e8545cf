/*
 * Turns a course document into a list of unique words and plays them as a chain of timed
 * animations. play shows one slide and prepares the next picture, zoom animates the shown one, and
 * its completion calls moveOn, which cross-fades and calls play again, or calls finish when no
 * picture is waiting. currentIndex_ is the slide that comes next, while shownSlide_ is the one on
 * screen. stopAnimation_ and slideGeneration_ keep completions of stopped or outdated animations
 * from driving the chain. initSliderInfo has to fill the list before playing, and the object must
 * be owned by a shared_ptr because its callbacks hold it weakly.
 */
#include "src/pages/WordSlider.h"

#include <algorithm>
#include <set>

#include "base/Random.h"
#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/CourseDataDocument.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace word_slider {
namespace {

// The enlarged picture grows by this share of its size on each side; it drifts by this share.
constexpr double kGrowth = 0.2;
// Kept below kGrowth so the enlarged picture still covers its original area after drifting: a 1000
// wide picture grows 200 on each side and moves 100, which leaves 100 to spare on the side it
// moves away from.
constexpr double kDrift = 0.1;
// Matches none of the corner cases in driftedCenter, so the centre stays put. placeNewPicture
// clamps draws of 4 to 7 to this value.
constexpr int kNoDrift = 4;

// A text of a word entry: present when it is a string (or a number the server sent bare).
std::optional<std::string> entryText(const base::Value& entry, const char* key) {
    const base::Value value = entry.get(key);
    if (value.isNilOrNull() || value.isArray() || value.isDictionary()) return std::nullopt;
    return value.stringValue();
}

std::string optionalText(const base::Value& entry, const char* key) {
    return entryText(entry, key).value_or("");
}

}  // namespace
}  // namespace word_slider

WordSlider::WordSlider(const std::shared_ptr<ui::View>& parentView) : parentView_(parentView) {
    const base::Value shuffled =
        PLECommonTools::getShuffledArray(base::Value::array({kBackgroundMusic}));
    for (const base::Value& name : shuffled.items()) musicArray_.push_back(name.stringValue());
}

WordSlider::~WordSlider() {
    // Nothing may call back into a slider that is going away: the alert's blocks hold it weakly
    // and the removed animations find no owner.
    if (alertView_) alertView_->setDelegate({});
    clear();
}

// ---- Slides ----

base::Value WordSlider::filtDeletedPages_withCategoryId(const base::Value& pages,
                                                        const std::string& categoryId) {
    // Without a user or a category there is no removal list to look up, so the pages come back
    // unfiltered.
    const auto& username = CommonGlobal::sharedInstance().currentUsername();
    if (!username || categoryId.empty()) return pages;
    const std::vector<std::string> removed =
        TeacherStorageWrapper::sharedInstance()->getRemovedPageIdsWithUsername_categoryId_classId(
            *username, categoryId, TeacherGlobal::sharedInstance().currentClassId());
    if (removed.empty()) return pages;
    const std::set<std::string> removedIds(removed.begin(), removed.end());
    base::Value kept = base::Value::array();
    for (const base::Value& page : pages.items()) {
        const auto pageId = TeacherGlobal::sharedInstance().getPageId(page);
        // A page without an id cannot be matched against the removed ones and is kept.
        if (pageId && removedIds.count(*pageId)) continue;
        kept.append(page);
    }
    return kept;
}

bool WordSlider::initSliderInfo(const base::Value& courseDocument) {
    sliderInfoArray_.clear();
    const CourseDataDocument course(courseDocument);
    const base::Value pages =
        filtDeletedPages_withCategoryId(course.exercises(), course.courseId().value_or(""));
    std::set<std::string> words;
    for (const base::Value& page : pages.items()) {
        std::vector<base::Value> entries;
        // A page with a "list" gives its word entries directly; for other pages the entries of all
        // comparison groups are joined in group order.
        if (page.has("list")) {
            entries = CourseDataDocument::wordEntries(page).items();
        } else {
            for (const auto& group : CourseDataDocument::compareGroups(page)) {
                const auto& list = group.second.items();
                entries.insert(entries.end(), list.begin(), list.end());
            }
        }
        for (const base::Value& entry : entries) {
            auto text = word_slider::entryText(entry, "english");
            // "answer" stands in only when "english" gives no text at all, that is when it is
            // missing, null, an array or a dictionary. An empty string counts as present and does
            // not lead to the fallback.
            if (!text) text = word_slider::entryText(entry, "answer");
            if (!text) continue;
            // The same word written with and without markup is one slide.
            std::string word = StringTools::filtHtmlTag(*text);
            // insert reports false for a word already seen, so the first entry decides the voice,
            // phonetic and picture, and later entries with the same word are dropped across all
            // pages.
            if (word.empty() || !words.insert(word).second) continue;
            sliderInfoArray_.push_back({std::move(word),
                                        word_slider::optionalText(entry, "sentenceVoice"),
                                        word_slider::optionalText(entry, "phonetic"),
                                        word_slider::optionalText(entry, "image")});
        }
    }
    return !sliderInfoArray_.empty();
}

std::shared_ptr<ui::AlertView> WordSlider::showNoSlidesAlert(std::function<void()> closed) {
    return UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "提示", kNoSlidesMessage, std::string("确认"), {}, nullptr, std::move(closed));
}

std::int32_t WordSlider::getTotalCount() const {
    return static_cast<std::int32_t>(sliderInfoArray_.size());
}

// ---- Views ----

void WordSlider::initView() {
    auto parent = parentView_.lock();
    if (!parent) return;
    const gfx::Rect frame = parent->frame();
    bkView_ = ui::View::create(gfx::Rect(0, 0, frame.width(), frame.height()));
    bkView_->setBackgroundColor(gfx::Color::black());
    bkView_->setCenter(parentCenter());
    parent->addSubview(bkView_);
    // weak_from_this yields an empty pointer inside a constructor, so the recogniser is made here,
    // once the slider has an owner.
    std::weak_ptr<WordSlider> weakSelf = weak_from_this();
    tap_ = std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->playPause(true);
    });
    parent->addGestureRecognizer(tap_);
}

gfx::Point WordSlider::parentCenter() const {
    auto parent = parentView_.lock();
    if (!parent) return {};
    // Bounds, not frame, because the centres of subviews are given in the parent's own
    // coordinates.
    return parent->bounds().center();
}

std::shared_ptr<ui::ImageView> WordSlider::makePicture(const WordSliderInfo& slide) const {
    auto parent = parentView_.lock();
    const gfx::Size parentSize = parent ? parent->bounds().size : gfx::Size();
    const double scale = DeviceTools::getUIScale();
    std::shared_ptr<ui::ImageView> picture;
    if (!slide.imageId.empty())
        picture = PLEUICreator::createImageViewFromCachedImagename_circumscribedSize(
            slide.imageId, gfx::Size(parentSize.width / scale, parentSize.height / scale));
    if (!picture) picture = ui::ImageView::create(gfx::Rect(gfx::Point(), parentSize));
    return picture;
}

gfx::Rect WordSlider::enlargedBounds() const {
    const double w = orginalBounds_.width(), h = orginalBounds_.height();
    // With a growth of 0.2 on each side the size becomes 1.4 times the original: 1000 by 800 turns
    // into 1400 by 1120.
    return gfx::Rect(0, 0, w + 2 * word_slider::kGrowth * w, h + 2 * word_slider::kGrowth * h);
}

gfx::Point WordSlider::driftedCenter() const {
    const gfx::Point center = parentCenter();
    const double dx = word_slider::kDrift * orginalBounds_.width();
    const double dy = word_slider::kDrift * orginalBounds_.height();
    switch (zoomDirectionType_) {
        case 0:
            return {center.x - dx, center.y + dy};  // left and down
        case 1:
            return {center.x - dx, center.y - dy};  // left and up
        case 2:
            return {center.x + dx, center.y + dy};  // right and down
        case 3:
            return {center.x + dx, center.y - dy};  // right and up
        default:
            return center;
    }
}

void WordSlider::placeNewPicture(const std::shared_ptr<ui::ImageView>& picture) {
    // Must come first: enlargedBounds and driftedCenter below both compute from orginalBounds_.
    // From here on it describes the new picture, no longer the one being replaced.
    orginalBounds_ = picture->bounds();
    base::Random& random = base::Random::shared();
    isZoomIn_ = random.uniform(2) == 0;
    // Half of the pictures only zoom; the other half drift towards one of the four corners.
    zoomDirectionType_ =
        std::min<int>(static_cast<int>(random.next32() % 8), word_slider::kNoDrift);
    if (!isZoomIn_) picture->setBounds(enlargedBounds());
    // The picture is put at the start of its zoom. Zooming in starts at original size in the
    // middle and ends enlarged and drifted; zooming out starts enlarged and drifted and ends in
    // the middle.
    picture->setCenter(isZoomIn_ ? parentCenter() : driftedCenter());
}

void WordSlider::showFirstPicture() {
    auto parent = parentView_.lock();
    if (!parent || sliderInfoArray_.empty()) return;
    if (!musicArray_.empty())
        PLEAudioManager::sharedInstance()->playBackgoundMusic(musicArray_.front());
    // Normally the first slide; a jump made before the show started picks another.
    const std::int32_t slide =
        currentIndex_ >= 0 && currentIndex_ < getTotalCount() ? currentIndex_ : 0;
    currentView_ = makePicture(sliderInfoArray_[slide]);
    shownSlide_ = slide;
    // The stored index moves one past the shown slide, so a show started by a jump to slide 3
    // shows 3 and makeNextPicture then prepares 4.
    currentIndex_ = slide + 1;
    parent->addSubview(currentView_);
    placeNewPicture(currentView_);
    currentZoomed_ = false;
}

void WordSlider::makeNextPicture() {
    // A picture may still be waiting from before a pause; it is taken down so that only one coming
    // picture is in the parent.
    if (nextView_) nextView_->removeFromSuperview();
    nextView_ = nullptr;
    auto parent = parentView_.lock();
    // Past the last slide nextView_ stays null, and moveOn takes that as the end of the show.
    if (!parent || currentIndex_ < 0 || currentIndex_ >= getTotalCount()) return;
    nextView_ = makePicture(sliderInfoArray_[currentIndex_]);
    nextSlide_ = currentIndex_;
    // Added invisible now; the cross-fade in moveOn raises the alpha to 1.
    nextView_->setAlpha(0);
    parent->addSubview(nextView_);
}

void WordSlider::writeWord(const std::string& word) {
    removeTextLabel();
    auto parent = parentView_.lock();
    if (!parent) return;
    const double scale = DeviceTools::getUIScale();
    const gfx::Rect area = parent->bounds();
    const gfx::Font font = gfx::Font::systemFont(60 * scale);
    // Leaves 50 scaled points free on either side of the centred label. The height of 100000 in
    // the measurement below leaves room for a long text to wrap over as many lines as it needs.
    const double width = area.width() - 100 * scale;
    const double height = PLECommonTools::getTextHeight_byFont_text_constrainedToSize(
                              gfx::LineBreakMode::WordWrap, font, word, gfx::Size(width, 100000)) +
                          10;
    textLabel_ = ui::Label::create(gfx::Rect(0, 0, width, height));
    textLabel_->setBackgroundColor(gfx::Color::clear());
    textLabel_->setNumberOfLines(0);
    textLabel_->setTextAlignment(gfx::TextAlignment::Center);
    gfx::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = gfx::Color::white();
    attributes.shadow = gfx::Shadow{gfx::Size(0, 2), 5, gfx::Color::black().withAlpha(0.75)};
    gfx::ParagraphStyle paragraph;
    paragraph.alignment = gfx::TextAlignment::Center;
    attributes.paragraphStyle = paragraph;
    textLabel_->setAttributedText(gfx::AttributedString(word, attributes));
    const bool atBottom = base::Random::shared().uniform(2) == 0;
    // Keeps the label's nearer edge 50 scaled points from the top or bottom. In an area 768 high
    // at scale 1, a label 82 high is centred at 91 or at 677, spanning 50 to 132 or 636 to 718.
    const double y = atBottom ? area.height() - height / 2 - 50 * scale : height / 2 + 50 * scale;
    textLabel_->setCenter(gfx::Point(area.width() / 2, y));
    parent->addSubview(textLabel_);
}

void WordSlider::removeTextLabel() {
    if (textLabel_) textLabel_->removeFromSuperview();
    textLabel_ = nullptr;
}

// ---- Playing ----

void WordSlider::playPause(bool fromTap) {
    playPauseWithIsShowOptions(fromTap);
}

void WordSlider::playPauseWithIsShowOptions(bool showOptions) {
    if (isPlay_) {
        pauseSliderWithIsShowOptions(showOptions);
    } else {
        playSlider();
    }
}

void WordSlider::playSlider() {
    isPlay_ = true;
    stopAnimation_ = false;
    // The list is shuffled on each start and only its front entry is played, so the music begins
    // anew after a pause.
    const base::Value shuffled = PLECommonTools::getShuffledArray(
        base::Value::array(std::vector<base::Value>(musicArray_.begin(), musicArray_.end())));
    musicArray_.clear();
    for (const base::Value& name : shuffled.items()) musicArray_.push_back(name.stringValue());
    if (!musicArray_.empty())
        PLEAudioManager::sharedInstance()->playBackgoundMusic(musicArray_.front());
    play();
}

double WordSlider::voiceDuration(const WordSliderInfo& slide) {
    if (slide.wordVoiceId.empty()) return 0;
    return PLEAudioManager::sharedInstance()->getResourceAudioDuration(slide.wordVoiceId);
}

void WordSlider::play() {
    if (sliderInfoArray_.empty()) return;
    if (!currentView_) showFirstPicture();
    if (!currentView_ || !shownSlide_) return;
    // Comes before writeWord so that the word's label is added last and lies above both pictures.
    makeNextPicture();
    const WordSliderInfo slide = sliderInfoArray_[static_cast<std::size_t>(*shownSlide_)];
    writeWord(slide.word);
    // Going on after a pause or the end: the shown picture already sits where its zoom ends (a
    // zoom to where it is would end at once and skip the slide), so it zooms back the other way.
    if (currentZoomed_) isZoomIn_ = !isZoomIn_;
    // A voice that is not on the device (or does not decode) counts as no voice.
    const double voice = voiceDuration(slide);
    auto& loop = base::RunLoop::main();
    // A start still waiting from an earlier call is dropped, so two voices are never queued for
    // one slide.
    loop.cancel(voiceTask_);
    voiceTask_ = 0;
    if (voice > 0) {
        std::weak_ptr<WordSlider> weakSelf = weak_from_this();
        voiceTask_ = loop.postDelayed(kVoiceDelay, [weakSelf, id = slide.wordVoiceId] {
            auto self = weakSelf.lock();
            if (!self || self->stopAnimation_) return;
            self->voiceTask_ = 0;
            PLEAudioManager::sharedInstance()->playResourceSound(id);
        });
    }
    // A voice of 3.4 s gives a slide of 5.4 s and one of 1 s gives 3 s, shorter than the 5 s of a
    // slide without voice.
    zoom(voice > 0 ? voice + kAfterVoice : kSlideWithoutVoice);
}

void WordSlider::zoom(double duration) {
    if (stopAnimation_ || !currentView_) return;
    // The completion below compares its captured number with the current one: if zoom 4 is stopped
    // and play starts zoom 5, a late completion of 4 no longer matches and does nothing.
    const std::uint64_t generation = ++slideGeneration_;
    auto picture = currentView_;
    // Set at the start because the animation block gives the picture its final bounds and centre
    // at once; only the drawing on screen lags behind.
    currentZoomed_ = true;
    const bool zoomIn = isZoomIn_;
    const gfx::Rect target = zoomIn ? enlargedBounds() : orginalBounds_;
    const gfx::Point center = zoomIn ? driftedCenter() : parentCenter();
    std::weak_ptr<WordSlider> weakSelf = weak_from_this();
    ui::View::animate(
        duration, 0, ui::AnimationOption::CurveLinear,
        [picture, target, center] {
            picture->setBounds(target);
            picture->setCenter(center);
        },
        [weakSelf, generation](bool) {
            auto self = weakSelf.lock();
            if (!self || self->stopAnimation_ || generation != self->slideGeneration_) return;
            self->moveOn();
        });
}

void WordSlider::moveOn() {
    if (stopAnimation_) return;
    // The coming picture takes its starting size and position while still invisible, so it does
    // not jump during the fade.
    if (nextView_) placeNewPicture(nextView_);
    removeTextLabel();
    if (!nextView_) {
        finish();
        return;
    }
    auto shown = currentView_;
    auto coming = nextView_;
    std::weak_ptr<WordSlider> weakSelf = weak_from_this();
    ui::View::animate(
        kFadeDuration, kFadeDelay, ui::AnimationOption::None,
        [shown, coming] {
            shown->setAlpha(0);
            coming->setAlpha(1);
        },
        [weakSelf, shown, coming](bool) {
            auto self = weakSelf.lock();
            // A show ended (or restarted) meanwhile has other pictures.
            if (!self || self->currentView_ != shown || self->nextView_ != coming) return;
            shown->removeFromSuperview();
            self->currentView_ = coming;
            self->currentZoomed_ = false;
            self->nextView_ = nullptr;
            self->shownSlide_ = self->nextSlide_;
            // Taken from nextSlide_, which a jump during the fade may have changed. After fading
            // to slide 5 the next one is 6, and play then prepares it.
            self->currentIndex_ = self->nextSlide_ + 1;
            if (!self->stopAnimation_) self->play();
        });
}

void WordSlider::finish() {
    PLEAudioManager::sharedInstance()->stopBackgroundMusic();
    removeTextLabel();
    // The last picture stays in currentView_, so continuing makes slide 0 the coming picture and
    // cross-fades into it from the last one.
    currentIndex_ = 0;
    isPlay_ = false;
    showOptions(std::string(kEndMessage));
}

// ---- Pausing, jumping, ending ----

void WordSlider::stopPlaying() {
    // Set before the animations are removed, because their completions read it: otherwise the
    // zoom's would call moveOn and the fade's would call play in the middle of a pause.
    stopAnimation_ = true;
    // Both first: removing the cross-fade completes it, which makes the next picture the shown one.
    auto shown = currentView_;
    // Local copies are needed since the fade's completion replaces currentView_ and clears
    // nextView_ while this method is still working on both pictures.
    auto coming = nextView_;
    if (shown) shown->removeAllAnimations();
    if (coming) coming->removeAllAnimations();
    base::RunLoop::main().cancel(voiceTask_);
    voiceTask_ = 0;
    PLEAudioManager::sharedInstance()->stopBackgroundMusic();
}

void WordSlider::pauseSliderWithIsShowOptions(bool showOptions) {
    isPlay_ = false;
    stopPlaying();
    // The parameter hides the method of the same name, hence the explicit this.
    if (showOptions) this->showOptions(std::nullopt);
}

void WordSlider::showOptions(const std::optional<std::string>& message) {
    std::weak_ptr<WordSlider> weakSelf = weak_from_this();
    alertView_ = UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "", message.value_or(""), std::string(kContinueTitle), {kBackToCourseTitle},
            [weakSelf](long) {
                // This block runs for the alert's one other button, back to the course. The locked
                // pointer keeps the slider alive until the block ends, even if the callback drops
                // the last outside owner.
                auto self = weakSelf.lock();
                if (!self) return;
                self->alertView_ = nullptr;
                // The engine's callback usually lets go of this slider.
                auto returnToCourse = self->didReturnToCourse_;
                self->clear();
                if (returnToCourse) returnToCourse();
            },
            [weakSelf] {
                auto self = weakSelf.lock();
                if (!self) return;
                self->alertView_ = nullptr;
                // pauseSliderWithIsShowOptions and finish both set isPlay_ to false before showing
                // the alert, so this toggle starts playing again.
                self->playPause(false);
            });
}

void WordSlider::setCurrentIndex(std::int32_t index) {
    if (index < 0 || index >= getTotalCount()) return;
    // Before the show has any picture this is the whole effect, and showFirstPicture picks the
    // index up later.
    currentIndex_ = index;
    if (nextView_) {
        auto parent = parentView_.lock();
        const gfx::Size size = parent ? parent->bounds().size : gfx::Size();
        // Only the image changes and the view object stays the same, so a cross-fade already
        // running still recognises its coming picture and finishes with the new slide.
        nextView_->setImage(PLEUICreator::getCircumscribedImage_withSize(
            PLEUICreator::cachedImageResourceNamed(sliderInfoArray_[index].imageId), size));
        nextSlide_ = index;
    } else if (currentView_) {
        // The shown picture is the last one: the jumped-to slide becomes the coming picture.
        makeNextPicture();
        if (textLabel_ && nextView_) {
            if (auto parent = parentView_.lock()) parent->bringSubviewToFront(textLabel_);
        }
    }
}

void WordSlider::clear() {
    // With the slides gone, play and makeNextPicture return early and setCurrentIndex ignores
    // every index.
    sliderInfoArray_.clear();
    if (bkView_) bkView_->removeFromSuperview();
    bkView_ = nullptr;
    isPlay_ = false;
    // Runs before the pictures are removed, so that a cross-fade cut short has settled which one
    // is current. During destruction its completion finds no owner, both members stay set, and the
    // loop below takes both down.
    stopPlaying();
    for (auto* picture : {&currentView_, &nextView_}) {
        if (*picture) (*picture)->removeFromSuperview();
        *picture = nullptr;
    }
    removeTextLabel();
    currentIndex_ = 0;
    shownSlide_.reset();
    currentZoomed_ = false;
    PLEAudioManager::sharedInstance()->clear();
    // The parent may outlive the slider, so the recogniser is detached from it. The null checks
    // throughout allow for a second call, as when the destructor follows a return to the course.
    if (tap_) {
        if (auto parent = parentView_.lock()) parent->removeGestureRecognizer(tap_);
    }
}
