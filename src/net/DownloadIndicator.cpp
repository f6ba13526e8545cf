/*
 * Shows a waiting screen of pictures, sentences and voices while a download runs.
 * downloadResources builds the screen and starts the manager; notifications move the bar and the
 * speed text, while the slides drive themselves: the end of a voice or of a timer calls for the
 * next one. When the download finishes, isStop_ lets a running slide end before the screen closes;
 * failure and cancelling close it at once. The ending methods stop timers and observers before
 * they call the delegate, and hold a reference to the object meanwhile, since the delegate may
 * drop the last one.
 */
#include "src/net/DownloadIndicator.h"

#include <cstdio>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Random.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "gfx/AffineTransform.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "media/AudioPlayer.h"
#include "media/AudioSession.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/net/SlideDataManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Slider.h"
#include "ui/TextView.h"

namespace {

constexpr const char* kDownloadIndicatorInitFailed = notify::kPLEAudioPlayerInitFailedNotification;
constexpr const char* kDownloadIndicatorBecameActive = notify::kMsgAppDidBecomeActive;
constexpr float kDownloadIndicatorMusicVolume = 0.3f;

std::function<void()>& downloadIndicatorSkipHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<std::int64_t()>& downloadIndicatorFreeSpaceProbe() {
    static std::function<std::int64_t()> probe;
    return probe;
}

base::NotificationCenter& downloadIndicatorCenter() {
    return base::NotificationCenter::defaultCenter();
}

bool isTeacherTablet() {
    return DeviceTools::isPad() && PLECommonTools::isTeacherVersion();
}

// The screen's measures for the current device class and edition (points).
struct DownloadIndicatorLayout {
    gfx::Size frameSize;
    double frameTop = 0;
    gfx::Size sentenceSize;
    gfx::Size barSize;
    double barTop = 0;
    double labelFontSize = 0;
    gfx::Point cancelOffset;
    gfx::Size skipSize;
};

// Phones get a frame as wide as the screen, tablets a fixed 640 by 480. On a tablet the student
// bar at 148 lies 22 above the frame's top of 170; the teacher bar at 608 lies 18 below the frame,
// which ends at 110 + 480 = 590. placeProgressLabels and setSentence rely on this when they put
// their texts above or below.
DownloadIndicatorLayout downloadIndicatorLayout(double screenWidth) {
    const bool teacher = PLECommonTools::isTeacherVersion();
    switch (DeviceTools::currentSizeClass()) {
        case DeviceTools::SizeClass::Tablet:
            return {{640, 480},
                    teacher ? 110.0 : 170.0,
                    teacher ? gfx::Size(620, 440) : gfx::Size(620, 320),
                    {644, 5},
                    teacher ? 608.0 : 148.0,
                    17,
                    {26, 26},
                    {60, 21}};
        case DeviceTools::SizeClass::Phone5p5:
            return {{screenWidth, 331}, 143, {367, 190}, {388, 3}, 122, 16, {11, 29}, {60, 21}};
        case DeviceTools::SizeClass::Phone4p7:
            return {{screenWidth, 281.52}, 139.587,         {326.094, 175.95},
                    {356.592, 3},          129.03,          14.076,
                    {2.346, 35.19},        {76.245, 32.844}};
        case DeviceTools::SizeClass::Phone3p5:
            return {{screenWidth, 240}, 119, {278, 75}, {304, 3}, 95, 12, {2, 30}, {65, 28}};
        case DeviceTools::SizeClass::Phone4:
            break;
    }
    return {{screenWidth, 240}, 119, {278, 150}, {304, 3}, 110, 12, {2, 30}, {65, 28}};
}

gfx::Rect screenRect() {
    gfx::Rect bounds = ui::Screen::mainScreen().bounds();
    return {0, 0, bounds.width(), bounds.height()};
}

// Looks in the bundle's root first, then in its "sounds" folder. An empty answer means neither has
// the file, and callers go without that sound.
std::string bundleSoundFile(const std::string& name) {
    const auto& bundle = base::Bundle::main();
    std::string path = bundle.pathForResource(name);
    if (path.empty()) path = bundle.pathForResource(name, {}, "sounds");
    return path;
}

// The audio mode that the device's silent switch mutes.
void useSilencedAudioMode() {
    media::AudioSession::sharedInstance().setCategory(media::AudioSession::Category::SoloAmbient);
}

}  // namespace

// --- Texts ---------------------------------------------------------------------------------------

