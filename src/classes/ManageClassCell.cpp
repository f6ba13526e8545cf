/*
 * Builds the card's views once in setUp and afterwards changes looks by showing, hiding and
 * recolouring those same views. One pair of methods picks what the card stands for, another picks
 * the selected or unselected look; the pairs overlap on the white sheet over the cover, so for a
 * selected class showSelectedStateSubviews has to follow showStudentInfolViews. Title editing
 * starts in editButtonClicked and ends in doneButtonClicked or titleViewResignFirstResponder, with
 * editingTitle_ as the shared state. The buttons get no action here, so whoever draws the card
 * attaches them.
 */
#include "src/classes/ManageClassCell.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/TextViewLayoutManager.h"

namespace {

// The card starts 22 in from the content view's corner on both axes. Views put straight into the
// content view count from that corner: the plus picture at (124, 55) is at (102, 33) in the card.
constexpr double kCardWidth = 256, kCardHeight = 144, kCardInset = 22, kCorner = 12;
constexpr double kStripHeight = 30;
constexpr double kTitleAreaWidth = 250, kTitleAreaHeight = 36, kTitleWidth = 218;
constexpr gfx::Color kEditingTitleColour = gfx::Color::fromRGB255(74, 74, 74);

gfx::Font cardFont(double size) {
    return gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), size);
}

std::shared_ptr<ui::Button> stripButton(const std::string& title) {
    return PLEUICreator::
        createButtonWithTitle_titleColor_font_additionalWidth_additionalHeight_target_action(
            title, gfx::Color::white(), cardFont(13), 10, 6, nullptr);
}

}  // namespace

ManageClassCell::ManageClassCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

ManageClassCell::~ManageClassCell() = default;

