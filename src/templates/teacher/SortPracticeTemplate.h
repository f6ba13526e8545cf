#pragma once
// SortPracticeTemplate: the "put in order" exercise page. The sentences of a text stand in random
// order in a column on the right; the teacher drags them, as the class says, into the column of
// empty slots on the left. An optional fixed first sentence already stands, undraggable, in the
// top slot. Once every slot holds a sentence the confirm button shows; it judges the whole order
// at once with the right or wrong sound and a happy or sad face, which goes at the next drag.
//
// The page may carry a listening sound (a strip at the top that starts at once), a question and a
// directive above the slots. It uses the exercise base only for its text defaults; the page
// judges by itself and has no page-information button.

#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/DragableItemDelegate.h"
#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class DragableItem;
class DragableItemHolder;
class PelinorAudioPlayer;

class SortPracticeTemplate : public TeacherTestBaseTemplateView, public DragableItemDelegate {
  public:
    // A box on a tablet; a phone's boxes are as much smaller as its page.
    static constexpr double kItemWidth = 450;
    static constexpr double kItemHeight = 60;
    static constexpr double kRowPitch = 80;

    static std::shared_ptr<SortPracticeTemplate> create(const gfx::Rect& frame,
                                                        const base::Value& record);
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    std::string className() const override { return "SortPracticeTemplate"; }

    // Judges the order: right when every slot holds its own sentence.
    void confirm();
    // Shows the confirm button when every slot holds an item, else hides it.
    void checkShowConfirmButton();

    // DragableItemDelegate: while an item moves the face goes and every slot looks at the item;
    // when it is let go, the slots from the top are asked to take it.
    void didDragableItemDragging(DragableItem& item) override;
    void didDragableItemDragged(DragableItem& item) override;

    // The slots from top to bottom (the fixed one first when there is one).
    const std::vector<std::shared_ptr<DragableItemHolder>>& targetHolderArray() const {
        return targetHolderArray_;
    }
    // The sentences in the order the right-hand column shows them.
    const std::vector<std::string>& itemInfoArray() const { return itemInfoArray_; }
    // The draggable items, in the order of itemInfoArray.
    const std::vector<std::shared_ptr<DragableItem>>& items() const { return items_; }
    const std::shared_ptr<DragableItem>& fixedItem() const { return fixedItem_; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<ui::ImageView>& avatar() const { return avatar_; }
    const std::shared_ptr<PelinorAudioPlayer>& playerView() const { return playerView_; }
    const std::shared_ptr<ui::Label>& questionLabel() const { return questionLabel_; }
    const std::shared_ptr<ui::Label>& directiveLabel() const { return directiveLabel_; }

  protected:
    // Replaces the base's step: no page-information button on this page.
    void createCustomView() override;

  private:
    std::shared_ptr<ui::Label> addTextRow(const std::string& key);
    std::shared_ptr<DragableItemHolder> addHolder(const std::string& identity, gfx::Point centre);
    std::shared_ptr<DragableItem> makeItem(const std::string& sentence) const;
    void removeAvatar();

    std::vector<std::shared_ptr<DragableItemHolder>> targetHolderArray_;
    std::vector<std::string> itemInfoArray_;
    std::vector<std::shared_ptr<DragableItem>> items_;
    std::shared_ptr<DragableItem> fixedItem_;
    std::shared_ptr<ui::Button> confirmButton_;
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<PelinorAudioPlayer> playerView_;
    std::shared_ptr<ui::Label> questionLabel_;
    std::shared_ptr<ui::Label> directiveLabel_;
    double offset_ = 0;
    double span_ = 50;
    // The device's share of the tablet's sizes (1 on a tablet) and the size of a box.
    double scale_ = 1;
    gfx::Size itemSize_{kItemWidth, kItemHeight};
};
