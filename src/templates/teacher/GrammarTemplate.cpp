/*
 * Builds a grammar lesson page: a cover with a centred title, or example cards with an optional
 * title, introduction and explanation popup. A titled page opens with its cards shrunk into the
 * bottom right corner, and the image-tapped notification runs showNormalImages, which brings them
 * all to full size. With an introduction, a button reveals the text through showIntroduction. Both
 * paths end in markPageAnimationOperated; when the page is built again, isAnimationOperated finds
 * that mark and sets durationAdjustCoff_ to 0, so the final state appears without the animated
 * opening.
 */
#include "src/templates/teacher/GrammarTemplate.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "src/Common/state/CoursePageList.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/PopupView.h"
#include "src/templates/teacher/WordExplanationInfo.h"
#include "src/templates/teacher/WordExplanationView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using base::Value;

namespace {

constexpr gfx::Color kCoverInk = gfx::Color::fromRGB255(77, 77, 77);
constexpr gfx::Color kPointTitleOrange = gfx::Color::fromRGB255(253, 154, 0);
constexpr const char* kButtonImage = "sentenceButton.png";

// Strings pass through unchanged and nil or null gives an empty string; any other kind, such as an
// id stored as a number, goes through stringValue.
std::string textOf(const Value& v) {
    if (auto s = v.asString()) return std::string(*s);
    return v.isNilOrNull() ? std::string() : v.stringValue();
}

}  // namespace

std::shared_ptr<GrammarTemplate> GrammarTemplate::create(const gfx::Rect& frame,
                                                         const Value& record,
                                                         std::int32_t pageIndex) {
    return ui::View::make<GrammarTemplate>(frame, record, pageIndex);
}

// Undoes the registration made in createCustomView. The introduction's text view is shared and may
// outlive the page, so it must not keep the page as its delegate.
GrammarTemplate::~GrammarTemplate() {
    base::NotificationCenter::defaultCenter().removeObserver(this,
                                                             notify::kWordExplanationImageIsTapped);
    if (introductionLabel_) introductionLabel_->setDelegate({});
}

void GrammarTemplate::createBackground() {
    TeacherBaseTemplateView::createBackground(
        PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_imageType("testbackground1",
                                                                             "jpg"));
}

// A title adds 80 to the first value; without one the second is used as it stands. For one card,
// 100 + 80 equals the untitled 180, and for two cards 120 + 80 equals 200, so only three cards
// really move: 220 with a title, 200 without.
double GrammarTemplate::getImageOffsetY(double withTitle, double heightWithoutTitle) const {
    return info_.has("title") ? withTitle + 80 : heightWithoutTitle;
}

std::size_t GrammarTemplate::listCount() const {
    return info_.get("list").items().size();
}

