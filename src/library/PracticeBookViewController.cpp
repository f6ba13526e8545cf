/*
 * Runs a two-step form on one view. viewDidLoad builds the ring, the title box and the two
 * buttons; nextStep checks the title, locks the right button and calls out; the caller answers
 * with a failure or with showCategoryView, which swaps the ring for a still cover and a name field
 * and gives the same buttons new actions. finishCreate then closes the screen and reports.
 * isNextStep_ decides which step the shared keyboard and appearance handlers serve, and the right
 * button's enabled state doubles as the lock against sending twice.
 */
#include "src/library/PracticeBookViewController.h"

#include <algorithm>
#include <cstdio>

#include "base/FileManager.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/ReflectionImageView.h"
#include "src/net/ResourceUpdateManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace {

// Must agree with the start of kCoverPattern, or coverCount would count other files than the ones
// coverSubPath names.
constexpr const char* kCoverPrefix = "cover/custom_";
// The cover a missing custom cover falls back to, as on the bookshelf.
constexpr const char* kDefaultCover = "cover/default.jpg";

const gfx::Color kBackground = gfx::Color::fromRGB255(0xDE, 0xDE, 0xDE);
// The still cover of step two on phones.
constexpr gfx::Size kPhoneCoverSize{126, 168};
// Tablet step two: where the cover and the name field sit while the keyboard is up, and where
// they go when it is down.
const gfx::Rect kPadCoverWithKeyboard{200, 40, 238, 318};
// Just an origin: when the keyboard goes, the cover keeps the size it has.
const gfx::Point kPadCoverOriginWithoutKeyboard{180, 160};
const gfx::Rect kPadFieldWithKeyboard{600, 240, 300, 40};
const gfx::Rect kPadFieldWithoutKeyboard{540, 280, 300, 40};
constexpr double kStepTwoAnimation = 1.0;
constexpr double kFieldFadeDelay = 0.6;

double screenWidth() {
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    // The screen runs in landscape on a tablet: its longer side is the width.
    return DeviceTools::isPad() ? std::max(screen.size.width, screen.size.height)
                                : screen.size.width;
}

// Tries the wanted cover, then the default one, and moves on when the path does not resolve, the
// file is missing or the picture does not load. The result is null when both fail, so callers have
// to cope with no picture.
gfx::ImagePtr coverImage(const std::string& subPath) {
    for (const std::string& candidate : {subPath, std::string(kDefaultCover)}) {
        const auto path = PathTools::getUpdatableResourcePathBySubpath(candidate);
        if (!path || !base::FileManager::exists(*path)) continue;
        if (auto image = gfx::Image::fromFile(*path)) return image;
    }
    return nullptr;
}

}  // namespace

PracticeBookViewController::PracticeBookViewController() {
    const bool pad = DeviceTools::isPad();
    currTextHeight_ = pad ? 50 : 26;
    // Stands in for the title box's width in showCategoryView when there is no title box to
    // measure.
    textViewWidth_ = pad ? 190 : 120;
}

PracticeBookViewController::~PracticeBookViewController() {
    stopObservingKeyboard();
    // The title box is shared through its accessor and may outlive the screen, so it lets go of
    // its delegate here.
    if (titleTextView_) titleTextView_->setDelegate({});
}

// --- Covers
// -----------------------------------------------------------------------------------------

std::size_t PracticeBookViewController::coverCount() {
    // Counts matching entries without reading the numbers in their names: 30 matches offer covers
    // 1 to 30, while 4 matches still offer 1 to 26. A number without a usable file gets the
    // default picture through coverImage.
    std::size_t count = 0;
    const base::Value list = ResourceUpdateManager::sharedInstance()->getResourceInfoList();
    for (const base::Value& entry : list.items()) {
        // An entry that is no dictionary becomes an empty value, fails the string test and is not
        // counted.
        const base::Value file = entry.isDictionary() ? entry["file"] : base::Value();
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a prefix test.
        if (file.isString() && file.stringValue().rfind(kCoverPrefix, 0) == 0) ++count;
    }
    return std::max(count, kMinimumCoverCount);
}