const std::vector<std::string>& DownloadIndicator::defaultPhrases() {
    static const std::vector<std::string> phrases = {
        "a cameraman",   "delicious cakes", "a camping trip", "San Francisco", "a cute doggy",
        "a happy child", "a moving story",  "a wizard",       "by bus",        "outside"};
    return phrases;
}

// The unit switches at 1024: 512 gives "512.0 K/秒", 1536 gives "1.5 M/秒".
std::string DownloadIndicator::speedText(double kilobytesPerSecond) {
    char text[64];
    if (kilobytesPerSecond >= 1024) {
        std::snprintf(text, sizeof text, "%.1f M/秒", kilobytesPerSecond / 1024);
    } else {
        std::snprintf(text, sizeof text, "%.1f K/秒", kilobytesPerSecond);
    }
    return text;
}

void DownloadIndicator::setSkipToNextCourseHook(std::function<void()> hook) {
    downloadIndicatorSkipHook() = std::move(hook);
}

void DownloadIndicator::setFreeSpaceProbeForTesting(std::function<std::int64_t()> probe) {
    downloadIndicatorFreeSpaceProbe() = std::move(probe);
}
static const base::TestResetRegistration downloadIndicatorReset(
    "DownloadIndicator", base::ResetLayer::App, [] {
        downloadIndicatorSkipHook() = nullptr;
        downloadIndicatorFreeSpaceProbe() = nullptr;
    });

// --- Life
// -----------------------------------------------------------------------------------------

std::shared_ptr<DownloadIndicator> DownloadIndicator::initWithContainer(
    const std::shared_ptr<ui::View>& container) {
    std::shared_ptr<DownloadIndicator> indicator(new DownloadIndicator());
    // Held weakly: buildUI attaches the screen only if the container still exists.
    indicator->containerView_ = container;
    return indicator;
}

// Pending tasks and observers hold only weak references and would do nothing later; they are
// removed so that no entry outlives the object. Nothing here may call shared_from_this, which
// throws once the last owner is gone, so the ending methods are not used.
DownloadIndicator::~DownloadIndicator() {
    base::RunLoop::main().cancel(nextSlideTask_);
    downloadIndicatorCenter().removeObserver(this);
    if (voicePlayer_) voicePlayer_->stop();
    if (musicPlayer_) musicPlayer_->stop();
    if (downloadManager_) downloadManager_->setDelegate({});
    // A screen whose object is gone could never be closed: it goes with it.
    if (backView_) backView_->removeFromSuperview();
    setScreenKeptLit(false);
}

// Before a batch is fetched dataArray_ is unset; a static empty list gives callers a valid
// reference then.
const std::vector<SlideData>& DownloadIndicator::dataArray() const {
    static const std::vector<SlideData> none;
    return dataArray_ ? *dataArray_ : none;
}

// --- Starting
// --------------------------------------------------------------------------------------

void DownloadIndicator::downloadResourcesbyResourceSize(std::int64_t size) {
    const auto& probe = downloadIndicatorFreeSpaceProbe();
    const std::int64_t freeSpace = probe ? probe() : PLECommonTools::getFreeSpace();
    // A size of 0 or less skips the check. Otherwise the size must be below the free space: one
    // exactly equal to it is refused with the alert.
    if (size <= 0 || size < freeSpace) {
        downloadResources();
        return;
    }
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            kNoSpaceTitle, kNoSpaceMessage, std::string("OK"), {}, nullptr, nullptr);
}

void DownloadIndicator::downloadResources() {
    if (!downloadManager_) return;
    auto keep = shared_from_this();
    // The flag keeps a second start from registering the two observers twice; stopObserving clears
    // it. They capture a weak reference, so the notification center does not keep the object
    // alive.
    if (!observingDownload_) {
        observingDownload_ = true;
        std::weak_ptr<DownloadIndicator> weakSelf = weak_from_this();
        downloadIndicatorCenter().addObserver(this, notify::kUpdateDownloadInfo,
                                              [weakSelf](const base::Notification& n) {
                                                  if (auto self = weakSelf.lock())
                                                      self->updateDownloadInfo(n.userInfo);
                                              });
        downloadIndicatorCenter().addObserver(this, notify::kUpdateSpeed,
                                              [weakSelf](const base::Notification& n) {
                                                  if (auto self = weakSelf.lock())
                                                      self->updateSpeed(n.userInfo);
                                              });
    }
    // With nothing to fetch the run goes straight to its end, without building a screen.
    if (downloadManager_->targetResources().empty()) {
        handleFinishLoading();
        return;
    }
    setScreenKeptLit(true);
    buildUI();
    updateDownloadInfo(base::Value());
    // The delegate is set before download(), so that no report finds it missing. The screen comes
    // earlier still, because didDownloadFinished reads the slide state that buildUI sets up.
    downloadManager_->setDelegate(std::static_pointer_cast<DownloadManagerDelegate>(keep));
    downloadManager_->download();
}

