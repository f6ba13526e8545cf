/*
 * Turns a page record into at most four word cards, lays them out by their number and runs what
 * surrounds them: the title's zoom, the buttons and help pictures of a one-word page, and the
 * hand-over of pictures when the page turns. initVariables has to run first, since it fills the
 * card array and the sizes that createCustomView then places. After that, control comes in through
 * button presses, the cards' callbacks and a double-tap notification. The function button
 * manager's offset is shared state: it is set when the buttons are made, moved while the sentence
 * panel shows and put back afterwards.
 */
#include "src/templates/teacher/CourseContentTemplate.h"
#include "src/storage/TeacherGlobal_Stores.h"

#include <algorithm>

#include "gfx/Font.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/TransitionInfo.h"
#include "src/templates/teacher/WordExplanationView.h"
#include "src/templates/teacher/WordExplanationWithMenuView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// The most cards the layout has places for.
constexpr std::size_t kMaxUnits = 4;
constexpr const char* kImageDoubleTapped = notify::kWordExplanationImageIsDoubleTapped;
constexpr const char* kHelpClickImage = "teacher_help_click_image_show_words";
constexpr const char* kHelpDoubleTap = "teacher_help_double_tap";
constexpr const char* kHelpRotateWords = "teacher_help_rotate_words";
constexpr const char* kHelpCompareWords = "teacher_help_compare_words";

bool isPad() {
    return DeviceTools::isPad();
}

// "T / P": fixed values by idiom.
double byIdiom(double t, double p) {
    return isPad() ? t : p;
}

gfx::Size tpSize(gfx::Size t, gfx::Size p) {
    return {DeviceTools::scaledValue(t.width, p.width),
            DeviceTools::scaledValue(t.height, p.height)};
}

}  // namespace

std::shared_ptr<CourseContentTemplate> CourseContentTemplate::create(const gfx::Rect& frame,
                                                                     const base::Value& record) {
    return ui::View::make<CourseContentTemplate>(frame, record);
}

CourseContentTemplate::~CourseContentTemplate() = default;

// ---- Reading the record ----

bool CourseContentTemplate::isComplex() const {
    return info_.get("complex").boolValue();
}

// Picks the group named by "CompareGroupKey" out of "contrastInfo". Whatever is not a dictionary
// comes back as an empty value, so callers can go on reading keys from the result without testing
// it first.
base::Value CourseContentTemplate::compareGroup() const {
    if (!info_.has("contrastInfo")) return {};
    const base::Value group =
        info_.get("contrastInfo").get(info_.get("CompareGroupKey").stringValue());
    return group.isDictionary() ? group : base::Value();
}

void CourseContentTemplate::initVariables() {
    CourseBaseTemplateView::initVariables();
    if (courseFunctionButtonManager_) {
        courseFunctionButtonManager_->setItemSpan(20);
        // A manager that already has a container keeps it; this page steps in only when there is
        // none.
        if (!courseFunctionButtonManager_->container())
            courseFunctionButtonManager_->setContainer(sharedAs<ui::View>());
    }
    // Starts true so that double taps may move the title; the four-card layout turns it off later.
    needResetTitle_ = true;
    fontAdjustCoff_ = SettingInfoManager::sharedInstance().displayByBigFont() ? 1.8 : 1.0;
    needAnimationImageCount_ = 0;
    imageIdArray_.clear();

    base::Value list;
    // "list" wins over "contrastInfo". The title is taken only from a compare group, so a page
    // with its own "list" shows none.
    if (info_.has("list")) {
        list = info_.get("list");
    } else if (info_.has("contrastInfo")) {
        const base::Value group = compareGroup();
        list = group.get("list");
        if (auto title = group.get("title").asString()) title_ = std::string(*title);
    }
    // Without a list no card is made, and createCustomView then skips its whole card and title
    // section.
    if (!list.isArray()) return;
    wordExplanationInfoList_ = list;

    // Entries that are not dictionaries are not words; they are skipped rather than shown as
    // empty cards. Beyond four only the first four are shown (see the header).
    std::vector<base::Value> entries;
    for (const base::Value& entry : list.items())
        if (entry.isDictionary() && entries.size() < kMaxUnits) entries.push_back(entry);
    // The number is fixed before the first model is built, because each model's picture size, font
    // and text height depend on how many cards share the page. Five dictionaries in the list give
    // 4 here, and so the four-card sizes.
    const int count = static_cast<int>(entries.size());
    for (const base::Value& entry : entries) {
        auto model = getWordExplanationInfo(entry, count);
        if (!model) continue;
        // Cards without a picture stay out of the id list, but a picture used by two cards is
        // listed twice.
        if (!model->imageId.empty()) imageIdArray_.push_back(model->imageId);
        wordExplanationInfoArray_.push_back(model);
        createWordExplanationView(model, count);
    }
    if (count == 1) {
        if (auto single = singleWordView()) {
            std::weak_ptr<CourseContentTemplate> weakSelf = sharedAs<CourseContentTemplate>();
            // The callback is set before the compare button exists; that button is made later, in
            // createCustomView, and showCompareButton copes with its absence. The page is held
            // weakly because it owns the card that keeps the callback.
            single->setDidAlterInfo([weakSelf] {
                if (auto self = weakSelf.lock()) self->showCompareButton();
            });
        }
    }
}