void ManageClassCell::setUp() {
    ui::TableViewCell::setUp();
    // The observers hold the card weakly, so a registration does not keep a discarded card alive;
    // a notice that finds it gone does nothing.
    std::weak_ptr<ManageClassCell> weak = sharedAs<ManageClassCell>();
    auto& center = base::NotificationCenter::defaultCenter();
    cannotEditObserver_ = center.addObserver(kCannotEditMessage, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->setCellCannotEdit();
    });
    canEditObserver_ = center.addObserver(kCanEditMessage, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->setCellCanEdit();
    });
    resignObserver_ = center.addObserver(kResignMessage, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->titleViewResignFirstResponder();
    });
    classRemoveSelectedView();
    setBackgroundColor(gfx::Color::clear());

    backView_ = ui::View::create(gfx::Rect{kCardInset, kCardInset, kCardWidth, kCardHeight});
    backView_->setBackgroundColor(gfx::Color::white());
    backView_->layerRef().setCornerRadius(kCorner);
    backView_->layerRef().setBorderColor(gfx::Color::black());
    backView_->layerRef().setBorderWidth(1);
    contentView()->addSubview(backView_);
    classCoverImageView_ = ui::ImageView::create(backView_->bounds());
    classCoverImageView_->layerRef().setCornerRadius(kCorner);
    // Clips two things: the cover to its rounded corners, and the button strip while it rests at y
    // = -30.
    classCoverImageView_->setClipsToBounds(true);
    classCoverImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Image views ignore touches by default, and their subviews with them; without this the
    // strip's two buttons would get no taps.
    classCoverImageView_->setUserInteractionEnabled(true);
    classCoverImageView_->setImage(gfx::Image::imageNamed(kDefaultCover));
    backView_->addSubview(classCoverImageView_);
    pictureShade_ = ui::View::create(backView_->bounds());
    pictureShade_->setBackgroundColor(gfx::Color::fromWhite(0, 0.15));
    pictureShade_->layerRef().setCornerRadius(kCorner);
    pictureShade_->setUserInteractionEnabled(false);
    classCoverImageView_->addSubview(pictureShade_);
    // An opaque sheet over the cover and its dimming: hiding it reveals the cover, showing it
    // makes the card white with the picture left loaded underneath.
    backGroundShadeView_ = ui::View::create(backView_->bounds());
    backGroundShadeView_->setBackgroundColor(gfx::Color::white());
    backGroundShadeView_->layerRef().setCornerRadius(kCorner);
    backGroundShadeView_->setUserInteractionEnabled(false);
    classCoverImageView_->addSubview(backGroundShadeView_);

    // The strip rests above the picture, out of sight (the picture clips it).
    buttonStrip_ = ui::View::create(gfx::Rect{0, -kStripHeight, kCardWidth, kStripHeight});
    buttonStrip_->setBackgroundColor(gfx::Color::fromWhite(0, 0.3));
    // Added last to the picture, so it slides over both sheets.
    classCoverImageView_->addSubview(buttonStrip_);
    deleteButton_ = stripButton("删除班级");
    changeClassCoverImageButton_ = stripButton("更换班级封面");
    buttonStrip_->addSubview(deleteButton_);
    buttonStrip_->addSubview(changeClassCoverImageButton_);
    PositionTools::placeView_atTheLeftTopOfTheView_offset(deleteButton_, buttonStrip_, {5, 4});
    PositionTools::placeView_atTheRightTopOfTheView_offset(changeClassCoverImageButton_,
                                                           buttonStrip_, {5, 4});
    // Shares the bottom right corner with the edit button; the editing methods show one and hide
    // the other.
    doneButton_ = stripButton("完成");
    doneButton_->setHidden(true);
    backView_->addSubview(doneButton_);
    PositionTools::placeView_atTheRightBottomOfTheView_offset(doneButton_, backView_, {5, 3});
    editButton_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        "manage-class-edit-button-unselected.png", "", nullptr, true);
    backView_->addSubview(editButton_);
    PositionTools::placeView_atTheRightBottomOfTheView_offset(editButton_, backView_, {0, 0});

    titleArea_ = ui::View::create(gfx::Rect{0, 0, kTitleAreaWidth, kTitleAreaHeight});
    titleArea_->setBackgroundColor(gfx::Color::clear());
    backView_->addSubview(titleArea_);
    PositionTools::placeView_atTheCenterOfTheView(titleArea_, backView_);
    titleTextView_ = ui::TextView::create(gfx::Rect{0, 0, kTitleWidth, kTitleAreaHeight});
    titleTextView_->setTextColor(gfx::Color::white());
    titleTextView_->setFont(cardFont(22));
    titleTextView_->setTextAlignment(gfx::TextAlignment::Center);
    titleTextView_->setBackgroundColor(gfx::Color::clear());
    titleTextView_->layerRef().setCornerRadius(4);
    titleTextView_->setReturnKeyType(ui::ReturnKeyType::Done);
    titleTextView_->setScrollEnabled(false);
    titleTextView_->setUserInteractionEnabled(false);
    titleArea_->addSubview(titleTextView_);
    // Follows the title's content size, as the text changes.
    textObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::TextViewTextDidChangeNotification,
        [weak](const base::Notification&) {
            // The last argument limits the notice to this card's own text view, so typing in
            // another card does not lay this one out again.
            if (auto self = weak.lock()) self->setTextViewPosition();
        },
        base::Value(std::static_pointer_cast<base::Object>(titleTextView_)));
    studentCountLabel_ = ui::Label::create(gfx::Rect{0, 0, 40, 20});
    studentCountLabel_->setTextColor(gfx::Color::white());
    studentCountLabel_->setFont(cardFont(14));
    studentCountLabel_->setTextAlignment(gfx::TextAlignment::Left);
    // A class of a thousand students or more ("5000人") is wider than the label: the font shrinks
    // to show the whole count rather than cut it.
    studentCountLabel_->setAdjustsFontSizeToFitWidth(true);
    // Down to 7 points at the least, half of 14.
    studentCountLabel_->setMinimumScaleFactor(0.5);
    backView_->addSubview(studentCountLabel_);
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(studentCountLabel_, backView_,
                                                             {10, 6});

    addImageView_ =
        PLEUICreator::createImageViewFromImagename_use2X("manage-class-add-new-black.png", true);
    addImageView_->setFrame(gfx::Rect{gfx::Point{124, 55}, addImageView_->frame().size});
    addImageView_->setHidden(true);
    contentView()->addSubview(addImageView_);
    addLabel_ = ui::Label::create();
    addLabel_->setText("增加班级");
    addLabel_->setTextColor(gfx::Color::black());
    addLabel_->setFont(cardFont(13));
    addLabel_->sizeToFit();
    addLabel_->setHidden(true);
    contentView()->addSubview(addLabel_);
    PositionTools::placeView_belowTheView_span(addLabel_, addImageView_, 12);
    newApplyMark_ =
        PLEUICreator::createImageViewFromImagename_use2X("manage-class-new-apply.png", true);
    newApplyMark_->setFrame(gfx::Rect{gfx::Point{83, 68}, newApplyMark_->frame().size});
    newApplyMark_->setHidden(true);
    contentView()->addSubview(newApplyMark_);
    setTextViewPosition();
}