// Can run again for a new download: it drops the old screen, resets the end flags and replaces its
// observers instead of adding to them. The order inside matters: the bar is framed before the
// labels placed by it, and the slides start last because they fill the views made above.
void DownloadIndicator::buildUI() {
    needDownload_ = true;
    std::weak_ptr<DownloadIndicator> weakSelf = weak_from_this();
    downloadIndicatorCenter().removeObserver(this, kDownloadIndicatorInitFailed);
    downloadIndicatorCenter().addObserver(this, kDownloadIndicatorInitFailed,
                                          [weakSelf](const base::Notification&) {
                                              if (auto self = weakSelf.lock())
                                                  self->slideToNextPlayDefault(true);
                                          });
    // A logout stops the manager without a word to its delegate: the screen must not stay up
    // over whatever comes next, and the owner hears that the download was called off.
    downloadIndicatorCenter().removeObserver(this, notify::kCancelRequest);
    downloadIndicatorCenter().addObserver(this, notify::kCancelRequest,
                                          [weakSelf](const base::Notification&) {
                                              if (auto self = weakSelf.lock())
                                                  self->handleRunCancelled();
                                          });
    // Both flags may still be set from an earlier run. isStop_ would make the first slide end this
    // run at once; didFinishLoading_ would make handleFinishLoading return without telling the
    // delegate.
    isStop_ = false;
    didFinishLoading_ = false;
    if (backView_) backView_->removeFromSuperview();

    const gfx::Rect screen = screenRect();
    const DownloadIndicatorLayout layout = downloadIndicatorLayout(screen.width());
    const bool pad = DeviceTools::isPad();
    const bool teacherTablet = isTeacherTablet();

    backView_ = ui::View::create(screen);
    backView_->setBackgroundColor(gfx::Color::white());
    backView_->setAccessibilityIdentifier("DownloadIndicator");
    if (auto container = containerView_.lock()) container->addSubview(backView_);

    // The progress bar: a thin track that fills, with an invisible knob.
    downloadProgressView_ =
        ui::Slider::create({(screen.width() - layout.barSize.width) / 2, layout.barTop,
                            layout.barSize.width, layout.barSize.height});
    downloadProgressView_->setUserInteractionEnabled(false);
    std::string filled = "download_yellow_progress_iPhone.png";
    std::string track = "download_progress_gray_iPhone.png";
    if (pad) {
        track = "download_progress_gray.png";
        filled = teacherTablet ? "download_progress_teacher.png" : "download_progress.png";
    }
    downloadProgressView_->setMinimumTrackImage_forState(gfx::Image::imageNamed(filled),
                                                         ui::ControlState::Normal);
    downloadProgressView_->setMaximumTrackImage_forState(gfx::Image::imageNamed(track),
                                                         ui::ControlState::Normal);
    downloadProgressView_->setThumbImage_forState(gfx::Image::imageNamed("1pixel-transparent.png"),
                                                  ui::ControlState::Normal);
    backView_->addSubview(downloadProgressView_);

    const gfx::Font labelFont = gfx::Font::fontWithName("PingFangSC-Light", layout.labelFontSize);
    const gfx::Color labelColor(159 / 255.0, 160 / 255.0, 160 / 255.0);
    downloadLabel_ = ui::Label::create();
    downloadLabel_->setFont(labelFont);
    downloadLabel_->setTextColor(labelColor);
    downloadLabel_->setText(kCaption);
    speedLabel_ = ui::Label::create();
    speedLabel_->setFont(labelFont);
    speedLabel_->setTextColor(labelColor);
    speedLabel_->setText(kInitialSpeedText);
    backView_->addSubview(downloadLabel_);
    backView_->addSubview(speedLabel_);
    placeProgressLabels();

    // The cancel button at the top left; the study line's skip button at the top right.
    const std::string cancelImage =
        teacherTablet ? std::string("new_download_cancel_teacher.png")
                      : PLECommonTools::getImageNameByDeviceBasedOnPad("black-back");
    cancelBtn_ = ui::Button::create();
    const gfx::ImagePtr cancelPicture = gfx::Image::imageNamed(cancelImage);
    cancelBtn_->setImage_forState(cancelPicture, ui::ControlState::Normal);
    // Without a picture there is no size to take; 44 by 44 keeps the button there to be tapped.
    const gfx::Size cancelSize = cancelPicture ? cancelPicture->size() : gfx::Size(44, 44);
    cancelBtn_->setFrame(
        {layout.cancelOffset.x, layout.cancelOffset.y, cancelSize.width, cancelSize.height});
    cancelBtn_->setAccessibilityIdentifier("DownloadIndicatorCancel");
    cancelBtn_->addTarget_action_forControlEvents(
        shared_from_this(), &DownloadIndicator::cancelDownload, ui::ControlEvent::TouchUpInside);
    backView_->addSubview(cancelBtn_);
    skipBtn_.reset();
    if (!PLECommonTools::isTeacherVersion() && StudentGlobal::sharedInstance().studyType() == 2) {
        // Mirrors the cancel button's inset: on a 320-point screen with offset 2 and width 65 it
        // starts at 320 - 2 - 65 = 253.
        skipBtn_ = ui::Button::create(
            {screen.width() - layout.cancelOffset.x - layout.skipSize.width, layout.cancelOffset.y,
             layout.skipSize.width, layout.skipSize.height});
        skipBtn_->setTitle_forState(std::string(kSkipTitle), ui::ControlState::Normal);
        skipBtn_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        skipBtn_->titleLabel()->setFont(gfx::Font::systemFont(15, gfx::FontWeight::Light));
        skipBtn_->addTarget_action_forControlEvents(shared_from_this(),
                                                    &DownloadIndicator::skipCurrentCourse,
                                                    ui::ControlEvent::TouchUpInside);
        backView_->addSubview(skipBtn_);
    }

    startBackgroundMusic();

    // The picture frame, clipping the zooming picture, and the sentence.
    displayView_ = ui::View::create({(screen.width() - layout.frameSize.width) / 2, layout.frameTop,
                                     layout.frameSize.width, layout.frameSize.height});
    displayView_->setBackgroundColor(gfx::Color(0.9, 0.9, 0.9));
    // Zooming draws the picture at up to 1.2 times its frame (640 becomes 768), so the part
    // outside must be cut off.
    displayView_->setClipsToBounds(true);
    learnImageView_ = ui::ImageView::create(displayView_->bounds());
    learnImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    displayView_->addSubview(learnImageView_);
    backView_->addSubview(displayView_);

    explainTextView_ =
        ui::TextView::create({0, 0, layout.sentenceSize.width, layout.sentenceSize.height});
    explainTextView_->setEditable(false);
    explainTextView_->setSelectable(false);
    explainTextView_->setBackgroundColor(gfx::Color::clear());
    explainTextView_->setTextAlignment(gfx::TextAlignment::Center);
    backView_->addSubview(explainTextView_);

    SlideDataManager& slides = SlideDataManager::sharedInstance();
    slides.initStatus();
    // The batch may come back empty: slideToNextPlayDefault asks once more and then falls back to
    // a built-in slide.
    dataArray_ = slides.getABatchDataByExcludeCategoryId(currentCategoryId_);
    slideToNext();
}