// Turns one list entry into the model a card is built from. The texts, ids and general look are
// set first, then wordCount, the number of cards sharing the page, picks the sizes. An entry
// without "word" uses its English sentence as the word, and the word and the sentence share one
// sound.
std::shared_ptr<WordExplanationInfo> GrammarTemplate::getWordExplanationInfo(const Value& entry,
                                                                             int wordCount) {
    auto model = std::make_shared<WordExplanationInfo>();
    model->setWord(entry.has("word") ? entry.get("word") : entry.get("english"));
    model->setSentence(entry.get("english"));
    model->setSentenceExplanation(entry.get("chinese"));
    model->imageId = textOf(entry.get("image"));
    model->sentenceSoundId = textOf(entry.get("voice"));
    model->soundId = model->sentenceSoundId;
    // This size lasts only in the default case below; one to four cards each set their own.
    model->fontSize = 42 * fontAdjustCoff_;
    model->viewHeight = bounds().height();
    model->fontName = PLECommonTools::isAfterIOS9() ? "Helvetica" : "HelveticaNeue-Light";
    model->htmlFontColor = "#ffffff";
    // Cards of a titled page start as thumbnails; setViewDisplayStatus clears the flag once they
    // are shown in full.
    model->isInitAsThumbnail = info_.has("title");
    const bool pad = DeviceTools::isPad();
    switch (wordCount) {
        case 1:
            model->imageAutoFitType = 4;
            model->imageAutoFitSize = pad ? gfx::Size{567, 378}
                                          : gfx::Size{500 * DeviceTools::phoneSizeFactor(),
                                                      300 * DeviceTools::phoneSizeFactor()};
            model->fontSize = DeviceTools::scaledValue(32, 20);
            // Only tablets make room for the title here; the phone offset is the same with or
            // without one.
            model->imageOffsetY =
                pad ? getImageOffsetY(100, 180) : 90 * DeviceTools::phoneSizeFactor();
            break;
        case 2:
            model->imageAutoFitType = 4;
            model->imageAutoFitSize = pad ? gfx::Size{390, 310}
                                          : gfx::Size{360 * DeviceTools::phoneSizeFactor(),
                                                      288 * DeviceTools::phoneSizeFactor()};
            model->fontSize = DeviceTools::scaledValue(36, 20);
            model->imageOffsetY =
                pad ? getImageOffsetY(120, 200) : 100 * DeviceTools::phoneSizeFactor();
            model->viewWidth = DeviceTools::scaledValue(390, 200);
            break;
        case 3:
            model->imageAutoFitType = 4;
            model->imageAutoFitSize = pad ? gfx::Size{262, 262}
                                          : gfx::Size{230 * DeviceTools::phoneSizeFactor(),
                                                      230 * DeviceTools::phoneSizeFactor()};
            model->fontSize = DeviceTools::scaledValue(24, 20);
            model->imageOffsetY =
                pad ? getImageOffsetY(140, 200) : 110 * DeviceTools::phoneSizeFactor();
            model->viewWidth = DeviceTools::scaledValue(262, 150);
            break;
        case 4:
            model->imageAutoFitType = 4;
            model->imageAutoFitSize = pad ? gfx::Size{336, 224}
                                          : gfx::Size{270 * DeviceTools::phoneSizeFactor(),
                                                      200 * DeviceTools::phoneSizeFactor()};
            model->fontSize = DeviceTools::scaledValue(24, 12);
            model->viewWidth = DeviceTools::scaledValue(336, 200);
            // Four cards get a fixed height in place of the page's height set above, along with a
            // fixed text height.
            model->viewHeight = DeviceTools::scaledValue(328, 130);
            model->textHeight = DeviceTools::scaledValue(80, 40);
            model->transitionViewAdjustSpan = 0;
            // This is the page's own field, not the model's, and no other case writes it. On
            // tablets it equals the model's 336 by 224; on phones it is smaller, 240 by 160
            // against 270 by 200 before the factor.
            autofitSize_ = pad ? gfx::Size{336, 224}
                               : gfx::Size{240 * DeviceTools::phoneSizeFactor(),
                                           160 * DeviceTools::phoneSizeFactor()};
            break;
        default:
            model->imageAutoFitType = 0;
            break;
    }
    return model;
}

// Makes a card and stores it without adding it to the page. The explanation shown is the
// sentence's translation from the record.
void GrammarTemplate::createWordExplanationView(const std::shared_ptr<WordExplanationInfo>& info,
                                                int) {
    if (!info) return;
    info->setExplanation(Value(info->sentenceExplanation()));
    auto card = WordExplanationView::create(info, frame());
    // The index is that of the last model in wordExplanationInfoArray_, so the model must be
    // appended before its card is made: the third model gives 2. The cast to int comes before the
    // subtraction so that an empty array gives -1, raised to 0, and not a huge unsigned number.
    card->setIndex(std::max(0, static_cast<int>(wordExplanationInfoArray_.size()) - 1));
    wordExplanationViewArray_.push_back(card);
}

void GrammarTemplate::setUnitViewSpanValue() {
    if (DeviceTools::isPad()) {
        spanBetweenUnitsArray_ = {0, 82, 50, 136};
        spanYFromTopEdgeForFourUnits_ = 100;
    } else {
        spanBetweenUnitsArray_ = {0, 70, 0, 10};
        spanYFromTopEdgeForFourUnits_ = 45;
    }
}