std::string PracticeBookViewController::coverSubPath(std::int64_t number) {
    char buffer[64];
    // The pattern expects a long, hence the cast. The longest 64-bit number takes 20 characters
    // with its sign, so the path needs at most 38 bytes with the terminator and fits the buffer.
    std::snprintf(buffer, sizeof buffer, kCoverPattern, static_cast<long>(number));
    return buffer;
}

base::Value PracticeBookViewController::stepOneInfo() const {
    const std::size_t index = carousel_ ? carousel_->currentItemIndex() : 0;
    // Ring positions start at 0 and cover numbers at 1: position 2 holds number 3, which gives
    // "cover/custom_3.jpg". The fallback keeps the same numbering when the position lies outside
    // the list.
    const std::int64_t number =
        index < items_.size() ? items_[index] : static_cast<std::int64_t>(index) + 1;
    return base::Value::dictionary(
        {{"cover_title", titleTextView_ ? titleTextView_->text() : std::string()},
         {"cover_index", coverSubPath(number)}});
}

gfx::Size PracticeBookViewController::coverItemSize() const {
    const double scale = DeviceTools::getUIScale();
    // The first size serves the small ring, the second the full-screen one. Both are read again at
    // each reload, so showSmall_ has to change before the ring reloads.
    return showSmall_ ? gfx::Size(212 * scale, 282 * scale) : gfx::Size(318 * scale, 424 * scale);
}

// --- Step one
// -------------------------------------------------------------------------------------------

void PracticeBookViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(kBackground);
    // The numbers are filled in before the ring is made, because the ring gets its item count and
    // pictures from them.
    items_.clear();
    const std::size_t count = coverCount();
    for (std::size_t n = 1; n <= count; ++n) items_.push_back(static_cast<std::int64_t>(n));
    makeCarousel();
    makeTitleTextView();
    makeButtons();
    // Phones do not watch the keyboard, so there the ring keeps its small layout and the step-two
    // controls stay where they were put.
    if (DeviceTools::isPad()) startObservingKeyboard();
}

void PracticeBookViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The ring rests on its first cover: as at the end of any scroll, the title takes the keyboard.
    if (!isNextStep_ && carousel_) carouselDidEndScrollingAnimation(*carousel_);
    // Serves the screen that was put into step two before it had a window. A field already being
    // edited is left alone.
    if (isNextStep_ && lessonTextField_ && !lessonTextField_->isEditing())
        lessonTextField_->becomeFirstResponder();
}

void PracticeBookViewController::makeCarousel() {
    const bool pad = DeviceTools::isPad();
    carousel_ = Carousel::create(
        gfx::Rect(0, pad ? 40 : 50, screenWidth(), 368 * DeviceTools::getUIScale()));
    carousel_->setType(CarouselType::Rotary);
    auto self = sharedAs<PracticeBookViewController>();
    carousel_->setDelegate(std::static_pointer_cast<CarouselDelegate>(self));
    carousel_->setDataSource(std::static_pointer_cast<CarouselDataSource>(self));
    view()->addSubview(carousel_);
}

void PracticeBookViewController::makeTitleTextView() {
    const bool pad = DeviceTools::isPad();
    titleTextView_ = ui::TextView::create();
    titleTextView_->setTextAlignment(gfx::TextAlignment::Center);
    titleTextView_->setFont(gfx::Font::systemFont(pad ? 22 : 14));
    titleTextView_->setTextColor(gfx::Color::darkGray());
    titleTextView_->setBackgroundColor(gfx::Color(1, 1, 1, 0.86));
    titleTextView_->setReturnKeyType(ui::ReturnKeyType::Done);
    titleTextView_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    titleTextView_->setScrollEnabled(false);
    // The hint is real text in the box, not a separate placeholder, so the editing handlers take
    // it out and put it back. Its blanks at both ends break the name rule, so an untouched hint is
    // refused in nextStep.
    titleTextView_->setText(kTitlePlaceholder);
    // Stays hidden until showTitleTextView, first reached when the screen appears.
    titleTextView_->setHidden(true);
    titleTextView_->setDelegate(
        std::static_pointer_cast<ui::TextViewDelegate>(sharedAs<PracticeBookViewController>()));
    view()->addSubview(titleTextView_);
    // Needs the ring's frame, which is why the ring is made before the title box.
    placeTitleTextView();
}