// The caption lines up with the bar's left end and the speed with its right end, so a longer speed
// text grows leftwards. On the teacher tablet both sit below the bar, at 608 + 5 + 10 = 623.
// Elsewhere they sit above: a bar at 148 and a text 20 high give 148 - 10 - 20 = 118.
void DownloadIndicator::placeProgressLabels() {
    if (!downloadProgressView_ || !downloadLabel_ || !speedLabel_) return;
    downloadLabel_->sizeToFit();
    speedLabel_->sizeToFit();
    const gfx::Rect bar = downloadProgressView_->frame();
    const bool below = isTeacherTablet();
    auto place = [&](const std::shared_ptr<ui::Label>& label, double x) {
        const gfx::Size size = label->frame().size;
        const double y = below ? bar.maxY() + 10 : bar.minY() - 10 - size.height;
        label->setFrame({x, y, size.width, size.height});
    };
    place(downloadLabel_, bar.minX());
    place(speedLabel_, bar.maxX() - speedLabel_->frame().size.width);
}

// --- Progress
// ---------------------------------------------------------------------------------------

void DownloadIndicator::updateDownloadInfo(const base::Value& userInfo) {
    if (!downloadProgressView_) return;
    const double total = userInfo.get("TotalDownloadResourceNumber").doubleValue();
    const double stored = userInfo.get("DownloadedResourceNumber").doubleValue();
    // 3 of 12 gives 0.25. Without a positive total the bar shows 0 instead of dividing by zero.
    downloadProgressView_->setValue(total > 0 ? stored / total : 0);
}

