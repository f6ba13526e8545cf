/*
 * Builds a black video page and, on request, swaps it into a script view. The script width is
 * settled first, because the helper made next needs it; the helper's line list then decides the
 * layout, which steers the video's dragging, the script views and the video's final place. The
 * script is built together with the page, and the pair layout and the notes button start
 * transparent, so showDialogue only has to animate alphas and one frame. The notes button also
 * serves as a ruler: both layouts end at its top edge, even when it is hidden.
 */
#include "src/templates/teacher/TeacherVideoDialogueTemplate.h"

#include <algorithm>

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/GestureManager.h"
#include "src/pages/dialogue/DialogueActorInfo.h"
#include "src/pages/dialogue/PLEDialogueHelper.h"
#include "src/pages/dialogue/VideoDialogueCell.h"
#include "src/pages/dialogue/VideoDialogueHelper.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

namespace {
namespace teacher_video_dialogue {

constexpr gfx::Color kButtonTitleColor = gfx::Color::fromRGB255(240, 184, 0);

// T on tablets, P scaled for the phone class.
double scaled(double tablet, double phone) {
    return DeviceTools::scaledValue(tablet, phone);
}

gfx::Size notesButtonOffset() {
    return DeviceTools::isPad() ? gfx::Size{32, 20} : gfx::Size{20, 10};
}

}  // namespace teacher_video_dialogue
}  // namespace

namespace tvd = teacher_video_dialogue;

std::shared_ptr<TeacherVideoDialogueTemplate> TeacherVideoDialogueTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherVideoDialogueTemplate>(frame, record);
}

// The view tree can hold the player as well as this page, so dropping the pointer alone need not
// end playback; stopping here ties it to the page's life.
TeacherVideoDialogueTemplate::~TeacherVideoDialogueTemplate() {
    if (moviePlayer_) moviePlayer_->stop();
}

// On phones the cap and the free room compete. If the video is 267 points wide after scaling, a
// 568-point page leaves 568 - 267 - 20 - 10 = 271, which is used as it is, while a 667-point page
// leaves 370 and is cut to 342. A page too narrow for both gets 0, not a negative width.
double TeacherVideoDialogueTemplate::scriptWidthForPageWidth(double pageWidth) {
    if (DeviceTools::isPad()) return pageWidth - 160;
    // Between the table's left margin (20) and the video moved to the right edge, 10 apart.
    const double room = pageWidth - tvd::scaled(267, 267) - 20 - 10;
    return std::max(0.0, std::min(kPhoneScriptMaxWidth, room));
}

// Must run before createCustomView: the helper and the table both take this width, and it is not
// computed again when the bounds change.
void TeacherVideoDialogueTemplate::initVariables() {
    tableViewWidth_ = scriptWidthForPageWidth(bounds().width());
}

void TeacherVideoDialogueTemplate::createBackground() {
    setBackgroundColor(gfx::Color::black());
}

// The order matters. The helper comes first because the notes button reads its lines and the
// player reads dialogueType_; the notes button comes before the script views because they take its
// top edge as their lower limit.
void TeacherVideoDialogueTemplate::createCustomView() {
    // The base's page-information button is not wanted on this page.
    createDialogueHelper();
    createNotesButton();
    createDialogueButton();
    createMoviePlayerView();
    if (dialogueType_ == kTableLayout) {
        createTableView();
    } else {
        createDialogueContentView();
        createTextViewsForPair();
    }
}

void TeacherVideoDialogueTemplate::createDialogueHelper() {
    videoDialogueHelper_ = VideoDialogueHelper::initWithInfo_scriptMaxWidth(info_, tableViewWidth_);
    videoDialogueHelper_->setDataArray(videoDialogueHelper_->scriptOridataArray());
    // Three lines or more give the table; two, one or none give the pair layout, which with no
    // lines stays an empty area under the video.
    dialogueType_ =
        videoDialogueHelper_->scriptOridataArray().size() > 2 ? kTableLayout : kPairLayout;
}