// Copies one record entry into a card model, then sets sizes by the number of cards. Picture and
// sound ids that are missing or null become empty strings, which initVariables relies on when it
// collects the picture ids.
std::shared_ptr<WordExplanationInfo> CourseContentTemplate::getWordExplanationInfo(
    const base::Value& entry, int wordCount) {
    auto model = std::make_shared<WordExplanationInfo>();
    model->setWord(entry.get("word"));
    model->setPhonetic(entry.get("phonetic"));
    model->setExplanation(entry.get("definition"));
    model->setSentence(entry.get("english"));
    model->setSentenceExplanation(entry.get("chinese"));
    model->imageId = entry.get("image").isNilOrNull() ? "" : entry.get("image").stringValue();
    model->soundId =
        entry.get("wordVoice").isNilOrNull() ? "" : entry.get("wordVoice").stringValue();
    model->sentenceSoundId =
        entry.get("sentenceVoice").isNilOrNull() ? "" : entry.get("sentenceVoice").stringValue();
    model->fontName = "ChalkboardSE-Light";
    model->htmlFontColor = "#FFF";
    const double pageHeight = bounds().height();
    model->viewHeight = pageHeight;

    switch (wordCount) {
        case 1:
            model->imageAutoFitType = 1;
            model->imageFixHeight = isPad() ? frame().height() : 2 * frame().height();
            // The big-font factor enlarges the text of a lone card but not of two, three or four
            // cards, whose room is fixed. With big font on, a base of 46 becomes 46 * 1.8 = 82.8
            // before the interface scale is applied.
            model->fontSize = DeviceTools::scaledValue(46, 38) * fontAdjustCoff_;
            model->textHeight = 300;
            model->viewWidth = DeviceTools::getDeviceViewHorizontalWidth();
            model->hasAnimation = false;
            // Extra sentences are passed on only for a one-word page, and only when they form a
            // list.
            if (const base::Value sentences = info_.get("sentences"); sentences.isArray())
                model->sentenceList = sentences;
            break;
        case 2:
            model->imageAutoFitType = 3;
            model->imageAutoFitSize = tpSize({390, 312}, {360, 288});
            model->fontSize = DeviceTools::scaledValue(37.8, 33.6);
            model->imageOffsetY =
                DeviceTools::is3p5InchPhone() ? -130 : DeviceTools::scaledValue(-280, -120);
            model->textHeight = byIdiom(90, 45);
            model->viewWidth = model->imageAutoFitSize.width;
            break;
        case 3:
            model->imageAutoFitType = 4;
            model->imageAutoFitSize = tpSize({262, 262}, {262, 262});
            model->fontSize = DeviceTools::scaledValue(29.4, 29.4);
            model->imageOffsetY = DeviceTools::scaledValue(200, 60);
            model->textHeight = byIdiom(90, 30);
            model->viewWidth = model->imageAutoFitSize.width;
            break;
        case 4:
            model->imageAutoFitType = 4;
            model->imageAutoFitSize = tpSize({336, 224}, {250, 160});
            model->fontSize = DeviceTools::scaledValue(27.3, 20);
            model->textHeight = byIdiom(90, 35);
            model->viewWidth = model->imageAutoFitSize.width;
            model->viewHeight = DeviceTools::scaledValue(340, 120);
            // Kept for setViewPostionForUnits, which needs the picture box height to work out the
            // distance between the two rows.
            autofitSize_ = model->imageAutoFitSize;
            break;
        default:
            model->imageAutoFitType = 0;
            model->fontSize = DeviceTools::scaledValue(46, 38) * fontAdjustCoff_;
            model->textHeight = 300;
            model->viewWidth = 0;
            break;
    }
    const double u = DeviceTools::getUIScale();
    // The width of a lone card comes from the device itself and must not be scaled again; the
    // widths for two or more cards are design sizes and still need the interface scale.
    if (wordCount >= 2) model->viewWidth *= u;
    model->fontSize *= u;
    return model;
}

void CourseContentTemplate::createWordExplanationView(
    const std::shared_ptr<WordExplanationInfo>& info, int unitCount) {
    std::shared_ptr<WordExplanationView> view;
    if (unitCount == 1) {
        // The single card reports back to the page through a weak delegate, so the card does not
        // keep its owner alive.
        std::weak_ptr<SingleWordExplanationViewDelegate> delegate =
            std::static_pointer_cast<SingleWordExplanationViewDelegate>(
                sharedAs<CourseContentTemplate>());
        view = SingleWordExplanationView::create(info, frame(), delegate);
    } else {
        view = WordExplanationWithMenuView::create(info, frame());
    }
    if (!view) return;
    // The index is the array size before the card is added, so it starts at 0 and always matches
    // the card's place in the array, even if an earlier card could not be made.
    view->setIndex(static_cast<int>(wordExplanationViewArray_.size()));
    wordExplanationViewArray_.push_back(view);
}