void PracticeBookViewController::placeTitleTextView() {
    if (!titleTextView_ || !carousel_) return;
    const bool pad = DeviceTools::isPad();
    // Width of the box, then the distance of its top edge above the ring's middle. For the
    // full-screen ring of 1024 by 768 this gives x = (1024 - 260) / 2 = 382 and y = 384 - 170 =
    // 214.
    const double width = showSmall_ ? (pad ? 192 : 70) : 260;
    const double above = showSmall_ ? (pad ? 150 : 100) : 170;
    const gfx::Rect box = carousel_->frame();
    const double centreY = box.origin.y + box.size.height / 2;
    titleTextView_->setFrame(gfx::Rect(box.origin.x + (box.size.width - width) / 2, centreY - above,
                                       width, currTextHeight_));
}

void PracticeBookViewController::makeButtons() {
    const double fontSize = DeviceTools::isPad() ? 20 : 15;
    auto make = [&](const char* title, double x) {
        auto button = ui::Button::create(gfx::Rect(x, 20, 60, 40));
        button->setTitle_forState(std::string(title), ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::gray(), ui::ControlState::Disabled);
        button->titleLabel()->setFont(gfx::Font::systemFont(fontSize));
        view()->addSubview(button);
        return button;
    };
    leftButton_ = make("取消", 10);
    // Leaves a margin of 10 beside a button 60 wide: in a view 1024 wide the button starts at 954.
    rightButton_ = make("确定", view()->bounds().size.width - 10 - 60);
    auto self = sharedAs<PracticeBookViewController>();
    // These are the step-one actions; showCategoryView takes them off again and reuses the
    // buttons.
    leftButton_->addTarget_action_forControlEvents(
        self, &PracticeBookViewController::cancelBtnClicked, ui::ControlEvent::TouchUpInside);
    rightButton_->addTarget_action_forControlEvents(self, &PracticeBookViewController::nextStep,
                                                    ui::ControlEvent::TouchUpInside);
}

void PracticeBookViewController::showTitleTextView(bool takeKeyboard) {
    // A late callback from the ring must not bring the title back once step two has replaced it.
    if (!titleTextView_ || isNextStep_) return;
    placeTitleTextView();
    titleTextView_->setHidden(false);
    titleViewRealHide_ = false;
    if (takeKeyboard) titleTextView_->becomeFirstResponder();
}

std::size_t PracticeBookViewController::numberOfItemsInCarousel(Carousel&) {
    return items_.size();
}

std::shared_ptr<ui::View> PracticeBookViewController::carousel_viewForItemAtIndex_reusingView(
    Carousel&, std::size_t index, const std::shared_ptr<ui::View>& reusingView) {
    const gfx::Size size = coverItemSize();
    auto cover = std::dynamic_pointer_cast<ReflectionImageView>(reusingView);
    if (!cover) {
        cover = ReflectionImageView::create();
        cover->setReflectionScale(0.5);
        cover->setReflectionAlpha(0.25);
        cover->setReflectionGap(10);
        cover->setShadow(gfx::Size(0, 2), 5);
        if (index < items_.size()) cover->setImage(coverImage(coverSubPath(items_[index])));
    }
    // The transform is cleared before the frame is set, so that one left from earlier use does not
    // distort the new size.
    cover->setTransform({});
    // Set for reused covers too, since the wanted size changes when the ring switches between
    // small and full screen.
    cover->setFrame(gfx::Rect(0, 0, size.width, size.height));
    return cover;
}