void DownloadIndicator::updateSpeed(const base::Value& userInfo) {
    if (!speedLabel_) return;
    speedLabel_->setText(speedText(userInfo.get("DownloadSpeed").doubleValue()));
    // The new text has another width, so the label must be placed again to keep its right edge at
    // the bar's end.
    placeProgressLabels();
}

// --- Slides
// -----------------------------------------------------------------------------------------

void DownloadIndicator::slideToNext() {
    slideToNextPlayDefault(false);
}

// Slide changes go through here, whether a voice ended, a timer fired or a notification asked for
// one. It takes the front of the batch, or a built-in phrase when playDefault is set or the entry
// has no picture file, then sets picture, sentence and zoom. playVoice comes last and arranges the
// next call.
void DownloadIndicator::slideToNextPlayDefault(bool playDefault) {
    auto keep = shared_from_this();
    // Only one next step may be pending; a timer left over would cut the new slide short.
    cancelPendingNextSlide();
    isWaitingForNext_ = false;
    // A download that finished during a silent slide ends here: the slide's timer fires, isStop_
    // is set and no further slide starts.
    if (isStop_) {
        handleFinishLoading();
        return;
    }
    if (!backView_) return;  // no screen to show it on
    // Tasks scheduled for an earlier slide carry its number and give up when they see a newer one.
    ++slideGeneration_;
    stopVoice();
    if (!dataArray_) dataArray_.emplace();
    if (dataArray_->empty()) {
        *dataArray_ =
            SlideDataManager::sharedInstance().getABatchDataByExcludeCategoryId(currentCategoryId_);
    }
    std::optional<SlideData> first;
    if (!dataArray_->empty()) first = dataArray_->front();
    // Reported even if a built-in slide replaces it below. The entry leaves the batch either way,
    // so one with a missing picture cannot hold up those behind it.
    SlideDataManager::sharedInstance().addUsedSlideData(first);
    const bool startLarge = base::Random::shared().uniform(2) == 1;

    SlideData slide;
    const bool builtIn = playDefault || !first || !SlideData::hasImageFile(first->imageId);
    if (builtIn) {
        const auto& phrases = defaultPhrases();
        std::int64_t index = defaultImageCurrentIndex_;
        // Draws until the phrase differs from the last one. After clear() the index is 0, so the
        // first built-in slide of the next run is not "a cameraman".
        while (index == defaultImageCurrentIndex_)
            index =
                base::Random::shared().uniformInt(0, static_cast<std::int64_t>(phrases.size()) - 1);
        defaultImageCurrentIndex_ = index;
        const std::string& phrase = phrases[static_cast<std::size_t>(index)];
        slide.explain = phrase;
        // Picture and voice are named after the phrase: "outside" uses "outside.jpg" and
        // "outside.mp3", so a phrase added to the list needs both files.
        slide.imageId = phrase + ".jpg";
        slide.voiceId = phrase + ".mp3";
        slide.source = SlideData::kSourceWrongNote;
    } else {
        slide = *first;
    }
    if (!dataArray_->empty()) dataArray_->erase(dataArray_->begin());
    currentSlide_ = slide;
    showSlidePicture(slide, builtIn);
    setSentence(slide.explain.value_or(std::string()));
    startZoom(startLarge);
    playVoice(slide, builtIn);
}

void DownloadIndicator::showSlidePicture(const SlideData& slide, bool builtIn) {
    if (!learnImageView_) return;
    gfx::ImagePtr picture;
    if (builtIn) {
        picture = gfx::Image::imageNamed(slide.imageId.value_or(std::string()));
    } else if (auto view = PLEUICreator::createImageViewFromCachedImagename(slide.imageId)) {
        picture = view->image();
    }
    // Set even when no picture was found, so the previous slide's picture does not stay with the
    // new sentence.
    learnImageView_->setImage(picture);
}