// Returns null unless the page has exactly one card and it is of the single-word kind, so callers
// need just one test.
std::shared_ptr<SingleWordExplanationView> CourseContentTemplate::singleWordView() const {
    if (wordExplanationViewArray_.size() != 1) return nullptr;
    return std::dynamic_pointer_cast<SingleWordExplanationView>(wordExplanationViewArray_[0]);
}

// ---- Placing ----

void CourseContentTemplate::createCustomView() {
    // The order matters here. Cards are added before the title so that the title lies above them.
    // The title must exist, with its original centre saved, before the cards are placed, because
    // placing hides it for one card and shrinks it for four. The spans must be set before the
    // placing step reads them.
    if (!wordExplanationViewArray_.empty()) {
        for (const auto& card : wordExplanationViewArray_) addSubview(card);
        titleLableMarginX_ = DeviceTools::scaledValue(40, 15.372);
        if (!title_.empty()) {
            titleLabel_ = PLEUICreator::createLabel_color_font(
                "· " + title_, gfx::Color::white(),
                gfx::Font::systemFont(DeviceTools::scaledValue(40, 14.518)));
            const gfx::Rect f = titleLabel_->frame();
            // Half the width is added to the margin so that the left edge, not the centre, sits on
            // the margin, whatever the title's length.
            titleLabel_->setCenter({titleLableMarginX_ + f.width() / 2,
                                    f.height() / 2 + DeviceTools::scaledValue(60, 20)});
            titleLabelOriginalPosition_ = titleLabel_->center();
            addSubview(titleLabel_);
        }
        setUnitViewSpanValue();
        setViewPostionForUnits();
        setWordExplanationViewImageEffect();
        if (wordExplanationViewArray_.size() == 1) {
            createAlterButtonForSingleWordView();
        } else if (courseFunctionButtonManager_) {
            courseFunctionButtonManager_->setOffsetFromRight(
                {20, DeviceTools::scaledValue(20, 10)});
        }
    }
    // The observer is registered even when there are no cards; the handler then finds no match and
    // does nothing.
    std::weak_ptr<CourseContentTemplate> weakSelf = sharedAs<CourseContentTemplate>();
    doubleTapObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        kImageDoubleTapped, [weakSelf](const base::Notification& n) {
            if (auto self = weakSelf.lock()) self->handleImageDoubleTapped(n);
        });
    // A folded single-word page lives inside its word complex: deleting it through the common
    // notification would take the complex's page away with it.
    if (SettingInfoManager::sharedInstance().isFoldCompare() && isComplex())
        removeCommonObserver(notify::kMsgDeletePage);
    CourseBaseTemplateView::createCustomView();
}

void CourseContentTemplate::setUnitViewSpanValue() {
    // Indexed by the number of cards less one: two cards use 82, three use 40 and four use 80.
    spanBetweenUnitsArray_ = {0, 82, 40, 80};
    spanYFromTopEdgeForFourUnits_ = DeviceTools::scaledValue(54, 25);
}

// Puts the cards in place by their number. It reads the cards' own bounds, so it works for cards
// of unequal width, and it needs setUnitViewSpanValue to have run.
void CourseContentTemplate::setViewPostionForUnits() {
    const std::size_t count = wordExplanationViewArray_.size();
    if (count == 0 || count > kMaxUnits) return;
    const double W = bounds().width(), H = bounds().height();
    const double span =
        count - 1 < spanBetweenUnitsArray_.size() ? spanBetweenUnitsArray_[count - 1] : 0;
    // On the iPad the span is used as it stands; elsewhere half of it is scaled. For two cards
    // that is 82 against the scaled value of 41.
    const double g = isPad() ? span : DeviceTools::scaledValue(span / 2);
    spanXBetweenUnits_ = g;
    const auto& cards = wordExplanationViewArray_;
    auto w = [&](std::size_t i) { return cards[i]->bounds().width(); };
    auto h = [&](std::size_t i) { return cards[i]->bounds().height(); };

    switch (count) {
        case 1:
            if (titleLabel_) titleLabel_->setHidden(true);
            cards[0]->setCenter({W / 2, H / 2});
            cards[0]->setLayoutMode(1);
            break;
        case 2:
            // The gap is split evenly about the page's middle. On a page 1024 wide with cards 390
            // wide and a gap of 82, the centres are 276 and 748, so the inner edges lie at 471 and
            // 553.
            cards[0]->setCenter({W / 2 - w(0) / 2 - g / 2, H / 2});
            cards[1]->setCenter({W / 2 + w(1) / 2 + g / 2, H / 2});
            for (std::size_t i = 0; i < 2; ++i) {
                cards[i]->setLayoutMode(2);
                addAuditNumber(cards[i], static_cast<int>(i) + 1);
            }
            break;
        case 3: {
            // The middle card is placed first because the outer two are measured from it. With a
            // width of 1024, cards of 262 and a gap of 40, the centres are 210, 512 and 814.
            cards[1]->setCenter({W / 2, H / 2});
            const double x1 = cards[1]->center().x;
            cards[0]->setCenter({x1 - w(1) / 2 - w(0) / 2 - g, H / 2});
            cards[2]->setCenter({x1 + w(1) / 2 + w(2) / 2 + g, H / 2});
            for (std::size_t i = 0; i < 3; ++i) {
                cards[i]->setLayoutMode(3);
                addAuditNumber(cards[i], static_cast<int>(i) + 1);
            }
            break;
        }
        case 4: {
            // The title stays small for as long as the four cards show: with this flag off,
            // handleImageDoubleTapped returns before it can enlarge or shrink it.
            needResetTitle_ = false;
            makeTitleSmall(byIdiom(0.6, 0.8));
            const double rowStep = DeviceTools::scaledValue(108, -25);
            for (std::size_t i = 0; i < 4; ++i) {
                // Cards fill the rows from left to right: indexes 0 and 1 form the upper row, 2
                // and 3 the lower one.
                const std::size_t row = i / 2, column = i % 2;
                const double dx = w(i) / 2 + g / 2;
                const double x = column == 0 ? W / 2 - dx : W / 2 + dx;
                // The row step is added to the picture box height, not to the card height. A
                // negative step therefore brings the lower row closer than one picture height.
                // Half the card's height turns the top edge into a centre.
                const double y = spanYFromTopEdgeForFourUnits_ +
                                 double(row) * (rowStep + autofitSize_.height) + h(i) / 2;
                cards[i]->setLayoutMode(4);
                cards[i]->setCenter({x, y});
                addAuditNumber(cards[i], static_cast<int>(i) + 1);
            }
            break;
        }
        default:
            break;
    }
    // Done after the switch so that each card remembers its final place and not the one it was
    // created with.
    for (const auto& card : cards) card->setOriginalCenter(card->center());
}