// Measures the title and adds `inset` on every side, so a 60 by 20 title with inset 10 gives an 80
// by 40 button. The origin stays at zero because the callers place the button afterwards. The
// actions passed in hold the page weakly, since the page owns the button and a strong pointer
// would keep both alive.
std::shared_ptr<ui::Button> TeacherVideoDialogueTemplate::makeButton(const std::string& title,
                                                                     double inset,
                                                                     std::function<void()> action) {
    const gfx::Font font = PLECommonTools::getSanfranciscoLightFontWithSize(tvd::scaled(22, 14));
    const gfx::Size size = gfx::sizeWithFont(title, font);
    return PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
        title, tvd::kButtonTitleColor, font,
        {0, 0, size.width + 2 * inset, size.height + 2 * inset}, ui::ButtonType::Custom,
        [action = std::move(action)](ui::Control&) { action(); });
}

void TeacherVideoDialogueTemplate::createNotesButton() {
    std::weak_ptr<TeacherVideoDialogueTemplate> weak = sharedAs<TeacherVideoDialogueTemplate>();
    notesButton_ = makeButton(kNotesTitle, 10, [weak] {
        if (auto self = weak.lock()) self->showNotes();
    });
    PositionTools::placeView_atTheRightBottomOfTheView_offset(notesButton_, sharedAs<ui::View>(),
                                                              tvd::notesButtonOffset());
    // Alpha and hidden do separate jobs: showDialogue later raises the alpha to 1 without looking
    // at the notes, and the hidden flag keeps the button out of sight when no line has one.
    notesButton_->setAlpha(0);
    notesButton_->setHidden(allNotes().empty());
}

// Shares the bottom-right corner with the notes button; showDialogue fades this one out while the
// other fades in.
void TeacherVideoDialogueTemplate::createDialogueButton() {
    std::weak_ptr<TeacherVideoDialogueTemplate> weak = sharedAs<TeacherVideoDialogueTemplate>();
    dialogButton_ = makeButton(kDialogTitle, tvd::scaled(10, 10), [weak] {
        if (auto self = weak.lock()) self->showDialogue();
    });
    PositionTools::placeView_atTheRightBottomOfTheView_offset(
        dialogButton_, sharedAs<ui::View>(), {tvd::scaled(32, 20), tvd::scaled(36, 10)});
}

void TeacherVideoDialogueTemplate::createMoviePlayerView() {
    moviePlayer_ = MoviePlayerView::createWithFrame_withInfo(
        {0, 0, tvd::scaled(866, 346), tvd::scaled(486, 194)}, info_);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(moviePlayer_, sharedAs<ui::View>(),
                                                            float(tvd::scaled(126, 35)));
    // Beside a long script the teacher may move the video out of the way.
    if (dialogueType_ == kTableLayout) GestureManager::addFreePanGesture(moviePlayer_);
}

void TeacherVideoDialogueTemplate::createTableView() {
    const bool pad = DeviceTools::isPad();
    const double x = pad ? 80 : 20, y = pad ? 96 : 40;
    // The table stops where the notes button begins. With that edge at 700 on a tablet the height
    // is 700 - 96 = 604; on a page too short for the table it becomes 0 instead of negative.
    const double bottom = notesButton_->frame().minY();
    tableView_ = videoDialogueHelper_->createDialogueContentViewWithFrame(
        {x, y, tableViewWidth_, std::max(0.0, bottom - y)});
    addSubview(tableView_);
    tableView_->reloadData();
}