void DownloadIndicator::setSentence(const std::string& text) {
    if (!explainTextView_ || !displayView_) return;
    const bool pad = DeviceTools::isPad();
    gfx::TextAttributes attributes;
    attributes.font =
        gfx::Font::fontWithName(PLECommonTools::getHelveticaNeueThinFontName(), pad ? 60 : 30);
    gfx::ParagraphStyle paragraph;
    paragraph.alignment = gfx::TextAlignment::Center;
    attributes.paragraphStyle = paragraph;
    if (isTeacherTablet()) {
        attributes.foregroundColor = gfx::Color::white();
        gfx::Shadow shadow;
        shadow.offset = {0.5, 2};
        shadow.color = gfx::Color::black().withAlpha(0.75);
        attributes.shadow = shadow;
    } else {
        attributes.foregroundColor = gfx::Color(77 / 255.0, 77 / 255.0, 77 / 255.0);
    }
    explainTextView_->setAttributedText(gfx::AttributedString(text, attributes));

    // On the teacher tablet the sentence lies over the top of the picture; elsewhere below it,
    // scrolled to its end once laid out.
    const gfx::Rect frame = displayView_->frame();
    const gfx::Size size = explainTextView_->frame().size;
    const double screenWidth = backView_ ? backView_->bounds().width() : frame.width();
    // On the teacher tablet this is 110 + 20 = 130, inside the picture; on a student tablet 170 +
    // 480 + 21 = 671, just below it.
    const double y = isTeacherTablet() ? frame.minY() + 20 : frame.maxY() + 21;
    explainTextView_->setFrame({(screenWidth - size.width) / 2, y, size.width, size.height});
    if (!isTeacherTablet()) {
        std::weak_ptr<ui::TextView> weakText = explainTextView_;
        // Posted with this object as owner, so cancelAll(this) in clearUI removes it; the weak
        // reference covers a view dropped in the meantime.
        base::RunLoop::main().postDelayed(
            kScrollSentenceDelay,
            [weakText] {
                auto textView = weakText.lock();
                if (!textView) return;
                const auto length = gfx::AttributedString(textView->text()).length();
                textView->scrollRangeToVisible({length, 0});
            },
            this);
    }
}

void DownloadIndicator::startZoom(bool startLarge) {
    if (!learnImageView_) return;
    const double from = startLarge ? 1.2 : 1.0;
    const double to = startLarge ? 1.0 : 1.2;
    // The start scale is set outside the animation, so the view jumps to it and only the change to
    // the end scale is animated.
    learnImageView_->setTransform(gfx::AffineTransform::makeScale(from, from));
    std::weak_ptr<ui::ImageView> weakImage = learnImageView_;
    ui::View::animate(kZoomSeconds, [weakImage, to] {
        if (auto image = weakImage.lock())
            image->setTransform(gfx::AffineTransform::makeScale(to, to));
    });
}

// Decides how long the slide stays: as long as its voice plays, or kSilentSlideSeconds without
// one. Failures go through scheduleNextSlide with 0 seconds rather than a direct call, so a row of
// unplayable slides runs as separate tasks and does not nest ever deeper.
void DownloadIndicator::playVoice(const SlideData& slide, bool builtIn) {
    if (!slide.voiceId || slide.voiceId->empty()) {
        scheduleNextSlide(kSilentSlideSeconds);
        return;
    }
    if (!builtIn) {
        const auto path = SlideData::voiceFilePath(slide.voiceId);
        if (!path) {
            scheduleNextSlide(kSilentSlideSeconds);
            return;
        }
        silentBuiltInSlides_ = 0;
        // A voice that cannot be decoded moves on to a built-in slide.
        if (!playVoiceFile(*path)) scheduleNextSlide(0, true);
        return;
    }
    const std::string path = bundleSoundFile(*slide.voiceId);
    if (!path.empty() && playVoiceFile(path)) {
        silentBuiltInSlides_ = 0;
        return;
    }
    // Without its sound another built-in slide shows at once; once every phrase has been tried
    // in a row, the slide waits as a silent one does.
    if (++silentBuiltInSlides_ >= defaultPhrases().size()) {
        // With ten phrases, nine soundless slides in a row move on at once and the tenth lands
        // here. Without this wait the slides would flicker past for as long as no sound can be
        // played.
        silentBuiltInSlides_ = 0;
        scheduleNextSlide(kSilentSlideSeconds);
        return;
    }
    scheduleNextSlide(0, true);
}

// False means that no voice is running and voicePlayer_ is empty, so the caller must arrange the
// next slide itself. After true the finish callback does it.
bool DownloadIndicator::playVoiceFile(const std::string& path) {
    stopVoice();
    voicePlayer_ = media::AudioPlayer::createWithContentsOfFile(path);
    if (!voicePlayer_) return false;
    useSilencedAudioMode();
    std::weak_ptr<DownloadIndicator> weakSelf = weak_from_this();
    voicePlayer_->setFinished([weakSelf](media::AudioPlayer& player, bool successfully) {
        if (auto self = weakSelf.lock())
            self->audioPlayerDidFinishPlaying_successfully(player, successfully);
    });
    voicePlayer_->prepareToPlay();
    if (voicePlayer_->play()) return true;
    voicePlayer_.reset();
    return false;
}