double PracticeBookViewController::carousel_valueForOption_withDefault(Carousel&,
                                                                       CarouselOption option,
                                                                       double value) {
    // Tilt is three times the ring's own default. Spacing follows imageSpace_, 0.9 for the small
    // ring and 1.1 for the full-screen one; other options pass through unchanged.
    switch (option) {
        case CarouselOption::Tilt:
            return value * 3;
        case CarouselOption::Spacing:
            return value * imageSpace_;
    }
    return value;
}

void PracticeBookViewController::carouselWillBeginDragging(Carousel&) {
    // The title belongs to the cover in front, so it goes away while the ring is dragged and
    // returns through showTitleTextView.
    if (titleTextView_) titleTextView_->setHidden(true);
    titleViewRealHide_ = true;
}

void PracticeBookViewController::carouselCurrentItemIndexDidChange(Carousel&) {
    // The title is back as soon as another cover comes to the front, but the keyboard waits until
    // the scroll has ended.
    showTitleTextView(false);
}

void PracticeBookViewController::carouselDidEndScrollingAnimation(Carousel&) {
    // After the teacher has put the keyboard away, a scroll must not call it back; while the title
    // is being edited it is already up.
    if (keyboardRealHide_ || isEditing_) {
        showTitleTextView(false);
        return;
    }
    showTitleTextView(true);
}

void PracticeBookViewController::textViewDidBeginEditing(ui::TextView& textView) {
    isEditing_ = true;
    // An exact match is needed, so a title typed earlier survives when editing starts again.
    if (textView.text() == kTitlePlaceholder) textView.setText("");
}

void PracticeBookViewController::textViewDidEndEditing(ui::TextView& textView) {
    isEditing_ = false;
    if (textView.text().empty()) textView.setText(kTitlePlaceholder);
}

bool PracticeBookViewController::textView_shouldChangeTextInRange_replacementText(
    ui::TextView&, base::Range, const std::string& text) {
    // Other input passes unchecked here; the name rule is applied as a whole in nextStep.
    if (text != "\n") return true;
    // The return key ("Done") confirms the title instead of breaking the line.
    nextStep();
    return false;
}

void PracticeBookViewController::textViewDidChange(ui::TextView& textView) {
    // Asks which height the text needs at the box's present width.
    const double used = textView.sizeThatFits(gfx::Size(textView.bounds().size.width, 0)).height;
    if (DeviceTools::isPad()) {
        // On a tablet a need of 48 or less gives 50, a need of 100 gives 110, and 250 or more
        // gives 245.
        if (used > 48 && used < 250)
            currTextHeight_ = used + 10;
        else
            currTextHeight_ = used <= 48 ? 50 : 245;
    } else {
        currTextHeight_ = std::clamp(used, 26.0, 100.0);
    }
    // Just the height changes, so the box grows downwards from a fixed top edge. The height is
    // also kept in currTextHeight_, from which placeTitleTextView and step two take it.
    gfx::Rect frame = textView.frame();
    frame.size.height = currTextHeight_;
    textView.setFrame(frame);
}

// --- Keyboard (tablet)
// -----------------------------------------------------------------------------------

void PracticeBookViewController::startObservingKeyboard() {
    // The handlers hold the screen weakly, so being registered does not keep it alive; a notice
    // that comes after its end does nothing.
    std::weak_ptr<PracticeBookViewController> weak = sharedAs<PracticeBookViewController>();
    auto& centre = base::NotificationCenter::defaultCenter();
    keyboardShowObserver_ =
        centre.addObserver(ui::KeyboardWillShowNotification, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->keyboardWillShow();
        });
    keyboardHideObserver_ =
        centre.addObserver(ui::KeyboardWillHideNotification, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->keyboardWillHide();
        });
}

void PracticeBookViewController::stopObservingKeyboard() {
    // An inactive token is also what lets showCategoryView register again.
    keyboardShowObserver_.reset();
    keyboardHideObserver_.reset();
}

