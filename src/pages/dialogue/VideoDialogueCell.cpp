/*
 * Builds one script row from a DialogueActorInfo: setUp lays out the avatar, text view and
 * translation label by the measures scriptSizes returns for the device and edition. The avatar's
 * size and margin fix an indent, the indent fixes the text width, and the measured text height
 * places the translation. The label starts transparent and is faded in by showNotes or made opaque
 * by the table's owner. VideoDialogueHelper::rowHeightOf computes row heights from the same
 * measures, so layout changes here must be matched there.
 */
#include "VideoDialogueCell.h"

#include <algorithm>

#include "DialogueActor.h"
#include "DialogueActorInfo.h"
#include "PLEDialogueHelper.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace {
namespace video_dialogue_cell {

constexpr gfx::Color kNotesColor = gfx::Color::fromRGB255(128, 128, 128);
// The translation sits this far under the text; its left edge this far in on the left side.
constexpr double kNotesGap = 2;
constexpr double kNotesIndent = 5;

}  // namespace video_dialogue_cell
}  // namespace

// The braces fill ScriptSizes by position, so reordering its fields would silently swap measures.
// Pads return first because they use no side margin in either edition. A 5.5-inch student phone
// gets text size 24 and margin 10, the teacher's 21.3 and 0.
VideoDialogueCell::ScriptSizes VideoDialogueCell::scriptSizes() {
    const bool teacher = !PLECommonTools::isStudentVersion();
    if (DeviceTools::isPad()) return {18, 30, 40, 0, 10, 30};
    const double margin = teacher ? 0 : 10;
    if (DeviceTools::is5p5InchPhone()) return {13, teacher ? 21.3 : 24, 40, margin, 5, 20};
    if (DeviceTools::is4p7InchPhone()) return {11.73, 19.941, 30.498, margin, 5, 17.595};
    return {10, 17, 26, margin, 5, 15};
}

std::shared_ptr<const gfx::Image> VideoDialogueCell::avatarImageNamed(const std::string& avatar) {
    if (auto image = PLEUICreator::cachedImageResourceNamed(avatar)) return image;
    // The name comes from course text: only a plain file name inside "actor/" is looked up.
    const auto subpath = DialogueActor::actorImageSubpath(avatar);
    // A name that is refused as a file name gives no picture, and the caller then shows an empty
    // frame.
    if (!subpath) return nullptr;
    const auto path = PathTools::getUpdatableResourcePathBySubpath(*subpath);
    return path ? gfx::Image::fromFile(*path) : nullptr;
}

std::shared_ptr<VideoDialogueCell> VideoDialogueCell::initWithInfo_showAvatar_viewWidth(
    std::shared_ptr<DialogueActorInfo> info, bool showAvatar, double viewWidth) {
    return make<VideoDialogueCell>(std::move(info), showAvatar, viewWidth);
}

std::shared_ptr<VideoDialogueCell> VideoDialogueCell::initWithInfo_showAvatar(
    std::shared_ptr<DialogueActorInfo> info, bool showAvatar) {
    return initWithInfo_showAvatar_viewWidth(std::move(info), showAvatar,
                                             ui::Screen::mainScreen().bounds().width());
}

// A null info is replaced by a fresh model, so setUp can read info_ without testing it.
VideoDialogueCell::VideoDialogueCell(std::shared_ptr<DialogueActorInfo> info, bool showAvatar,
                                     double viewWidth)
    : ui::TableViewCell(ui::TableViewCellStyle::Default),
      info_(info ? std::move(info) : DialogueActorInfo::create()),
      showAvatar_(showAvatar),
      viewWidth_(viewWidth) {}

VideoDialogueCell::~VideoDialogueCell() = default;