// The callback is removed before stopping, so a stop made here is not taken for the end of a voice
// and does not bring on the next slide.
void DownloadIndicator::stopVoice() {
    if (!voicePlayer_) return;
    voicePlayer_->setFinished({});
    voicePlayer_->stop();
    voicePlayer_.reset();
}

void DownloadIndicator::audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                                 bool successfully) {
    (void)successfully;
    if (voicePlayer_.get() != &player) return;  // a voice of an earlier slide
    auto keep = shared_from_this();
    // The player is still finishing: it lives until this returns.
    const auto finished = std::move(voicePlayer_);
    if (isStop_) {
        handleFinishLoading();
        return;
    }
    // From here until the next slide didDownloadFinished may close the screen at once, as no voice
    // would be cut off.
    isWaitingForNext_ = true;
    scheduleNextSlide(kPauseAfterVoiceSeconds);
}

// Replaces a pending step, so at most one exists. The task is posted without naming an owner and
// is kept by its id: the ending methods must call cancelPendingNextSlide besides clearUI, whose
// cancelAll(this) is for tasks posted under this object.
void DownloadIndicator::scheduleNextSlide(double seconds, bool playDefault) {
    cancelPendingNextSlide();
    std::weak_ptr<DownloadIndicator> weakSelf = weak_from_this();
    const std::uint64_t generation = slideGeneration_;
    nextSlideTask_ =
        base::RunLoop::main().postDelayed(seconds, [weakSelf, generation, playDefault] {
            auto self = weakSelf.lock();
            if (!self || self->slideGeneration_ != generation) return;
            // The task is already running; clearing the id keeps the next cancel from naming it.
            self->nextSlideTask_ = 0;
            self->slideToNextPlayDefault(playDefault);
        });
}

void DownloadIndicator::cancelPendingNextSlide() {
    if (nextSlideTask_) base::RunLoop::main().cancel(nextSlideTask_);
    nextSlideTask_ = 0;
}

// Each such notification moves on to the next slide. The flag keeps a second call from registering
// twice, which would skip a slide each time.
void DownloadIndicator::beginMonitorDidBecomeActive() {
    if (monitoringActive_) return;
    monitoringActive_ = true;
    std::weak_ptr<DownloadIndicator> weakSelf = weak_from_this();
    downloadIndicatorCenter().addObserver(this, kDownloadIndicatorBecameActive,
                                          [weakSelf](const base::Notification&) {
                                              if (auto self = weakSelf.lock()) self->slideToNext();
                                          });
}

void DownloadIndicator::stopMonitorBecomeActive() {
    monitoringActive_ = false;
    downloadIndicatorCenter().removeObserver(this, kDownloadIndicatorBecameActive);
}

// --- Sound
// ------------------------------------------------------------------------------------------

void DownloadIndicator::startBackgroundMusic() {
    stopBackgroundMusic();
    const std::string path = bundleSoundFile(kBackgroundMusic);
    if (path.empty()) return;
    musicPlayer_ = media::AudioPlayer::createWithContentsOfFile(path);
    if (!musicPlayer_) return;
    useSilencedAudioMode();
    musicPlayer_->setVolume(kDownloadIndicatorMusicVolume);
    // A negative count loops the track until it is stopped, since the length of the download is
    // not known.
    musicPlayer_->setNumberOfLoops(-1);
    musicPlayer_->prepareToPlay();
    musicPlayer_->play();
}

void DownloadIndicator::stopBackgroundMusic() {
    if (musicPlayer_) musicPlayer_->stop();
    musicPlayer_.reset();
}

// The flag records whether this object switched the idle timer off. Ending twice, or ending a run
// that never lit the screen, then leaves the application's setting alone.
void DownloadIndicator::setScreenKeptLit(bool lit) {
    if (lit == keptScreenLit_) return;
    keptScreenLit_ = lit;
    ui::Application::sharedApplication().setIdleTimerDisabled(lit);
}

// --- Ending
// -----------------------------------------------------------------------------------------