void CourseContentTemplate::setWordExplanationViewImageEffect() {
    for (const auto& card : wordExplanationViewArray_) card->setImageEffect();
}

// Lays a large number over the card's middle in audit mode and does nothing otherwise. The centre
// is worked out from the bounds because the label is a child of the card.
void CourseContentTemplate::addAuditNumber(const std::shared_ptr<WordExplanationView>& card,
                                           int number) {
    if (!card || !TeacherGlobal::sharedInstance().isAuditMode()) return;
    auto label = PLEUICreator::createLabel_color_font(
        std::to_string(number), gfx::Color::fromRGB255(239, 87, 71), gfx::Font::systemFont(120));
    label->setShadowColor(gfx::Color::black());
    label->setShadowOffset({2, 2});
    const gfx::Rect b = card->bounds();
    label->setCenter({b.x() + b.width() / 2, b.y() + b.height() / 2});
    card->addSubview(label);
}

// ---- Title zoom ----

void CourseContentTemplate::handleImageDoubleTapped(const base::Notification& notification) {
    auto card =
        notification.userInfo.get("WordExplanationObjectKey").objectAs<WordExplanationView>();
    if (!card || !needResetTitle_) return;
    // Cards of other pages (the page being turned away, another compare group) post the same
    // notification; only this page's cards move this page's title.
    if (std::find(wordExplanationViewArray_.begin(), wordExplanationViewArray_.end(), card) ==
        wordExplanationViewArray_.end())
        return;
    // The notification does not say which way the zoom went, so the card's own size mode is read:
    // 1 shrinks the title, any other value restores it.
    const bool enlarged = card->sizeMode() == 1;
    ui::View::animate(0.5, [this, enlarged] {
        if (enlarged)
            makeTitleSmall();
        else
            resetTitleLabel();
    });
}

void CourseContentTemplate::makeTitleSmall() {
    makeTitleSmall(byIdiom(0.4, 0.7));
}

// The scale is set before the frame is read, so the centre is worked out from the shrunken size
// and the left edge stays on the margin. A title 200 wide at 0.4 measures 80, which puts its
// centre 40 right of the margin.
void CourseContentTemplate::makeTitleSmall(double scale) {
    if (!titleLabel_) return;
    titleLabel_->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    const gfx::Rect f = titleLabel_->frame();
    titleLabel_->setCenter(
        {titleLableMarginX_ + f.width() / 2, DeviceTools::scaledValue(6, 15) + f.height() / 2});
}

// Undoes makeTitleSmall with the centre saved in createCustomView, so the result does not depend
// on how often the title was shrunk before.
void CourseContentTemplate::resetTitleLabel() {
    if (!titleLabel_) return;
    titleLabel_->setTransform(gfx::AffineTransform::identity());
    titleLabel_->setCenter(titleLabelOriginalPosition_);
}

// ---- One-card buttons and first-time help ----

bool CourseContentTemplate::canShowWordsOnTop() const {
    return SettingInfoManager::sharedInstance().wordDisplayPosition() == 1 &&
           wordExplanationViewArray_.size() == 1;
}

// One dictionary entry without "chinese" is enough to hold the help back. A page without its own
// "list", such as a compare group, passes the test.
bool CourseContentTemplate::canShowRotateWordsHelp() const {
    const base::Value list = info_.get("list");
    if (!list.isArray()) return true;
    for (const base::Value& entry : list.items())
        if (entry.isDictionary() && !entry.has("chinese")) return false;
    return true;
}