// Step two on a tablet: the cover and the name field make room for the keyboard and come back
// when it goes.
void PracticeBookViewController::moveStepTwoControls(bool keyboardShown) {
    // showCategoryView sets isNextStep_ before the field exists and then drops the title's
    // keyboard; a keyboard notice arriving in between ends here.
    if (!coverImageView_ || !lessonTextField_) return;
    auto cover = coverImageView_;
    auto field = lessonTextField_;
    auto line = lessonLine_;
    // The block owns copies of the view pointers and does not touch the screen itself.
    ui::View::animate(kStepTwoAnimation, [cover, field, line, keyboardShown] {
        if (keyboardShown) {
            cover->setFrame(kPadCoverWithKeyboard);
        } else {
            // Only the origin is replaced, so a cover that took the 238 by 318 keyboard size keeps
            // it.
            gfx::Rect frame = cover->frame();
            frame.origin = kPadCoverOriginWithoutKeyboard;
            cover->setFrame(frame);
        }
        const gfx::Rect fieldFrame =
            keyboardShown ? kPadFieldWithKeyboard : kPadFieldWithoutKeyboard;
        field->setFrame(fieldFrame);
        if (line)
            line->setFrame(
                gfx::Rect(fieldFrame.origin.x, fieldFrame.maxY(), fieldFrame.size.width, 1));
    });
}

void PracticeBookViewController::keyboardWillShow() {
    if (isNextStep_) {
        moveStepTwoControls(true);
        return;
    }
    // Lets the end of the next scroll give the title the keyboard again.
    keyboardRealHide_ = false;
    // Skips the reload when the ring is already small, as when the keyboard first comes up.
    if (!showSmall_) setCarouselFullScreen(false);
}

void PracticeBookViewController::keyboardWillHide() {
    if (isNextStep_) {
        moveStepTwoControls(false);
        return;
    }
    // The keyboard goes away on its way to the next step too; only the teacher's own dismissal
    // shows the covers full screen.
    if (isRealNext_) return;
    keyboardRealHide_ = true;
    setCarouselFullScreen(true);
}

void PracticeBookViewController::setCarouselFullScreen(bool fullScreen) {
    if (!carousel_) return;
    // Size flag and spacing are set before the reload, during which the ring asks this object for
    // both again.
    showSmall_ = !fullScreen;
    imageSpace_ = fullScreen ? 1.1 : 0.9;
    carousel_->setFrame(fullScreen ? gfx::Rect(0, 0, 1024, 768)
                                   : gfx::Rect(0, DeviceTools::isPad() ? 40 : 50, screenWidth(),
                                               368 * DeviceTools::getUIScale()));
    // The front position is read before the reload and set again afterwards, so the chosen cover
    // stays chosen.
    const std::size_t current = carousel_->currentItemIndex();
    carousel_->reloadData();
    carousel_->setCurrentItemIndex(current);
    placeTitleTextView();
    // The buttons stay above the covers.
    view()->bringSubviewToFront(titleTextView_);
    view()->bringSubviewToFront(leftButton_);
    view()->bringSubviewToFront(rightButton_);
}

// --- Actions
// ---------------------------------------------------------------------------------------------

void PracticeBookViewController::nextStep() {
    // While the book request runs the button is unusable; the return key must not send a second.
    if (isNextStep_ || !titleTextView_ || !rightButton_->isEnabled()) return;
    const std::string title = titleTextView_->text();
    // Despite its name, the check returns true when the text is refused; the screen then stays in
    // step one with its button usable.
    if (PLECommonTools::
            checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                title, kNameLimit, true, false, std::string(kNameField)))
        return;
    // Locks both the button and the return key until addNewBookFailed, addNewBookSuccessed or
    // showCategoryView enables the button again.
    rightButton_->setEnabled(false);
    // Must be set before the title gives up the keyboard, or keyboardWillHide would take that for
    // the teacher's own dismissal and blow the ring up to full screen.
    isRealNext_ = true;
    // Remembers the ring's layout at this moment, from which step two picks the size of its still
    // cover.
    isFullScreenWhenNext_ = !showSmall_;
    titleTextView_->resignFirstResponder();
    const base::Value info = stepOneInfo();
    if (didOKCall_) didOKCall_(info, carousel_);
}

void PracticeBookViewController::addNewBookFailed() {
    // The screen stays in step one, so putting the keyboard away has to enlarge the ring again.
    isRealNext_ = false;
    if (rightButton_) rightButton_->setEnabled(true);
}