void DownloadIndicator::didDownloadFinished() {
    auto keep = shared_from_this();
    stopObserving();
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
    isStop_ = true;
    // Closes now only in the pause after a voice, or when no batch was fetched. Otherwise isStop_
    // is picked up when the voice ends or the pending timer fires, so a sentence is not cut off.
    if (!dataArray_ || isWaitingForNext_) handleFinishLoading();
}

// Can be reached from the end of a voice, from a timer and from the manager's finish;
// didFinishLoading_ lets one of them through per build, so the delegate hears of the end once.
// That guard applies while needDownload_ is set.
void DownloadIndicator::handleFinishLoading() {
    auto keep = shared_from_this();
    if (needDownload_) {
        if (didFinishLoading_) return;  // the end of this build was handled already
        if (dataArray_) dataArray_->clear();
        clearUI();
        didFinishLoading_ = true;
    }
    cancelPendingNextSlide();
    stopObserving();
    setScreenKeptLit(false);
    // Asked anew after the run: a manager that still lists resources means that not everything
    // arrived, and the delegate is told so.
    const bool hasUndownloaded = downloadManager_ && !downloadManager_->targetResources().empty();
    if (auto delegate = delegate_.lock())
        delegate->didDownloadFinishedWithHasUndownloadResources(hasUndownloaded);
}

// Unlike a finish, a failure does not wait for the slide. The delegate comes last, so it finds the
// old run taken down if it starts over.
void DownloadIndicator::didDownloadFailed() {
    auto keep = shared_from_this();
    stopObserving();
    clearUI();
    cancelPendingNextSlide();
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
    setScreenKeptLit(false);
    if (auto delegate = delegate_.lock()) delegate->didDownloadFailed();
}

void DownloadIndicator::cancelDownload() {
    auto keep = shared_from_this();
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->startAbortDownloadCourseCollection();
    PLEDataCollectorGlobal::sharedInstance().setIsJustBought(false);
    cancelPendingNextSlide();
    clearUI();
    stopObserving();
    if (downloadManager_) downloadManager_->clear();
    // With the manager released, downloadResources does nothing until a new one is set.
    downloadManager_.reset();
    setScreenKeptLit(false);
    if (auto delegate = delegate_.lock()) delegate->didDownloadCanceled();
}

// Differs from cancelDownload in what it leaves alone: no abort is collected, and the manager is
// neither cleared nor released.
void DownloadIndicator::handleRunCancelled() {
    auto keep = shared_from_this();
    cancelPendingNextSlide();
    clearUI();
    stopObserving();
    setScreenKeptLit(false);
    if (auto delegate = delegate_.lock()) delegate->didDownloadCanceled();
}

void DownloadIndicator::skipCurrentCourse() {
    auto keep = shared_from_this();
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->startStudentSkipCourseCollectionBySkipType(std::string("downloading"));
    PLEDataCollectorGlobal::sharedInstance().setIsJustBought(false);
    // The cancel comes first: the screen is gone and the delegate has heard didDownloadCanceled
    // before the hook runs.
    cancelDownload();
    if (const auto& hook = downloadIndicatorSkipHook()) hook();
}

// Removes all observers of this object at once, also those from buildUI and the active monitor.
// Both flags must fall with them, or a later start would skip registering.
void DownloadIndicator::stopObserving() {
    downloadIndicatorCenter().removeObserver(this);
    observingDownload_ = false;
    monitoringActive_ = false;
}

// Resets the state for a new run without calling the delegate. The screen is not touched; that is
// clearUI's work. dataArray_ becomes unset, not just empty, which didDownloadFinished reads as no
// slide show to wait for.
void DownloadIndicator::clear() {
    if (downloadManager_) downloadManager_->clear();
    stopMonitorBecomeActive();
    needDownload_ = true;
    isStop_ = false;
    isWaitingForNext_ = false;
    didFinishLoading_ = false;
    dataArray_.reset();
    stopObserving();
    defaultImageCurrentIndex_ = 0;
    cancelPendingNextSlide();
}

// Can be called again when the screen is already gone, as each pointer is tested or merely reset.
// Methods that update the screen test their views for null, so a late update finds nothing to draw
// on.
void DownloadIndicator::clearUI() {
    base::RunLoop::main().cancelAll(this);  // the sentence's pending scroll
    if (backView_) backView_->removeFromSuperview();
    stopVoice();
    stopBackgroundMusic();
    speedLabel_.reset();
    downloadLabel_.reset();
    downloadProgressView_.reset();
    learnImageView_.reset();
    displayView_.reset();
    backView_.reset();
    explainTextView_.reset();
    cancelBtn_.reset();
    skipBtn_.reset();
}