// Measures the laid-out text and splits the spare height into equal top and bottom insets. Text 26
// high gives height 36 and insets of 5; 44 gives 50 and 3; 60 still gives 50, where the max keeps
// the inset at 0 instead of -5.
void ManageClassCell::setTextViewPosition() {
    const double h = titleTextView_->layoutManager().usedRectForTextContainer().height();
    const double height = h <= kTitleAreaHeight ? kTitleAreaHeight : 50;
    const double inset = std::max(0.0, (height - h) / 2);
    titleTextView_->setFrame(gfx::Rect{0, 0, kTitleWidth, height});
    titleTextView_->setTextContainerInset(gfx::EdgeInsets{inset, 0, inset, 0});
    PositionTools::placeView_atTheCenterOfTheView(titleTextView_, titleArea_);
}

// Also puts back the white sheet, but leaves text colours and border to the selected and
// unselected methods.
void ManageClassCell::showStudentInfolViews() {
    titleTextView_->setHidden(false);
    titleTextView_->setUserInteractionEnabled(false);
    studentCountLabel_->setHidden(false);
    editButton_->setHidden(false);
    doneButton_->setHidden(true);
    backGroundShadeView_->setHidden(false);
    addImageView_->setHidden(true);
    addLabel_->setHidden(true);
    newApplyMark_->setHidden(true);
}

// Leaves the white sheet, the colours and the done button as they are. isAdd wins over hasNew:
// with both true the mark stays hidden.
void ManageClassCell::hideStudentInfolViewsIsAdd_hasNew(bool isAdd, bool hasNew) {
    studentCountLabel_->setHidden(true);
    editButton_->setHidden(true);
    titleTextView_->setHidden(false);
    // Hidden first, then shown by case, since the card may have stood for another kind of row
    // before.
    addImageView_->setHidden(true);
    addLabel_->setHidden(true);
    newApplyMark_->setHidden(true);
    if (isAdd) {
        titleTextView_->setHidden(true);
        addImageView_->setHidden(false);
        addLabel_->setHidden(false);
        classCoverImageView_->setImage(gfx::Image::imageNamed(kDefaultCover));
    } else if (hasNew) {
        newApplyMark_->setHidden(false);
    }
}

// Ends any editing first, because that step recolours the title and brings back the count and edit
// button; the colours below must come after it. If an edit was under way, a row without those two
// has to hide them after this call.
void ManageClassCell::showSelectedStateSubviews() {
    titleViewResignFirstResponder();
    selectedLook_ = true;
    titleTextView_->setTextColor(gfx::Color::white());
    studentCountLabel_->setTextColor(gfx::Color::white());
    backGroundShadeView_->setHidden(true);
    editButton_->setBackgroundImage_forState(
        PLEUICreator::createImage("manage-class-edit-button-selected"), ui::ControlState::Normal);
    backView_->layerRef().setBorderWidth(0);
    addImageView_->setImage(PLEUICreator::createImage("manage-class-add-new-white.png"));
    addLabel_->setTextColor(gfx::Color::white());
}