void TeacherVideoDialogueTemplate::createDialogueContentView() {
    const double width = DeviceTools::isPad() ? bounds().width() : tvd::scaled(445, 445);
    // This top edge matches the lower edge of the pair layout's video in videoTargetFrame (90 +
    // 426 = 516 on tablets, 20 + 150 = 170 before scaling on phones). Change both together, or the
    // text slides under the video or drifts away from it.
    const double top = tvd::scaled(516, 170);
    const double bottom = notesButton_->frame().minY();
    contentView_ = ui::ScrollView::make<ui::ScrollView>(
        gfx::Rect{(bounds().width() - width) / 2, top, width, std::max(0.0, bottom - top)});
    // The content starts as large as the visible area, so nothing scrolls until
    // createTextViewsForPair finds a text that reaches further down.
    contentView_->setContentSize(contentView_->bounds().size);
    contentView_->setBackgroundColor(gfx::Color::clear());
    contentView_->setAlpha(0);
    addSubview(contentView_);
}

// Puts the first line at the right and the second at the left below it, each with its avatar on
// the outer side. On tablets the avatar takes the points from 40 to 80 off the edge, and the text
// starts at 80.
void TeacherVideoDialogueTemplate::createTextViewsForPair() {
    const auto& lines = videoDialogueHelper_->scriptOridataArray();
    if (lines.empty() || !contentView_) return;
    const auto area = std::static_pointer_cast<ui::View>(contentView_);
    const bool pad = DeviceTools::isPad();
    // Only ever enlarges the content: with a height of 150, a text ending at 180 makes it 180, and
    // one ending at 120 changes nothing.
    const auto growContent = [this](const std::shared_ptr<ui::TextView>& text) {
        gfx::Size content = contentView_->contentSize();
        if (text->frame().maxY() > content.height) {
            content.height = text->frame().maxY();
            contentView_->setContentSize(content);
        }
    };

    auto first = createTextViewWithInfo(lines[0]);
    first->setTextAlignment(gfx::TextAlignment::Right);
    PositionTools::placeView_atTheRightTopOfTheView_offset(
        first, area, {tvd::scaled(80, 35), tvd::scaled(40, 20)});
    auto firstAvatar = getAvatarViewWithDialogueActorInfo(lines[0]);
    PositionTools::placeView_atTheRightTopOfTheView_offset(
        firstAvatar, area, {tvd::scaled(40, 2), first->frame().minY() + tvd::scaled(5, 5)});
    growContent(first);
    pairTextViews_.push_back(first);
    pairAvatars_.push_back(firstAvatar);
    if (lines.size() < 2) return;

    auto second = createTextViewWithInfo(lines[1]);
    second->setTextAlignment(gfx::TextAlignment::Left);
    // Measured from the first text's fitted lower edge, so a long first line pushes the second one
    // down instead of overlapping it.
    const double y = first->frame().maxY() + (pad ? 34 : tvd::scaled(10, 10));
    PositionTools::placeView_atTheLeftTopOfTheView_offset(second, area, {tvd::scaled(80, 30), y});
    auto secondAvatar = getAvatarViewWithDialogueActorInfo(lines[1]);
    PositionTools::placeView_atTheLeftTopOfTheView_offset(
        secondAvatar, area, {tvd::scaled(40, 2), second->frame().minY() + tvd::scaled(5, 5)});
    growContent(second);
    pairTextViews_.push_back(second);
    pairAvatars_.push_back(secondAvatar);
}

// Returns the text already fitted to its script, because the callers place it by its size and read
// its frame at once. Its own scrolling is off, so the surrounding scroll view does all of it.
std::shared_ptr<ui::TextView> TeacherVideoDialogueTemplate::createTextViewWithInfo(
    const std::shared_ptr<DialogueActorInfo>& line) const {
    auto text = ui::TextView::create({0, 0, tvd::scaled(630, 260), tvd::scaled(40, 20)});
    text->setBackgroundColor(gfx::Color::clear());
    text->setFont(line->font);
    text->setTextColor(line->textColor);
    text->setText(line->script);
    text->setScrollEnabled(false);
    text->setSelectable(false);
    text->setEditable(false);
    PLECommonTools::sizeToFitForTextView_withHeightLimit(text, 0);
    return text;
}