void CourseContentTemplate::createAlterButtonForSingleWordView() {
    if (wordExplanationViewArray_.empty()) return;
    const auto& card = wordExplanationViewArray_[0];
    // Without an example sentence neither button is made, and the help pictures below are left out
    // too. The other methods therefore test the buttons for null before using them.
    if (!card->info() || card->info()->sentence().empty()) return;
    auto& manager = courseFunctionButtonManager_;
    if (!manager) return;
    std::weak_ptr<CourseContentTemplate> weakSelf = sharedAs<CourseContentTemplate>();

    auto sentenceButton =
        PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
            "sentenceButton.png", "",
            [weakSelf](ui::Control&) {
                if (auto self = weakSelf.lock()) self->alterWordInfo();
            },
            true);
    alterInfoButton_ = CourseFunctionButton::create(sentenceButton);
    alterInfoButton_->setType(6);
    manager->setPositionType(canShowWordsOnTop() ? 1 : 0);
    manager->setOffsetFromRight({20, DeviceTools::scaledValue(26, 13)});
    manager->addButton(alterInfoButton_);
    // Saved as the resting place of the buttons: didShowSentence moves them away from it and
    // didHideSentence brings them back.
    originalFuctionButtonOffset_ = manager->offsetFromRight();

    if (isComplex()) {
        auto compareButton =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                "comparebutton", "",
                [weakSelf](ui::Control&) {
                    if (auto self = weakSelf.lock()) self->gotoCompareView();
                },
                true);
        gotoCompareButton_ = CourseFunctionButton::create(compareButton);
        gotoCompareButton_->setType(5);
        // Shown only once the sentence has been looked at (showCompareButton).
        gotoCompareButton_->setAlpha(0);
        manager->addButton(gotoCompareButton_);
    }
    // Placed now so that the help picture can point at the sentence button.
    manager->placeButtons();

    const std::int64_t position = SettingInfoManager::sharedInstance().wordDisplayPosition();
    // At most one of the two helps appears on a page. The double-tap help gets its turn on a later
    // page, once the first has been marked as seen.
    if (FirstTimeGuideManager::isFirstTimeByKey(kHelpClickImage)) {
        createClickImageHelpView();
        auto picture =
            PLEUICreator::createImageViewFromImagename_use2X("teacher_help_click_image", true);
        PositionTools::placeView_atTheLeftTopOfTheView_offset(
            picture, clickImageHelpView_,
            isPad() ? gfx::Size(110, 191)
                    : gfx::Size(DeviceTools::scaledValue(110), DeviceTools::scaledValue(191)));
        if (!detailWordsHelpImageView_)
            detailWordsHelpImageView_ = PLEUICreator::createImageViewFromImagename_use2X(
                position == 1 ? "teacher_help_detail_words_up" : "teacher_help_detail_words", true);
        // This needs both the overlay and the sentence button, which is why it comes after the two
        // have been made and the buttons placed.
        setDetailWordsHelpPosition();
        FirstTimeGuideManager::hasEnterd(kHelpClickImage);
    } else if (FirstTimeGuideManager::isFirstTimeByKey(kHelpDoubleTap)) {
        createClickImageHelpView();
        clickImageHelpView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
        auto picture = PLEUICreator::createImageViewFromImagename_use2X(kHelpDoubleTap, true);
        // Off the iPad the picture is cut to three quarters before it is placed, for example from
        // 400 by 200 to 300 by 150, so that the placing works with the final size.
        if (!isPad()) {
            const gfx::Rect f = picture->frame();
            picture->setFrame({f.origin, {f.width() * 0.75, f.height() * 0.75}});
        }
        PositionTools::placeView_atTheRightBottomOfTheView_offset(picture, clickImageHelpView_,
                                                                  {76, 38});
        FirstTimeGuideManager::hasEnterd(kHelpDoubleTap);
    }
}

// Lays a page-sized overlay over everything added so far; the help pictures are placed against it.
// A tap on it clears the helps. If an overlay is already up, it is kept and reused.
void CourseContentTemplate::createClickImageHelpView() {
    if (clickImageHelpView_) return;
    std::weak_ptr<CourseContentTemplate> weakSelf = sharedAs<CourseContentTemplate>();
    clickImageHelpView_ = ui::View::create(frame());
    clickImageHelpView_->setBackgroundColor(gfx::Color::clear());
    clickImageHelpView_->setCenter({bounds().width() / 2, bounds().height() / 2});
    clickImageHelpView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->hideHelpers();
        }));
    addSubview(clickImageHelpView_);
}

void CourseContentTemplate::createcompareImageHelpView() {
    if (compareImageHelpView_) return;
    std::weak_ptr<CourseContentTemplate> weakSelf = sharedAs<CourseContentTemplate>();
    compareImageHelpView_ = ui::View::create(frame());
    compareImageHelpView_->setBackgroundColor(gfx::Color::clear());
    compareImageHelpView_->setCenter({bounds().width() / 2, bounds().height() / 2});
    compareImageHelpView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->hideHelpers();
        }));
    addSubview(compareImageHelpView_);
}