void PracticeBookViewController::addNewBookSuccessed() {
    if (rightButton_) rightButton_->setEnabled(true);
}

void PracticeBookViewController::showCategoryView() {
    // The code below uses the buttons, ring and title made in viewDidLoad, so the view must exist
    // even if it was not presented yet.
    loadViewIfNeeded();
    // A second call would otherwise stack another cover and field on the view.
    if (isNextStep_) return;
    // Set before the title gives up the keyboard further down, so that the hide notice takes the
    // step-two branch and leaves the ring alone.
    isNextStep_ = true;
    const bool pad = DeviceTools::isPad();
    const double viewWidth = view()->bounds().size.width;

    // 1. The chosen cover as a still picture behind everything.
    gfx::Rect coverFrame;
    gfx::ImagePtr picture;
    // A cover given from outside means an existing book; otherwise the cover in front of the ring
    // is taken.
    if (cover_) {
        picture = coverImage(*cover_);
        if (!pad) {
            coverFrame = gfx::Rect((viewWidth - kPhoneCoverSize.width) / 2,
                                   DeviceTools::is3p5InchPhone() ? 20 : 50, kPhoneCoverSize.width,
                                   kPhoneCoverSize.height);
        } else {
            // On a tablet the picture is shown at its own size in the middle of the view, with 212
            // by 282 assumed when none could be loaded.
            const gfx::Size own = picture ? picture->size() : gfx::Size(212, 282);
            const gfx::Rect box = view()->bounds();
            coverFrame = gfx::Rect((box.size.width - own.width) / 2,
                                   (box.size.height - own.height) / 2, own.width, own.height);
        }
    } else {
        const std::size_t index = carousel_ ? carousel_->currentItemIndex() : 0;
        if (index < items_.size()) picture = coverImage(coverSubPath(items_[index]));
        if (!pad) {
            coverFrame = gfx::Rect((viewWidth - kPhoneCoverSize.width) / 2,
                                   DeviceTools::is3p5InchPhone() ? 20 : 50, kPhoneCoverSize.width,
                                   kPhoneCoverSize.height);
        } else {
            // Centred on the ring's frame. With a UI scale of 1 the small ring is 368 high and
            // starts at 40, so a cover 282 high lands at y = 40 + (368 - 282) / 2 = 83.
            const gfx::Size size =
                isFullScreenWhenNext_ ? gfx::Size(318, 424) : gfx::Size(212, 282);
            const gfx::Rect box = carousel_ ? carousel_->frame() : view()->bounds();
            coverFrame = gfx::Rect(box.origin.x + (box.size.width - size.width) / 2,
                                   box.origin.y + (box.size.height - size.height) / 2, size.width,
                                   size.height);
        }
    }
    coverImageView_ = ui::ImageView::create(coverFrame);
    coverImageView_->setImage(picture);
    coverImageView_->setContentMode(ui::ContentMode::ScaleToFill);
    view()->insertSubview_atIndex(coverImageView_, 0);

    // 2. The buttons of step two.
    auto self = sharedAs<PracticeBookViewController>();
    // The old actions go first, or one tap would run those of both steps.
    leftButton_->removeTarget_action_forControlEvents(self.get(), ui::ControlEvent::TouchUpInside);
    rightButton_->removeTarget_action_forControlEvents(self.get(), ui::ControlEvent::TouchUpInside);
    leftButton_->addTarget_action_forControlEvents(self, &PracticeBookViewController::backHome,
                                                   ui::ControlEvent::TouchUpInside);
    rightButton_->addTarget_action_forControlEvents(self, &PracticeBookViewController::finishCreate,
                                                    ui::ControlEvent::TouchUpInside);
    rightButton_->setTitle_forState(std::string("创建"), ui::ControlState::Normal);
    // nextStep may have left the button disabled, and finishCreate does nothing while it is.
    rightButton_->setEnabled(true);

    // 3. The practice-name field in place of the ring and the title.
    const double typedHeight = currTextHeight_;
    // Width and text are taken before the title box is removed; they shape the title on the still
    // cover below.
    const double typedWidth = titleTextView_ ? titleTextView_->bounds().size.width : textViewWidth_;
    const std::string typedTitle = titleTextView_ ? titleTextView_->text() : std::string();
    if (titleTextView_) {
        // The keyboard goes while the delegate is still set, so textViewDidEndEditing can run and
        // clear isEditing_.
        titleTextView_->resignFirstResponder();
        titleTextView_->setDelegate({});
        titleTextView_->removeFromSuperview();
    }
    if (carousel_) carousel_->removeFromSuperview();
    lessonTextField_ = ui::TextField::create();
    lessonTextField_->setPlaceholder(kLessonPlaceholder);
    lessonTextField_->setFont(gfx::Font::systemFont(pad ? 24 : 15));
    lessonTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    lessonTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    lessonTextField_->setBackgroundColor(gfx::Color::clear());
    // The tablet field starts in its keyboard-up place, since it is about to take the keyboard. On
    // a phone it goes under the cover: a cover from y = 50 ends at 218 and the field starts at
    // 238; on a 3.5-inch phone it ends at 188 and the field starts at 193.
    gfx::Rect fieldFrame = kPadFieldWithKeyboard;
    if (!pad) {
        fieldFrame =
            gfx::Rect((viewWidth - 200) / 2,
                      coverFrame.maxY() + (DeviceTools::is3p5InchPhone() ? 5 : 20), 200, 35);
    }
    lessonTextField_->setFrame(fieldFrame);
    lessonLine_ = ui::View::create(
        gfx::Rect(fieldFrame.origin.x, fieldFrame.maxY(), fieldFrame.size.width, 1));
    lessonLine_->setBackgroundColor(gfx::Color::darkGray());
    view()->addSubview(lessonTextField_);
    view()->addSubview(lessonLine_);

    // 4. The book's title on the cover, not editable.
    coverTitleView_ = ui::TextView::create();
    coverTitleView_->setEditable(false);
    coverTitleView_->setSelectable(false);
    coverTitleView_->setScrollEnabled(false);
    coverTitleView_->setUserInteractionEnabled(false);
    coverTitleView_->setTextAlignment(gfx::TextAlignment::Center);
    coverTitleView_->setFont(gfx::Font::systemFont(pad ? 22 : 14));
    coverTitleView_->setTextColor(gfx::Color::darkGray());
    coverTitleView_->setBackgroundColor(gfx::Color(1, 1, 1, 0.86));
    // On the phone the still cover is smaller than the ring's: the title shrinks with it.
    const double coverWidth = coverFrame.size.width;
    if (currentBookTitle_) {
        coverTitleView_->setText(*currentBookTitle_);
        // Leaves at least 10 on either side of the title: a phone cover 126 wide gives 106, a
        // tablet cover 212 wide gives 192.
        const double width = std::min(coverWidth - 20, pad ? 192.0 : 106.0);
        const double height = coverTitleView_->sizeThatFits(gfx::Size(width, 0)).height;
        if (coverFrame.size.height > 318)
            coverTitleView_->setFrame(gfx::Rect(0, 0, width, 293));
        else
            coverTitleView_->setFrame(gfx::Rect((coverWidth - width) / 2, 30, width, height));
    } else {
        coverTitleView_->setText(typedTitle);
        // The box keeps the width it had on the ring if the cover has room: 260 on a cover 318
        // wide stays 260 and starts at x = 29.
        const double width = std::min(typedWidth, coverWidth - 20);
        coverTitleView_->setFrame(gfx::Rect((coverWidth - width) / 2,
                                            isFullScreenWhenNext_ ? 55 : 30, width, typedHeight));
    }
    // The cover changes size with the keyboard; the title stays centred on it.
    coverTitleView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                         ui::Autoresizing::FlexibleRightMargin);
    // As a child of the cover the title moves with it when the keyboard comes and goes.
    coverImageView_->addSubview(coverTitleView_);
    view()->bringSubviewToFront(leftButton_);
    view()->bringSubviewToFront(rightButton_);

    // 5. The field fades in and takes the keyboard; on a tablet the cover and the field follow
    // the keyboard from here on.
    lessonTextField_->setAlpha(0);
    auto field = lessonTextField_;
    // The fade starts after 0.6 seconds and lasts 1, so the field is fully visible after 1.6
    // seconds.
    ui::View::animate(kStepTwoAnimation, kFieldFadeDelay, ui::AnimationOption::None,
                      [field] { field->setAlpha(1); });
    // The observers are usually still active from viewDidLoad; the test avoids registering twice.
    if (pad && !keyboardShowObserver_.active()) startObservingKeyboard();
    // A screen that starts in this step takes the keyboard once it is on screen.
    if (view()->window()) lessonTextField_->becomeFirstResponder();
}