// Without a title the base layout is final, so the image effect and the visible explanation button
// come at once. With a title the cards are parked as thumbnails, and those two steps wait for
// showNormalImages or for createCustomView's hidden button.
void GrammarTemplate::setViewPostionForUnits() {
    if (!info_.has("title")) {
        CourseContentTemplate::setViewPostionForUnits();
        for (const auto& card : wordExplanationViewArray_) card->setImageEffect();
        createAlterButton(true);
        return;
    }
    // The small-picture opening: the cards sit small in a row at the bottom right corner.
    const gfx::Rect page = frame();
    const double n = static_cast<double>(wordExplanationViewArray_.size());
    double i = 0;
    for (const auto& card : wordExplanationViewArray_) {
        // The full-size centre has to be recorded before the card is shrunk and moved.
        card->setOriginalCenter(card->center());
        card->setTransform(transform().scaled(0.2, 0.2));
        // Read after the transform, so width and height are those of the shrunken card.
        const gfx::Size size = card->frame().size;
        const double w = size.width;
        const double h = size.height;
        // Counts from the right edge, so the last card sits in the corner and earlier ones stand
        // to its left. With a page 1024 wide, a factor of 1 and three thumbnails 60 wide, the
        // centres are 794, 874 and 954, which leaves 40 free at the right.
        card->setCenter({page.width() - 40 / DeviceTools::phoneSizeFactor() -
                             (n - 1 - i) * (w + 20 * DeviceTools::phoneSizeFactor()) - w / 2,
                         page.height() - 40 / DeviceTools::phoneSizeFactor() - h / 2});
        card->setLayoutMode(static_cast<int>(n));
        i += 1;
    }
}

void GrammarTemplate::createCustomView() {
    CourseContentTemplate::createCustomView();
    base::NotificationCenter::defaultCenter().addObserver(sharedAs<GrammarTemplate>(),
                                                          notify::kWordExplanationImageIsTapped,
                                                          &GrammarTemplate::handleImageIsTapped);
    // These fields must be set before the subtype branches: createIntroduction reads the font and
    // colour, and isAnimationOperated may lower the duration factor to 0, which a later reset to 1
    // would undo.
    fontName_ = "palatino";
    fontColor_ = gfx::Color::white();
    htmlFontColor_ = "#ffffff";
    durationAdjustCoff_ = 1.0f;
    const std::int64_t subtype = info_.get("subtype").intValue();
    if (subtype == CourseSubtype::GrammarCover) createGrammarCoverTitle();
    if (subtype == CourseSubtype::Grammar) {
        createGrammarTitle();
        // Created transparent; showNormalImages fades it in together with the full-size cards.
        if (info_.has("title")) createAlterButton(false);
        if (info_.has("introduction")) {
            createIntroduction();
        } else {
            // Short lists let the base's title zoom move the grammar title.
            if (grammarTitleLabel_ && listCount() <= 3) titleLabel_ = grammarTitleLabel_;
            // A page already seen goes straight to its final state. This follows the titleLabel_
            // assignment because showNormalImages unhides whatever titleLabel_ points to, and the
            // thumbnail flags are cleared here without waiting for the animation's completion.
            if (isAnimationOperated()) {
                showNormalImages();
                setViewDisplayStatus();
            }
        }
    }
    setDelegate(sharedAs<GrammarTemplate>());
}

// Puts the title's top edge at the margin. The transform is reset first so that the height is the
// unscaled one. On phones a taller title gets a smaller margin: a height of 25 gives 40, a height
// of 50 gives 20 and so a centre at 45. The test for a height of 0 avoids a division by zero.
void GrammarTemplate::resetTitleLabel() {
    if (!grammarTitleLabel_) return;
    grammarTitleLabel_->setTransform(gfx::AffineTransform::identity());
    const double height = grammarTitleLabel_->frame().height();
    const double margin = DeviceTools::isPad() ? 60 : (height > 0 ? 40 * 25 / height : 0);
    grammarTitleLabel_->setCenter({frame().width() / 2, margin + height / 2});
}

void GrammarTemplate::handleImageIsTapped(const base::Notification&) {
    // The notification's content is not read: one tapped image enlarges all the cards.
    showNormalImages();
}