// The order matters here too: ending an edit paints the title white, which would vanish on the
// white sheet if black were not set afterwards.
void ManageClassCell::showUnSelectedStateSubviews() {
    titleViewResignFirstResponder();
    selectedLook_ = false;
    titleTextView_->setTextColor(gfx::Color::black());
    studentCountLabel_->setTextColor(gfx::Color::black());
    backGroundShadeView_->setHidden(false);
    editButton_->setBackgroundImage_forState(
        PLEUICreator::createImage("manage-class-edit-button-unselected"), ui::ControlState::Normal);
    backView_->layerRef().setBorderWidth(1);
    addImageView_->setImage(PLEUICreator::createImage("manage-class-add-new-black.png"));
    addLabel_->setTextColor(gfx::Color::black());
}

void ManageClassCell::classAddSelectedView() {
    dropPlace_ = true;
    setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    setSelectedBackgroundView(ui::ImageView::create());
}

void ManageClassCell::classRemoveSelectedView() {
    dropPlace_ = false;
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Moves just the y origin, to 0 or -30; asking for the place the strip already has moves nothing.
// The block holds the strip itself, not the card.
void ManageClassCell::slideStrip(bool down) {
    auto strip = buttonStrip_;
    const double y = down ? 0 : -kStripHeight;
    ui::View::animate(kStripSeconds, [strip, y] {
        gfx::Rect frame = strip->frame();
        frame.origin.y = y;
        strip->setFrame(frame);
    });
}

// editingTitle_ is set before focus is asked for, so even if the text view does not get the
// keyboard, titleViewResignFirstResponder still finds an edit to undo.
void ManageClassCell::editButtonClicked() {
    editingTitle_ = true;
    titleTextView_->setUserInteractionEnabled(true);
    titleTextView_->setScrollEnabled(true);
    titleTextView_->becomeFirstResponder();
    titleTextView_->setBackgroundColor(gfx::Color::white());
    titleTextView_->setTextColor(kEditingTitleColour);
    editButton_->setHidden(true);
    studentCountLabel_->setHidden(true);
    doneButton_->setHidden(false);
    slideStrip(true);
}

// Restores the look of a selected class card, white title included; for an unselected card black
// has to be set again afterwards.
void ManageClassCell::showTitleAsShown() {
    titleTextView_->setBackgroundColor(gfx::Color::clear());
    titleTextView_->setTextColor(gfx::Color::white());
    doneButton_->setHidden(true);
    editButton_->setHidden(false);
    studentCountLabel_->setHidden(false);
}

void ManageClassCell::doneButtonClicked() {
    editingTitle_ = false;
    titleTextView_->setUserInteractionEnabled(false);
    titleTextView_->setScrollEnabled(false);
    // The shown look first: giving up the keyboard may redraw the column at once, and the card
    // may then stand for another row, whose look must not be overwritten.
    showTitleAsShown();
    slideStrip(false);
    titleTextView_->resignFirstResponder();
}

void ManageClassCell::titleViewResignFirstResponder() {
    slideStrip(false);
    // A card that is not being edited stops here. Going on would paint an unselected title white
    // and reveal the count and edit button on the add row.
    if (!editingTitle_ && !titleTextView_->isFirstResponder()) return;
    editingTitle_ = false;
    titleTextView_->setUserInteractionEnabled(false);
    titleTextView_->setScrollEnabled(false);
    showTitleAsShown();
    editButton_->setUserInteractionEnabled(true);
    // Last, as in doneButtonClicked.
    titleTextView_->resignFirstResponder();
}

void ManageClassCell::setCellCanEdit() {
    editButton_->setUserInteractionEnabled(true);
}

// Stops taps on the edit button only; an edit already under way keeps its keyboard, strip and done
// button.
void ManageClassCell::setCellCannotEdit() {
    editButton_->setUserInteractionEnabled(false);
}

// A keyboard that goes away by other means ends the edit just as the resign notice does, so the
// card does not stay in its editing look.
void ManageClassCell::handleKeyboardWillHide() {
    titleViewResignFirstResponder();
}