std::shared_ptr<ui::ImageView> TeacherVideoDialogueTemplate::getAvatarViewWithDialogueActorInfo(
    const std::shared_ptr<DialogueActorInfo>& line) const {
    const double size = tvd::scaled(40, 26);
    auto avatar = ui::ImageView::create(gfx::Rect{0, 0, size, size});
    avatar->setImage(VideoDialogueCell::avatarImageNamed(line->avatar));
    // Half the side as radius turns the square into a circle, and the clipping below makes the
    // picture follow it.
    avatar->layerRef().setCornerRadius(size / 2);
    avatar->setClipsToBounds(true);
    return avatar;
}

// In the table layout a 1024-point-wide tablet page puts the video from 1024 - 430 = 594 to 944;
// in the pair layout it is centred from 132 to 892.
gfx::Rect TeacherVideoDialogueTemplate::videoTargetFrame() const {
    const double w = bounds().width();
    const bool pad = DeviceTools::isPad();
    if (dialogueType_ == kTableLayout) {
        if (pad) return {w - 430, 88, 350, 250};
        return {w - tvd::scaled(267, 267), tvd::scaled(20, 20), tvd::scaled(267, 267),
                tvd::scaled(150, 150)};
    }
    if (pad) return {(w - 760) / 2, 90, 760, 426};
    return {(w - 330) / 2, tvd::scaled(20, 20), tvd::scaled(267, 267), tvd::scaled(150, 150)};
}

void TeacherVideoDialogueTemplate::showDialogue() {
    if (!dialogButton_ || dialogueShown_) return;
    // Set before the animation starts, so a second tap during the fade does nothing; the button
    // itself goes only when the fade ends.
    dialogueShown_ = true;
    const gfx::Rect target = videoTargetFrame();
    // The script views were added after the video and would cover it where they meet: on a
    // 1024-point-wide tablet the table spans 80 to 944 and the video ends up at 594 to 944.
    if (moviePlayer_) bringSubviewToFront(moviePlayer_);
    std::weak_ptr<TeacherVideoDialogueTemplate> weak = sharedAs<TeacherVideoDialogueTemplate>();
    ui::View::animate(
        kShowDialogueSeconds,
        [weak, target] {
            auto self = weak.lock();
            if (!self) return;
            if (self->tableView_) self->tableView_->setAlpha(1);
            if (self->contentView_) self->contentView_->setAlpha(1);
            self->notesButton_->setAlpha(1);
            if (self->dialogButton_) self->dialogButton_->setAlpha(0);
            if (self->moviePlayer_) self->moviePlayer_->setFrame(target);
        },
        [weak](bool) {
            // Removing the button here and not at once lets its fade be seen. Clearing the pointer
            // also makes later calls of showDialogue return early.
            auto self = weak.lock();
            if (!self || !self->dialogButton_) return;
            self->dialogButton_->removeFromSuperview();
            self->dialogButton_.reset();
        });
}

// Gives an empty string before the helper exists. Lines without a note leave no blank row: notes
// "a", "" and "c" give "\na\nc".
std::string TeacherVideoDialogueTemplate::allNotes() const {
    std::string notes;
    if (!videoDialogueHelper_) return notes;
    for (const auto& line : videoDialogueHelper_->scriptOridataArray())
        if (!line->notes.empty()) notes += "\n" + line->notes;
    return notes;
}

void TeacherVideoDialogueTemplate::showNotes() {
    const std::string notes = allNotes();
    if (notes.empty()) return;
    // Made on the first tap that has notes to show, then reused for later taps.
    if (!dialogueHelper_) dialogueHelper_ = PLEDialogueHelper::create();
    dialogueHelper_->showNotes_inView(notes, sharedAs<ui::View>());
}

void TeacherVideoDialogueTemplate::stopPlayers() {
    if (moviePlayer_) moviePlayer_->stop();
}

void TeacherVideoDialogueTemplate::pausePlayers() {
    if (moviePlayer_) moviePlayer_->pause();
}