// Animates the cards from thumbnails to their full layout, then finishes the title's font and
// marks the page as seen. With durationAdjustCoff_ at 0 the same steps run with no duration.
void GrammarTemplate::showNormalImages() {
    std::weak_ptr<GrammarTemplate> weakSelf = sharedAs<GrammarTemplate>();
    ui::View::animate(
        0.5 * durationAdjustCoff_,
        [this] {
            for (const auto& card : wordExplanationViewArray_) {
                card->setTransform(gfx::AffineTransform::identity());
                if (auto text = card->transitionTextView()) text->setAlpha(1);
            }
            // The base version is named on purpose: this class's override would shrink the cards
            // of a titled page again.
            CourseContentTemplate::setViewPostionForUnits();
            if (titleLabel_) {
                titleLabel_->setHidden(false);
                titleLabel_->setAlpha(1);
            }
            resetTitleLabel();
            if (alterButton_) alterButton_->setAlpha(1);
            if (imageViewOnAlterButton_) imageViewOnAlterButton_->setAlpha(1);
        },
        [weakSelf](bool) {
            // The completion can run after the page is gone, hence the weak pointer.
            auto self = weakSelf.lock();
            if (!self) return;
            const bool longList = self->listCount() > 3;
            if (auto label = self->grammarTitleLabel_) {
                label->setFont(gfx::Font("Gill Sans", longList ? DeviceTools::scaledValue(20, 12)
                                                               : DeviceTools::scaledValue(40, 24)));
                label->sizeToFit();
                // The new font changes the label's height, so the place computed during the
                // animation no longer fits and is worked out again.
                self->resetTitleLabel();
                // A long list overrides that place with a smaller gap above the title, 20 times
                // the phone factor. For a page without a group key this means exactly four
                // entries, since createGrammarTitle makes no title for more.
                if (longList) {
                    label->setCenter(
                        {self->frame().width() / 2,
                         label->frame().height() / 2 + 20 * DeviceTools::phoneSizeFactor()});
                }
            }
            for (const auto& card : self->wordExplanationViewArray_) card->setImageEffect();
            self->markPageAnimationOperated();
        });
}

// More than a query: when the page is marked as seen it also sets durationAdjustCoff_ to 0, so
// call it before starting the animations that should be skipped. Without a current page list the
// page counts as unseen.
bool GrammarTemplate::isAnimationOperated() {
    const auto list = TeacherGlobal::sharedInstance().currentPageList();
    if (!list || !list->grammarViewStatus(pageIndex_)) return false;
    durationAdjustCoff_ = 0;
    return true;
}

// The mark is kept in the page list under pageIndex_, not in the view, so it is still there when
// the page is built again from that list. Without a list only the thumbnail flags are cleared.
void GrammarTemplate::markPageAnimationOperated() {
    if (const auto list = TeacherGlobal::sharedInstance().currentPageList())
        list->setGrammarViewStatus(pageIndex_);
    setViewDisplayStatus();
}

void GrammarTemplate::setViewDisplayStatus() {
    for (const auto& model : wordExplanationInfoArray_) {
        if (model) model->isInitAsThumbnail = false;
    }
}

// Shows the cover's title in the page's centre, white when the record names a background and dark
// grey when it does not. The white view must go in before the label, which would otherwise be
// covered too.
void GrammarTemplate::createGrammarCoverTitle() {
    gfx::Color color = gfx::Color::white();
    if (!info_.has("background")) {
        // Without its own background the cover is a plain grey title on white: the white view
        // hides everything built before it.
        color = kCoverInk;
        coverWhiteView_ = ui::View::create(frame());
        coverWhiteView_->setBackgroundColor(gfx::Color::white());
        addSubview(coverWhiteView_);
    }
    coverTitleLabel_ = PLEUICreator::createLabel_frame_color_font(
        info_.get("title").stringValue(), {0, 0, bounds().width() - 100, 90}, color,
        gfx::Font::systemFont(DeviceTools::scaledValue(60, 35.868)));
    coverTitleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    PositionTools::placeView_atTheCenterOfTheView(coverTitleLabel_, sharedAs<ui::View>());
}