// The pointers are reset as well as the views removed, because the create methods take a set
// pointer to mean that the overlay is still up and would not build a new one.
void CourseContentTemplate::hideHelpers() {
    if (clickImageHelpView_) clickImageHelpView_->removeFromSuperview();
    if (compareImageHelpView_) compareImageHelpView_->removeFromSuperview();
    clickImageHelpView_.reset();
    compareImageHelpView_.reset();
}

// Lines the help picture up with the sentence button. It is called again whenever the additional
// info button comes or goes, and does nothing once the helps have been dismissed.
void CourseContentTemplate::setDetailWordsHelpPosition() {
    if (!detailWordsHelpImageView_ || !clickImageHelpView_ || !alterInfoButton_) return;
    // The button may sit in a container other than this page, so its frame is converted first; the
    // offsets below are measured in the page's coordinates.
    const gfx::Rect B =
        alterInfoButton_->superview()
            ? alterInfoButton_->superview()->convertRect_toView(alterInfoButton_->frame(), this)
            : alterInfoButton_->frame();
    const double W = frame().width(), H = frame().height();
    if (SettingInfoManager::sharedInstance().wordDisplayPosition() != 0) {
        PositionTools::placeView_atTheRightTopOfTheView_offset(
            detailWordsHelpImageView_, clickImageHelpView_,
            {W - B.maxX() - 15, B.maxY() + DeviceTools::scaledValue(5, 3)});
    } else {
        // The offsets count from the right and bottom edges. With a page height of 768 and a
        // button top at 700, the base distance is 68, which brings the picture to the button's
        // upper edge before the small adjustment.
        PositionTools::placeView_atTheRightBottomOfTheView_offset(
            detailWordsHelpImageView_, clickImageHelpView_,
            {W - B.maxX() - 15, (H - B.minY()) + DeviceTools::scaledValue(5, -3)});
    }
}

// ---- The sentence button ----

void CourseContentTemplate::alterWordInfo() {
    if (auto single = singleWordView()) single->alterInfo();

    if (wordExplanationInfoList_.count() > 0) {
        const base::Value entry = wordExplanationInfoList_.at(0);
        const base::Value word = entry.get("word"), english = entry.get("english");
        // The record is skipped only when word and sentence are both empty. If just one is
        // missing, it is saved as an empty string beside the other.
        if (!(PLECommonTools::isEmptyObject(word) && PLECommonTools::isEmptyObject(english))) {
            WordsLearningRecorder::sharedInstance()->saveWordInfo(base::Value::dictionary(
                {{"word", word.isNilOrNull() ? std::string() : word.stringValue()},
                 {"sentence", english.isNilOrNull() ? std::string() : english.stringValue()}}));
        }
    }

    if (FirstTimeGuideManager::isFirstTimeByKey(kHelpRotateWords) && canShowRotateWordsHelp()) {
        const std::int64_t position = SettingInfoManager::sharedInstance().wordDisplayPosition();
        createcompareImageHelpView();
        auto picture = PLEUICreator::createImageViewFromImagename_use2X(
            position == 1 ? "teacher_help_click_words_up" : "teacher_help_click_words", true);
        const gfx::Size offset =
            isPad() ? gfx::Size(438, 135) : gfx::Size(DeviceTools::scaledValue(200), 80);
        if (position != 0)
            PositionTools::placeView_atTheRightTopOfTheView_offset(picture, compareImageHelpView_,
                                                                   offset);
        else
            PositionTools::placeView_atTheRightBottomOfTheView_offset(
                picture, compareImageHelpView_, offset);
        // The picture starts invisible so that the animation has something to fade in from.
        picture->setAlpha(0);
        ui::View::animate(1.0, [picture] { picture->setAlpha(1); });
        FirstTimeGuideManager::hasEnterd(kHelpRotateWords);
    }
}

// ---- The compare button ----

void CourseContentTemplate::showCompareButton() {
    // The alpha doubles as the "already shown" mark. Once it is 1, later changes of the card's
    // side return here, so the pulse and the fold prompt do not repeat.
    if (!gotoCompareButton_ || gotoCompareButton_->alpha() != 0) return;
    gotoCompareButton_->setAlpha(1);
    std::weak_ptr<CourseContentTemplate> weakSelf = sharedAs<CourseContentTemplate>();
    std::weak_ptr<CourseFunctionButton> weakButton = gotoCompareButton_;
    PelinorAnimator::pulse_completion(gotoCompareButton_, [weakSelf, weakButton] {
        if (auto self = weakSelf.lock()) self->promptFoldFunction(weakButton.lock());
    });
}

// Runs after the compare button's pulse has ended. The button arrives through a weak pointer and
// may be gone by then, hence the null test. The prompt needs folding to be on and is shown a
// single time.
void CourseContentTemplate::promptFoldFunction(
    const std::shared_ptr<CourseFunctionButton>& button) {
    if (!button || !SettingInfoManager::sharedInstance().isFoldCompare() ||
        !FirstTimeGuideManager::isFirstTimeByKey(kHelpCompareWords))
        return;
    createcompareImageHelpView();
    const gfx::Rect b = button->superview()
                            ? button->superview()->convertRect_toView(button->frame(), this)
                            : button->frame();
    auto picture = PLEUICreator::createImageViewFromImagename_use2X(kHelpCompareWords, true);
    // The vertical offset starts 65 above the button's top edge, so the picture begins higher than
    // the button it explains.
    PositionTools::placeView_atTheRightTopOfTheView_offset(
        picture, compareImageHelpView_, {frame().width() - b.maxX() - 35, b.minY() - 65});
    FirstTimeGuideManager::hasEnterd(kHelpCompareWords);
}

