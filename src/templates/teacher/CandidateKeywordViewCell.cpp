/*
 * Builds a keyword row from a box picture and a word, and turns a tap on either into a state flip
 * and a posted notification. createCanditateItem stores the state and both fonts, then makes the
 * box and after it the label, which takes its left edge, its vertical middle and its free width
 * from the box's frame. The keyword has to be set before that call, since setKeyword leaves an
 * existing label as it is.
 */
#include "src/templates/teacher/CandidateKeywordViewCell.h"

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace candidate_keyword_view_cell {

// Box and word both flip the state on a tap; the recogniser holds the cell weakly.
void addToggleTap(const std::shared_ptr<ui::View>& view,
                  const std::weak_ptr<CandidateKeywordViewCell>& weakCell) {
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakCell](ui::GestureRecognizer&) {
            if (auto cell = weakCell.lock()) cell->notifyToggleSelect();
        }));
}

}  // namespace candidate_keyword_view_cell

void CandidateKeywordViewCell::createCanditateItem(bool ticked) {
    ticked_ = ticked;
    const double size = 36 * DeviceTools::getUIScale();
    selectedFont_ = gfx::Font::fontWithName("HelveticaNeue-Bold", size);
    unselectedFont_ = gfx::Font::fontWithName(PLECommonTools::getHelveticaNeueThinFontName(), size);
    createSelectFlag();
    createKeywordLabel();
}

void CandidateKeywordViewCell::createSelectFlag() {
    // A cell may be built more than once, so the old box goes first; otherwise the two would lie
    // on top of each other.
    if (selectFlagView_) selectFlagView_->removeFromSuperview();
    selectFlagView_ = PLEUICreator::createImageViewFromImagename_use2X(
        ticked_ ? "green-box-check.png" : "gray-box-check.png", true);
    gfx::Rect box = selectFlagView_->frame();
    // Flush left and vertically centred: in a cell 60 high, a box 40 high starts at y = 10.
    box.origin = {0, (bounds().height() - box.height()) / 2};
    selectFlagView_->setFrame(box);
    contentView()->addSubview(selectFlagView_);
    candidate_keyword_view_cell::addToggleTap(selectFlagView_,
                                              sharedAs<CandidateKeywordViewCell>());
}

void CandidateKeywordViewCell::createKeywordLabel() {
    if (keywordLabel_) keywordLabel_->removeFromSuperview();
    const double scale = DeviceTools::getUIScale();
    const gfx::Rect box = selectFlagView_->frame();
    keywordLabel_ = ui::Label::create();
    keywordLabel_->setText(keyword_);
    keywordLabel_->setTextColor(gfx::Color::black());
    keywordLabel_->setFont(ticked_ ? selectedFont_ : unselectedFont_);
    keywordLabel_->setTextAlignment(gfx::TextAlignment::Left);
    // Width left after the box and the gap: at scale 1 a cell 400 wide with a box 40 wide leaves
    // 350.
    const double room = bounds().width() - 10 * scale - box.width();
    const gfx::Size wordSize = gfx::sizeWithFont(keyword_, keywordLabel_->font());
    gfx::Rect frame;
    if (wordSize.width > room) {
        frame.size = {room, bounds().height()};
        keywordLabel_->setAdjustsFontSizeToFitWidth(true);
        keywordLabel_->setMinimumScaleFactor(0.1);
    } else {
        frame.size = wordSize;
    }
    // Centring on the box's middle keeps both frame kinds level with it: a middle of 30 and a
    // frame 44 high give y = 8.
    frame.origin = {box.maxX() + 10 * scale, box.midY() - frame.height() / 2};
    keywordLabel_->setFrame(frame);
    contentView()->addSubview(keywordLabel_);
    candidate_keyword_view_cell::addToggleTap(keywordLabel_, sharedAs<CandidateKeywordViewCell>());
}

void CandidateKeywordViewCell::notifyToggleSelect() {
    // Flipped before posting, so that observers read the new state. The picture and the font stay
    // as they are until createCanditateItem runs again.
    ticked_ = !ticked_;
    base::NotificationCenter::defaultCenter().post(
        notify::kDidSelectCandidateKeyword, base::Value(),
        base::Value::dictionary(
            {{"SelectCandidateKeywordStatus", ticked_},
             {"CandidateKeyword", keywordLabel_ ? keywordLabel_->text() : ""}}));
}
