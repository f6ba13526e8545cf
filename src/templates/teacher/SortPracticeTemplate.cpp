/*
 * Lays out a sentence-ordering exercise: slots on the left in the record's order, the same
 * sentences as shuffled, movable boxes on the right. createCustomView works down the page with
 * offset_ as the running top edge, so player, texts, fixed sentence and rows must be laid in that
 * order. Drags come back through the item delegate methods, which pass the box on to the holders,
 * and the confirm button shows once they are all filled. confirm then judges the holders and puts
 * up a face, which the next drag removes.
 */
#include "src/templates/teacher/SortPracticeTemplate.h"

#include <algorithm>

#include "base/Random.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/templates/teacher/DragableItem.h"
#include "src/templates/teacher/DragableItemHolder.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kAvatarSize = 160;

}  // namespace

std::shared_ptr<SortPracticeTemplate> SortPracticeTemplate::create(const gfx::Rect& frame,
                                                                   const base::Value& record) {
    return ui::View::make<SortPracticeTemplate>(frame, record);
}

void SortPracticeTemplate::createCustomView() {
    const double width = bounds().width();
    const double height = bounds().height();
    // The sizes are the tablet's; a phone shows the same page smaller.
    scale_ = DeviceTools::scaledValue(1.0);
    const double k = scale_;
    offset_ = 20 * k;
    span_ = 50 * k;

    if (info_.has("audio"))
        playerView_ = PelinorAudioPlayer::createWithFrame_audioInfo_audioKey(
            gfx::Rect(0, 0, 600 * k, 40 * k), info_, "audio");
    // The player itself is tested, not the key, so a record whose player could not be made also
    // gets the plain top margin.
    if (playerView_) {
        gfx::Rect f = playerView_->frame();
        f.origin = {span_, offset_};
        playerView_->setFrame(f);
        addSubview(playerView_);
        playerView_->play();
        offset_ = f.maxY() + 20 * k;
    } else {
        offset_ = 60 * k;
    }

    questionLabel_ = addTextRow("question");
    directiveLabel_ = addTextRow("directive");

    // Only text entries are sentences; anything else in the list is left out.
    std::vector<std::string> sentences;
    const base::Value list = info_.get("sentences");
    for (const base::Value& entry : list.items())
        if (auto text = entry.asString()) sentences.emplace_back(*text);
    const auto fixed = info_.get("fixedSentence").asString();

    // The rows stand on the page: when the texts above leave too little room (a long question on
    // a phone), the rows close up and the boxes grow thinner, so the last one still ends above
    // the page's bottom.
    itemSize_ = {kItemWidth * k, kItemHeight * k};
    double pitch = kRowPitch * k;
    const double fixedPitch = itemSize_.height + 20 * k;
    const std::size_t rows = sentences.size();
    // The last row counts only its height, not a full pitch. With a pitch of 80, a height of 60,
    // five rows and a fixed sentence, needed is 80 + 80 * 4 + 60 = 460. A room of 345 gives a
    // factor of 0.75, so the pitch becomes 60 and the height 45.
    const double needed =
        (fixed ? fixedPitch : 0) + (rows ? pitch * double(rows - 1) + itemSize_.height : 0);
    const double room = height - 10 * k - offset_;
    if (needed > room && needed > 0) {
        // The lower limit keeps pitch and height positive even when the texts leave no room at
        // all.
        const double f = std::max(0.3, room / needed);
        pitch *= f;
        itemSize_.height *= f;
    }

    if (fixed) {
        const std::string sentence(*fixed);
        // This holder joins targetHolderArray_ like the others, so it counts when the page checks
        // for full and matching slots. It is filled at once with a box that cannot be moved.
        auto holder =
            addHolder(sentence, {span_ + itemSize_.width / 2, offset_ + itemSize_.height / 2});
        offset_ = holder->frame().maxY() + (pitch - itemSize_.height);
        fixedItem_ = makeItem(sentence);
        fixedItem_->setMovable(false);
        fixedItem_->setCenter(holder->getTargetPosition());
        addSubview(fixedItem_);
        holder->capture_animated(fixedItem_, false);
    }

    std::vector<double> rowCentres;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const double y = offset_ + pitch * static_cast<double>(i) + itemSize_.height / 2;
        addHolder(sentences[i], {span_ + itemSize_.width / 2, y});
        rowCentres.push_back(y);
    }

    // Only the copy is shuffled: the holders already carry the sentences in the record's order,
    // which is the answer. Box i stands level with slot i, whatever sentence it got.
    itemInfoArray_ = sentences;
    base::Random::shared().shuffle(itemInfoArray_);
    // The page owns the boxes, so they point back to it weakly; otherwise neither would be freed.
    std::weak_ptr<DragableItemDelegate> delegate = sharedAs<SortPracticeTemplate>();
    for (std::size_t i = 0; i < itemInfoArray_.size(); ++i) {
        auto item = makeItem(itemInfoArray_[i]);
        item->setDelegate(delegate);
        item->setCenter({width - span_ - itemSize_.width / 2, rowCentres[i]});
        addSubview(item);
        items_.push_back(item);
    }

    std::weak_ptr<SortPracticeTemplate> weak = sharedAs<SortPracticeTemplate>();
    confirmButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            "确认", gfx::Color::white(), gfx::Font::systemFont(30 * k), {0, 0, 80 * k, 60 * k},
            ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->confirm();
            });
    confirmButton_->setCenter({width - 80 * k, height - 70 * k});
    // Only a finished drag can show the button, so a record without sentences, having nothing to
    // drag, leaves it hidden.
    confirmButton_->setHidden(true);
    addSubview(confirmButton_);
}