void CourseContentTemplate::gotoCompareView() {
    base::NotificationCenter::defaultCenter().post(notify::kMsgGotoCompareView);
}

// ---- Buttons follow the sentence panel ----

void CourseContentTemplate::didShowSentence(const gfx::Rect& panelRect) {
    // The distance is measured from the edge the buttons hang on: the panel's lower edge when
    // words are on top, else the space from the panel's top to the page's bottom. With a height of
    // 768 and a panel at y 568, that is 200, plus the scaled margin.
    double y = canShowWordsOnTop() ? panelRect.y() + panelRect.height()
                                   : bounds().height() - panelRect.y();
    y += DeviceTools::scaledValue(20, 10);
    additionalInfoButtonAdjustCoffY_ = y;
    if (!courseFunctionButtonManager_) return;
    courseFunctionButtonManager_->setOffsetFromRight({20, y});
    auto manager = courseFunctionButtonManager_;
    // The offset is stored beforehand, but the buttons move only in placeButtons, so that call has
    // to be inside the animation for the move to be seen.
    ui::View::animate(0.5, [manager] { manager->placeButtons(); });
}

void CourseContentTemplate::didHideSentence() {
    if (!courseFunctionButtonManager_) return;
    auto manager = courseFunctionButtonManager_;
    // Copied along with the manager so that the animation block does not depend on the page.
    const gfx::Size original = originalFuctionButtonOffset_;
    ui::View::animate(0.5, [manager, original] {
        manager->setOffsetFromRight(original);
        manager->placeButtons();
    });
}

void CourseContentTemplate::didAdditionalInfoButtonShowed() {
    // The additional info button affects the row, so the buttons are placed again first; the help
    // picture then follows the sentence button's new position. The reverse order would line it up
    // with the old one.
    if (courseFunctionButtonManager_) courseFunctionButtonManager_->placeButtons();
    setDetailWordsHelpPosition();
}

void CourseContentTemplate::didAdditionalInfoButtonRemoved() {
    if (courseFunctionButtonManager_) courseFunctionButtonManager_->placeButtons();
    setDetailWordsHelpPosition();
}

// ---- Fly-in while the compare container switches groups ----

void CourseContentTemplate::hideWordView(const std::string& imageId) {
    for (const auto& card : wordExplanationViewArray_)
        if (card->info() && card->info()->imageId == imageId) card->setAlpha(0);
}

void CourseContentTemplate::showWordViewAnimation(const std::string& imageId) {
    const double H = bounds().height();
    const bool fourCards = wordExplanationViewArray_.size() == 4;
    for (const auto& card : wordExplanationViewArray_) {
        if (!card->info() || card->info()->imageId != imageId) continue;
        // The landing place is saved before the card is moved off the page; afterwards it could no
        // longer be read from the card.
        const gfx::Point target = card->center();
        const double h = card->bounds().height();
        // With four cards, the upper row comes from above and the lower from below. Otherwise the
        // sides alternate with the counter: 0 comes from below, 1 from above, 2 from below again.
        // The counter runs on across calls until initVariables clears it.
        const bool fromAbove = fourCards ? target.y < H / 2 : needAnimationImageCount_ % 2 == 1;
        // Half the card's height beyond the edge is just enough to hide it: at -h / 2 its lower
        // edge touches the page's top, at H + h / 2 its upper edge touches the bottom.
        card->setCenter({target.x, fromAbove ? -h / 2 : H + h / 2});
        card->setAlpha(1);
        ui::View::animate(0.5, [card, target] { card->setCenter(target); });
        ++needAnimationImageCount_;
    }
}

// ---- Page engine hooks ----

std::optional<std::string> CourseContentTemplate::getPageId() {
    return TeacherGlobal::sharedInstance().getPageId(info_);
}

std::string CourseContentTemplate::getAuditId() {
    // A compare page carries one audit id per group, so the id comes from the chosen group and not
    // from the page record.
    if (info_.has("contrastInfo")) return compareGroup().get("audit").stringValue();
    return CourseBaseTemplateView::getAuditId();
}

bool CourseContentTemplate::hasAdditionalInfo() {
    if (CourseBaseTemplateView::hasAdditionalInfo()) return true;
    return info_.has("contrastInfo") && compareGroup().has("popup");
}

base::Value CourseContentTemplate::getAddionalInfo() {
    // On a compare page the popup belongs to the chosen group; the page's own "popup" is not
    // consulted.
    if (info_.has("contrastInfo")) return compareGroup().get("popup");
    return info_.get("popup");
}