void PracticeBookViewController::finishCreate() {
    // Once accepted the screen is on its way out: a second tap would make the practice twice.
    if (!lessonTextField_ || !rightButton_->isEnabled()) return;
    const std::string name = lessonTextField_->text();
    // As in nextStep, true means refused: the screen stays open and the name can be corrected.
    if (PLECommonTools::
            checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                name, kNameLimit, true, false, std::string(kNameField)))
        return;
    rightButton_->setEnabled(false);
    lessonTextField_->resignFirstResponder();
    const base::Value info =
        base::Value::dictionary({{"practice_title", name}, {"bookId", currentBookId_}});
    // Closing the screen or the caller's callback may drop the last outside owner, so this
    // reference keeps the object alive to the end of the method.
    auto keep = sharedAs<PracticeBookViewController>();
    // The overlay view is chosen before closing starts, and the caller is told after it has
    // started.
    const auto overlay = overlayView();
    if (presentingViewController()) dismissViewControllerAnimated(true);
    if (didFinishCall_) didFinishCall_(info, overlay);
}

std::shared_ptr<ui::View> PracticeBookViewController::overlayView() const {
    // Before system 8 the screen's view could not hold the overlay while it went away.
    if (PLECommonTools::isAfterIOS8() || !lessonTextField_)
        return std::const_pointer_cast<ui::View>(
            const_cast<PracticeBookViewController*>(this)->view());
    return lessonTextField_;
}