void GrammarTemplate::createGrammarTitle() {
    if (!info_.has("title")) return;
    // The list of the group shown: the record's entry under "CompareGroupKey", or its own "list".
    const Value groupKey = info_.get("CompareGroupKey");
    const std::string key = groupKey.asString() ? std::string(*groupKey.asString()) : "list";
    const Value entry = info_.get(key);
    // More than four entries leave no grammar title, so grammarTitleLabel_ stays null and its
    // users test for that. An entry that is not an array does not stop the title.
    if (entry.isArray() && entry.count() > 4) return;
    const bool hasIntroduction = info_.has("introduction");
    const gfx::Color color = hasIntroduction ? gfx::Color::white() : kPointTitleOrange;
    const gfx::Font font = hasIntroduction
                               ? gfx::Font("palatino", DeviceTools::scaledValue(81, 30))
                               : gfx::Font("Gill Sans", DeviceTools::scaledValue(72, 30));
    // The large height limit lets a long title wrap freely. It starts in the page's centre and is
    // moved to the top by showNormalImages or showIntroduction.
    grammarTitleLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        info_.get("title").stringValue(), {bounds().width() - 100, 2000}, color, font);
    grammarTitleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    PositionTools::placeView_atTheCenterOfTheView(grammarTitleLabel_, sharedAs<ui::View>());
}

// Without a title the introduction is simply centred and visible. With one it is left-aligned and
// stays transparent until its button is tapped, unless the page was seen before; then it is shown
// at once and no button is made, so infoButton_ stays null.
void GrammarTemplate::createIntroduction() {
    if (!info_.has("introduction")) return;
    introductionLabel_ = PLEZoomableUITextView::create(
        {0, 0, bounds().width() - 160 * DeviceTools::phoneSizeFactor(),
         DeviceTools::scaledValue(500, 210)},
        true);
    introductionLabel_->setFont(gfx::Font(fontName_, DeviceTools::scaledValue(42, 17)));
    introductionLabel_->setTextColor(fontColor_);
    introductionLabel_->setBackgroundColor(gfx::Color::clear());
    introductionLabel_->setText(info_.get("introduction").stringValue());
    introductionLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // As delegate the page refuses editing in textViewShouldBeginEditing, which keeps the text
    // read-only.
    introductionLabel_->setDelegate(sharedAs<GrammarTemplate>());
    PositionTools::placeView_atTheCenterOfTheView(introductionLabel_, sharedAs<ui::View>());
    if (!info_.has("title")) return;

    introductionLabel_->setTextAlignment(gfx::TextAlignment::Left);
    const gfx::Size size = introductionLabel_->frame().size;
    introductionLabel_->setCenter({120 * DeviceTools::phoneSizeFactor() + size.width / 2,
                                   240 * DeviceTools::phoneSizeFactor() + size.height / 2});
    if (isAnimationOperated()) {
        // isAnimationOperated has just set the duration factor to 0, so this runs with no
        // duration, and there is no button to fade out.
        showIntroduction(nullptr);
        return;
    }
    introductionLabel_->setAlpha(0);
    std::weak_ptr<GrammarTemplate> weakSelf = sharedAs<GrammarTemplate>();
    // The page keeps this button through infoButton_, so the action holds the page weakly to avoid
    // a cycle.
    auto button = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        kButtonImage, "",
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->showIntroduction(self->infoButton_);
        },
        true);
    infoButton_ = CourseFunctionButton::create(button);
    infoButton_->setType(6);
    if (courseFunctionButtonManager_) {
        courseFunctionButtonManager_->setOffsetFromRight(
            {20 * DeviceTools::phoneSizeFactor(), DeviceTools::scaledValue(26, 13)});
        courseFunctionButtonManager_->addButton(infoButton_);
    }
    // The button must end up directly on this page, whether or not a manager handled it, because
    // the centres computed below are in the page's coordinates.
    if (infoButton_->superview().get() != this) addSubview(infoButton_);
    infoButton_->setCenter(additionalInfoButton_ ? introductionButtonCenterBesideInfoButton()
                                                 : introductionButtonCornerCenter());
}