void VideoDialogueCell::setUp() {
    ui::TableViewCell::setUp();
    using namespace video_dialogue_cell;
    const auto sizes = scriptSizes();
    const double w = viewWidth_;
    // Only 1 means right; any other showType falls through to the left layout.
    const bool right = info_->showType == 1;
    double margin = sizes.sideMargin;
    double indent = 0;
    setFrame({0, 0, w, frame().height()});

    if (showAvatar_) {
        const double a = sizes.avatarSize;
        avatarView_ = ui::ImageView::create(gfx::Rect{right ? w - margin - a : margin, 0, a, a});
        avatarView_->setImage(avatarImageNamed(info_->avatar));
        // Half the side length as radius makes the square a circle (40 wide gives 20), and
        // clipping cuts the picture to it.
        avatarView_->layerRef().setCornerRadius(a / 2);
        avatarView_->setClipsToBounds(true);
        contentView()->addSubview(avatarView_);
        // The indent runs from the row's edge past the avatar to the text: on a 5.5-inch student
        // phone 40 + 10 + 5 = 55. It is measured from whichever side the avatar is on.
        indent = a + margin + sizes.avatarGap;
    } else {
        indent = DeviceTools::isPad() ? 40 : 5;
        if (PLECommonTools::isStudentVersion() && DeviceTools::isPhone()) margin = 50;
    }
    // A view narrower than indent and margin gives width 0 instead of a negative one. A 414-wide
    // row with indent 55 and margin 10 leaves 349.
    const double textWidth = std::max(0.0, w - indent - margin);
    const auto alignment = right ? gfx::TextAlignment::Right : gfx::TextAlignment::Left;

    scriptTextView_ = ui::TextView::create(gfx::Rect{0, 0, textWidth, 10});
    scriptTextView_->setBackgroundColor(gfx::Color::clear());
    scriptTextView_->setFont(info_->font);
    scriptTextView_->setText(info_->script);
    scriptTextView_->setTextColor(info_->textColor);
    scriptTextView_->setTextAlignment(alignment);
    scriptTextView_->setScrollEnabled(false);
    scriptTextView_->setEditable(false);
    scriptTextView_->setSelectable(false);
    // rowHeightOf also measures with zero insets; other insets here would make the text outgrow
    // its row.
    scriptTextView_->setTextContainerInset({0, 0, 0, 0});
    // Fitting comes after font, text and insets because they decide the size; the fitted frame is
    // read below to place both views.
    PLECommonTools::sizeToFitForTextView_withHeightLimit(scriptTextView_, 0);

    // The height of 10000 leaves a long translation room to wrap in full, and rowHeightOf measures
    // with the same bound.
    notesLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        info_->translation, {textWidth, 10000}, kNotesColor, info_->notesFont);
    notesLabel_->setBackgroundColor(gfx::Color::clear());
    notesLabel_->setTextAlignment(alignment);
    notesLabel_->setAlpha(0);

    const gfx::Rect text = scriptTextView_->frame();
    const gfx::Rect label = notesLabel_->frame();
    if (right) {
        // Right-side text ends at w - indent: with w 414, indent 55 and text 200 wide, x is 159
        // and the text ends at 359, 5 before the avatar at 364.
        scriptTextView_->setFrame({w - text.width() - indent, 0, text.width(), text.height()});
        notesLabel_->setFrame(
            {w - label.width() - indent, text.height() + kNotesGap, label.width(), label.height()});
    } else {
        scriptTextView_->setFrame({indent, 0, text.width(), text.height()});
        notesLabel_->setFrame(
            {indent + kNotesIndent, text.height() + kNotesGap, label.width(), label.height()});
    }
    contentView()->addSubview(scriptTextView_);
    contentView()->addSubview(notesLabel_);

    // Only learners open a line's note from its mark; the teacher has the notes panel.
    if (PLECommonTools::isStudentVersion() && !info_->notes.empty()) addAnnotations();
}

void VideoDialogueCell::showNotes() {
    // The block holds the label weakly, so a pending animation does not keep it alive, and does
    // nothing if it is already gone.
    std::weak_ptr<ui::Label> label = notesLabel_;
    ui::View::animate(kShowNotesSeconds, [label] {
        if (auto l = label.lock()) l->setAlpha(1);
    });
}

void VideoDialogueCell::addAnnotations() {
    // The helper is created on the first call and kept for later ones. The text view must exist by
    // now, which is why setUp calls this last.
    if (!dialogueHelper_) dialogueHelper_ = PLEDialogueHelper::create();
    dialogueHelper_->addAnnotations_toTextView(info_->notes, scriptTextView_);
}