void PracticeBookViewController::dismissSelf(bool animated) {
    // Does nothing for a screen that was not presented, so the cancel and back callbacks still run
    // in that case.
    if (presentingViewController()) dismissViewControllerAnimated(animated);
}

void PracticeBookViewController::cancelBtnClicked() {
    auto keep = sharedAs<PracticeBookViewController>();
    if (titleTextView_) titleTextView_->resignFirstResponder();
    // Closes without animation, unlike finishCreate, and before the caller hears of it, so the
    // callback does not find this screen still waiting to be closed.
    dismissSelf(false);
    if (didCancelCall_) didCancelCall_();
}

// The step-two counterpart of cancelBtnClicked: it drops the name field's keyboard and reports
// through the back callback, without handing over any text.
void PracticeBookViewController::backHome() {
    auto keep = sharedAs<PracticeBookViewController>();
    if (lessonTextField_) lessonTextField_->resignFirstResponder();
    dismissSelf(false);
    if (didbackCall_) didbackCall_();
}

void PracticeBookViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Only going away ends the screen's part; something shown over it hands the screen back.
    if (!isBeingDismissed()) return;
    // From here on a keyboard change must not rearrange a screen that is going away, nor may the
    // title box act on it.
    stopObservingKeyboard();
    if (titleTextView_) titleTextView_->setDelegate({});
}

ui::InterfaceOrientationMask PracticeBookViewController::supportedInterfaceOrientations() const {
    // Phones and the student version stay upright; otherwise the screen is landscape, which the
    // fixed 1024 by 768 ring and the tablet step-two frames rely on.
    if (DeviceTools::isPhone() || PLECommonTools::isStudentVersion())
        return ui::OrientationMask::Portrait;
    return ui::OrientationMask::Landscape;
}