// Works in two steps: the title moves up and the button fades out, then the text slides under the
// title and fades in. The second step starts in the first one's completion because it measures
// from the title's final place.
void GrammarTemplate::showIntroduction(const std::shared_ptr<ui::View>& sender) {
    std::weak_ptr<GrammarTemplate> weakSelf = sharedAs<GrammarTemplate>();
    const double coff = durationAdjustCoff_;
    ui::View::animate(
        0.3 * coff,
        [this, sender] {
            if (grammarTitleLabel_) {
                // Adding half the height puts the title's top edge at 60 on tablets and 30 on
                // phones, whatever its height.
                grammarTitleLabel_->setCenter(
                    {frame().width() / 2,
                     grammarTitleLabel_->frame().height() / 2 + DeviceTools::scaledValue(60, 30)});
            }
            if (sender) sender->setAlpha(0);
        },
        [weakSelf, coff](bool) {
            auto self = weakSelf.lock();
            if (!self || !self->introductionLabel_) return;
            auto intro = self->introductionLabel_;
            auto title = self->grammarTitleLabel_;
            ui::View::animate(0.2 * coff, [intro, title] {
                const double w = intro->frame().width();
                // With no title label, as for a list of more than four entries, the text keeps its
                // own height on the page.
                const double y =
                    title ? PLECommonTools::getCenterYOfView_refUpperView_span(
                                intro, title, static_cast<float>(DeviceTools::scaledValue(40, 10)))
                          : intro->center().y;
                intro->setCenter({DeviceTools::scaledValue(100, 80) + w / 2, y});
                intro->setAlpha(1);
            });
            // Called as soon as the second animation has been started, not when it ends.
            self->markPageAnimationOperated();
        });
}

void GrammarTemplate::createAlterButton(bool visible) {
    if (!info_.has("explanation")) return;
    // On phones the button stands 20 (× k) in from the bottom-right corner. The base moves the
    // button inwards by the offset it is given, so the inward distance is passed as positive:
    // a negative one put the small phone button more than half off the page.
    const gfx::Point offset =
        DeviceTools::isPad()
            ? gfx::Point{0, 0}
            : gfx::Point{20 * DeviceTools::phoneSizeFactor(), 20 * DeviceTools::phoneSizeFactor()};
    TeacherBaseTemplateView::createAlterButton(kButtonImage, offset);
    // A hidden button is made transparent rather than left out, so showNormalImages only has to
    // raise the alpha.
    const double alpha = visible ? 1 : 0;
    if (alterButton_) alterButton_->setAlpha(alpha);
    if (imageViewOnAlterButton_) imageViewOnAlterButton_->setAlpha(alpha);
}

void GrammarTemplate::alter() {
    if (!info_.has("explanation")) return;
    // The popup takes an array, so the single explanation is wrapped in one.
    auto popup = PopupView::create(Value::array({info_.get("explanation")}), frame(),
                                   sharedAs<GrammarTemplate>());
    addSubview(popup);
}

// Leaves 20 times the phone factor between the button and the right and bottom edges. A 60 by 60
// button on a 1024 by 768 page with a factor of 1 is centred at (974, 718). infoButton_ must
// exist, which the callers ensure.
gfx::Point GrammarTemplate::introductionButtonCornerCenter() const {
    const gfx::Size size = infoButton_->frame().size;
    const gfx::Rect page = frame();
    return {page.width() - size.width / 2 - 20 * DeviceTools::phoneSizeFactor(),
            page.height() - size.height / 2 - 20 * DeviceTools::phoneSizeFactor()};
}

// Stands left of the additional info button at the same height, with a gap of 20 times the phone
// factor. With that button's left edge at 900, a width of 60 and a factor of 1, the centre's x is
// 850. Both buttons must exist.
gfx::Point GrammarTemplate::introductionButtonCenterBesideInfoButton() const {
    const gfx::Size size = infoButton_->frame().size;
    const gfx::Rect info = additionalInfoButton_->frame();
    return {info.x() - 20 * DeviceTools::phoneSizeFactor() - size.width / 2,
            additionalInfoButton_->center().y};
}

// Moves the introduction button aside for the additional info button. Pages without an
// introduction button, including those seen before, have nothing to move.
void GrammarTemplate::didAdditionalInfoButtonShowed() {
    if (!infoButton_) return;
    auto button = infoButton_;
    const gfx::Point target = additionalInfoButton_ ? introductionButtonCenterBesideInfoButton()
                                                    : introductionButtonCornerCenter();
    ui::View::animate(0.2, [button, target] { button->setCenter(target); });
}

// Sends the button back to the corner without testing additionalInfoButton_, so the result does
// not depend on whether that field has been cleared yet.
void GrammarTemplate::didAdditionalInfoButtonRemoved() {
    if (!infoButton_) return;
    auto button = infoButton_;
    const gfx::Point target = introductionButtonCornerCenter();
    ui::View::animate(0.2, [button, target] { button->setCenter(target); });
}

bool GrammarTemplate::textViewShouldBeginEditing(ui::TextView&) {
    return false;
}