void CourseContentTemplate::countTeachInfo() {
    auto& global = TeacherGlobal::sharedInstance();
    // Nothing is counted when no class is chosen, which -1 stands for, or when the page has no id
    // to count under. A missing category is passed on as an empty string.
    if (global.currentClassId() == -1) return;
    const auto pageId = getPageId();
    if (!pageId || pageId->empty()) return;
    TeacherStorageWrapper::sharedInstance()->countPageLearnedByClass_withCategoryId_pageId(
        global.currentClassId(), global.currentCategoryId().value_or(std::string()), *pageId);
}

void CourseContentTemplate::deletePage() {
    // A folded single-word page is part of its word complex and is not removed on its own.
    if (SettingInfoManager::sharedInstance().isFoldCompare() && isComplex()) return;
    TeacherGlobal_Stores::deletePage(TeacherGlobal::sharedInstance(), getPageId());
    CourseBaseTemplateView::deletePage();
}

// ---- Shared-picture transition ----

std::optional<std::vector<std::string>> CourseContentTemplate::getImageIdArray() {
    // Always holds a value; a page without pictures gives an empty list.
    return imageIdArray_;
}

// Gathers where each requested picture sits on this page. Ids that no card knows are left out of
// the table, so a reader must expect gaps.
std::optional<base::Value> CourseContentTemplate::getTransitionInfo(
    const std::vector<std::string>& imageIds) {
    base::Value table = base::Value::dictionary();
    for (const std::string& imageId : imageIds) {
        for (const auto& card : wordExplanationViewArray_) {
            auto target = card->getTransitionInfo(imageId);
            if (!target) continue;
            const gfx::Point origin = card->frame().origin;
            // The card gives the centre in its own coordinates; adding the card's origin turns it
            // into the page's. A centre of (195, 156) on a card at (100, 50) becomes (295, 206).
            target->targetCenter = {target->targetCenter.x + origin.x,
                                    target->targetCenter.y + origin.y};
            // A later card with the same picture replaces an earlier one.
            table.set(imageId, base::Value(std::static_pointer_cast<base::Object>(target)));
        }
    }
    return table;
}

// Lifts the shared pictures out of their cards and onto the page, at the place and size they
// appeared, so that they can move on their own while the rest of the card disappears.
void CourseContentTemplate::prepareTransition(const base::Value& transitionInfo) {
    for (const std::string& imageId : transitionInfo.keys()) {
        for (const auto& card : wordExplanationViewArray_) {
            auto picture = card->getImageView(imageId);
            if (!picture) continue;
            // The picture keeps its frame values, now read in the page's coordinates, and is then
            // brought to where (and how large) it shows on the card.
            addSubview(picture);
            const double s = card->getTransformScale();
            // A scale of zero would collapse the picture to nothing, so such a value leaves its
            // size and centre untouched.
            if (s > 0) {
                picture->setTransform(picture->transform().scaled(s, s));
                const gfx::Point c = picture->center();
                picture->setCenter({c.x * s, c.y * s});
            }
            const gfx::Point c = picture->center();
            const gfx::Point origin = card->frame().origin;
            // Scaling comes before shifting, since the origin is already in page coordinates. With
            // scale 2, a centre of (100, 80) and a card at (50, 20), the picture goes to (200,
            // 160) and then to (250, 180).
            picture->setCenter({c.x + origin.x, c.y + origin.y});
        }
    }
    // Removed only after the loop, when every wanted picture has been taken out. The cards stay in
    // the array, because transition still calls them.
    for (const auto& card : wordExplanationViewArray_) card->removeFromSuperview();
}

void CourseContentTemplate::transition(const base::Value& transitionInfo) {
    std::vector<std::shared_ptr<ui::View>> buttons;
    // Buttons that were never made are null here and are left out, so the blocks below need no
    // test of their own.
    for (const std::shared_ptr<CourseFunctionButton>& b :
         {alterInfoButton_, additionalInfoButton_, gotoCompareButton_})
        if (b) buttons.push_back(b);
    // The completion is kept by the buttons' own animations: it holds them weakly.
    std::vector<std::weak_ptr<ui::View>> weakButtons(buttons.begin(), buttons.end());
    // The engine calls this inside its own page-turn animation; the buttons keep their own half
    // second instead of taking the turn's duration.
    ui::View::animate(
        0.5, 0, ui::AnimationOption::OverrideInheritedDuration,
        [&buttons] {
            // This block borrows the local list by reference and so has to run before the method
            // returns; the completion may run later and has its own copy.
            for (const auto& b : buttons) b->setAlpha(0);
        },
        [weakButtons](bool) {
            for (const auto& weak : weakButtons)
                if (auto b = weak.lock()) b->removeFromSuperview();
        });
    for (const std::string& imageId : transitionInfo.keys()) {
        auto target = TransitionInfo::from(transitionInfo, imageId);
        if (!target) continue;
        // Each target is offered to every card along with its picture id, since the table does not
        // say which card holds the picture.
        for (const auto& card : wordExplanationViewArray_) card->transition(*target, imageId);
    }
    // Clears the page's own background so that what lies behind it shows through around the moving
    // pictures.
    setBackgroundColor(gfx::Color::clear());
}