std::shared_ptr<DragableItem> SortPracticeTemplate::makeItem(const std::string& sentence) const {
    auto item = DragableItem::create({0, 0, itemSize_.width, itemSize_.height});
    item->setIdentity(sentence);
    // Two lines of a sentence still fit a phone's thinner box.
    if (scale_ < 1) item->setFont(gfx::Font::systemFont(std::max(11.0, 18 * scale_)));
    return item;
}

std::shared_ptr<ui::Label> SortPracticeTemplate::addTextRow(const std::string& key) {
    // A missing text still takes its gap: the slots below stand on the offset.
    const std::string text = info_.get(key).stringValue();
    auto label = PLEUICreator::createLabel_constrainedSize_color_font(
        text, {bounds().width() - 2 * span_, 1000}, fontColor_,
        gfx::Font::systemFont(fontSize_ * scale_));
    label->setTextAlignment(gfx::TextAlignment::Left);
    gfx::Rect f = label->frame();
    f.origin = {span_, offset_};
    if (text.empty()) f.size = {0, 0};
    label->setFrame(f);
    addSubview(label);
    offset_ = f.maxY() + 20 * scale_;
    return label;
}

std::shared_ptr<DragableItemHolder> SortPracticeTemplate::addHolder(const std::string& identity,
                                                                    gfx::Point centre) {
    auto holder = DragableItemHolder::create({0, 0, itemSize_.width, itemSize_.height});
    holder->setIdentity(identity);
    holder->setCenter(centre);
    addSubview(holder);
    targetHolderArray_.push_back(holder);
    return holder;
}

void SortPracticeTemplate::didDragableItemDragging(DragableItem& item) {
    // A face shown for the earlier order no longer fits once a box moves.
    removeAvatar();
    const auto shared = item.sharedAs<DragableItem>();
    for (const auto& holder : targetHolderArray_) {
        holder->setTargetItem(shared);
        holder->checkCanCapture();
    }
}

void SortPracticeTemplate::didDragableItemDragged(DragableItem& item) {
    const auto shared = item.sharedAs<DragableItem>();
    // Every holder is offered the box, not just the nearest, and the button is checked after all
    // of them have answered.
    for (const auto& holder : targetHolderArray_) holder->capture_animated(shared, true);
    checkShowConfirmButton();
}

void SortPracticeTemplate::checkShowConfirmButton() {
    // Run after each drop, this also hides the button again when a holder has lost its box.
    const bool full = std::all_of(targetHolderArray_.begin(), targetHolderArray_.end(),
                                  [](const auto& holder) { return holder->occupiedItem(); });
    if (confirmButton_) confirmButton_->setHidden(!full);
}

void SortPracticeTemplate::confirm() {
    // One holder with the wrong box makes the whole answer wrong.
    const bool right = std::all_of(targetHolderArray_.begin(), targetHolderArray_.end(),
                                   [](const auto& holder) { return holder->matched(); });
    // The old face goes first, or repeated taps would stack faces.
    removeAvatar();
    const double size = kAvatarSize * scale_;
    avatar_ = showJudgementFace(
        right, {bounds().width() - size - 80 * scale_, bounds().height() - size - 80 * scale_},
        size);
}

void SortPracticeTemplate::removeAvatar() {
    // Does nothing when no face is up, so callers need not check. The pointer is cleared so that
    // the next call does not remove the same face twice.
    if (!avatar_) return;
    avatar_->removeFromSuperview();
    avatar_.reset();
}
