/*
 * Builds a hidden drop-down panel that offers the study modes other than the current one. The
 * factory fixes the row height, fills the row data and creates the views, in that order, because
 * the panel and table sizes are computed from the two former. Opening and closing animate the
 * panel's height while a flag tells a finishing close whether the list was opened again meanwhile.
 * Choosing a row makes it the new current mode, rebuilds the rows, reports the choice and then
 * closes.
 */
#include "src/pages/StudyModeSelectView.h"

#include "gfx/Color.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Two rows on a tablet give a panel of 2 * 51 + 5 = 107 points; a device that matches none of the
// checks gets 40 per row.
double rowHeightForDevice() {
    if (DeviceTools::isPad()) return 51;
    if (DeviceTools::is5p5InchPhone()) return 50;
    if (DeviceTools::is4p7InchPhone()) return 46.92;
    return 40;
}

double rowFontSize() {
    if (DeviceTools::isPad()) return 20;
    if (DeviceTools::is5p5InchPhone()) return 16;
    if (DeviceTools::is4p7InchPhone()) return 17.6;
    return 15;
}

// The panel's top lies this far above the view's, hiding its rounded upper corners.
constexpr double kPanelLift = 5;

}  // namespace

std::shared_ptr<StudyModeSelectView> StudyModeSelectView::initWithFrame(const gfx::Rect& frame) {
    auto view = initWithFrame_defaultMode(frame, kReadAloudMode);
    return view;
}

std::shared_ptr<StudyModeSelectView> StudyModeSelectView::initWithFrame_defaultMode(
    const gfx::Rect& frame, const std::string& defaultMode) {
    auto view = ui::View::make<StudyModeSelectView>(frame);
    view->rowHeight_ = rowHeightForDevice();
    view->initModesArrayWithDefaultMode(defaultMode);
    view->createSubViews();
    view->setHidden(true);
    return view;
}

// Keeps the order of modesName_ and leaves out the entry equal to the given mode. A name that
// matches none of them leaves the full list of three rows.
void StudyModeSelectView::initModesArrayWithDefaultMode(const std::string& mode) {
    modesArray_.clear();
    for (const auto& name : modesName_) {
        if (name != mode) modesArray_.push_back({name});
    }
}

double StudyModeSelectView::panelHeight() const {
    return rowHeight_ * static_cast<double>(modesArray_.size()) + kPanelLift;
}

void StudyModeSelectView::createSubViews() {
    setBackgroundColor(gfx::Color::black().withAlpha(0.1));
    const double width = DeviceTools::isPad() ? 256 : 160;
    selectBackView_ =
        ui::View::create({(bounds().width() - width) / 2, -kPanelLift, width, panelHeight()});
    selectBackView_->setBackgroundColor(gfx::Color::clear());
    selectBackView_->layer()->setCornerRadius(5);
    // Clipping is what makes the height animation reveal and hide the rows: the table lies inside
    // the panel, and whatever falls below the panel's current height is not drawn.
    selectBackView_->setClipsToBounds(true);
    addSubview(selectBackView_);
    tableView_ = ui::View::create(
        {0, kPanelLift, width, rowHeight_ * static_cast<double>(modesArray_.size())});
    tableView_->setBackgroundColor(gfx::Color::white().withAlpha(0.95));
    selectBackView_->addSubview(tableView_);
    reloadRows();

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget_action(sharedAs<StudyModeSelectView>(), &StudyModeSelectView::handleTapped);
    tap->setDelegate(sharedAs<StudyModeSelectView>());
    addGestureRecognizer(tap);
}

void StudyModeSelectView::reloadRows() {
    for (auto& row : rows_) row->removeFromSuperview();
    rows_.clear();
    const double width = tableView_->bounds().width();
    std::weak_ptr<StudyModeSelectView> weak = sharedAs<StudyModeSelectView>();
    for (std::size_t i = 0; i < modesArray_.size(); ++i) {
        auto row = ui::Button::create({0, rowHeight_ * static_cast<double>(i), width, rowHeight_});
        row->setBackgroundColor(gfx::Color::clear());
        row->setTitle_forState(modesArray_[i].modeName, ui::ControlState::Normal);
        row->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        row->titleLabel()->setFont(PLECommonTools::pingFangLightFont(rowFontSize()));
        // The action captures the row's index, which stays valid because the buttons are rebuilt
        // whenever modesArray_ changes. The view is held weakly, since it owns the buttons that
        // own these actions.
        row->addAction(
            [weak, i](ui::Control&) {
                if (auto self = weak.lock()) self->selectRow(i);
            },
            ui::ControlEvent::TouchUpInside);
        tableView_->addSubview(row);
        rows_.push_back(row);
        // A separator under every row but the last, without inset.
        if (i + 1 < modesArray_.size()) {
            auto line =
                ui::View::create({0, rowHeight_ * static_cast<double>(i + 1) - 0.5, width, 0.5});
            line->setBackgroundColor(gfx::Color::fromRGB255(200, 199, 204));
            line->setUserInteractionEnabled(false);
            tableView_->addSubview(line);
        }
    }
}

void StudyModeSelectView::openSelectView() {
    if (auto parent = superview()) parent->bringSubviewToFront(sharedAs<ui::View>());
    setHidden(false);
    isOpening_ = true;
    gfx::Rect frame = selectBackView_->frame();
    frame.size.height = 0;
    // The panel is first collapsed to zero height without animation, so that it unrolls from the
    // top even if an earlier close had not finished.
    selectBackView_->setFrame(frame);
    frame.size.height = panelHeight();
    auto panel = selectBackView_;
    ui::View::animate(kOpenSeconds, [panel, frame] { panel->setFrame(frame); });
}

void StudyModeSelectView::closeSelectView() {
    // Cleared before the animation starts, since the completion reads it to decide on hiding. The
    // closed callback below runs as soon as the animation has been requested, not when it ends.
    isOpening_ = false;
    gfx::Rect frame = selectBackView_->frame();
    frame.size.height = 0;
    auto panel = selectBackView_;
    std::weak_ptr<StudyModeSelectView> weak = sharedAs<StudyModeSelectView>();
    ui::View::animate(
        kCloseSeconds, [panel, frame] { panel->setFrame(frame); },
        [weak](bool) {
            auto self = weak.lock();
            // Opened again before the close ended: stays on show.
            if (self && !self->isOpening_) self->setHidden(true);
        });
    if (didClosedSelectView_) didClosedSelectView_();
}

void StudyModeSelectView::selectRow(std::size_t row) {
    if (row >= modesArray_.size()) return;
    // Copied, because the next call clears the array that holds the name. With rows 背诵模式 and 拼写模式,
    // choosing row 0 leaves 朗读模式 and 拼写模式 for the next opening.
    const std::string mode = modesArray_[row].modeName;
    initModesArrayWithDefaultMode(mode);
    reloadRows();
    if (didSelectedMode_) didSelectedMode_(mode);
    closeSelectView();
}

void StudyModeSelectView::handleTapped() {
    closeSelectView();
}

bool StudyModeSelectView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    // The panel is a direct subview, so its frame and the location asked for share this view's
    // coordinates.
    return !selectBackView_->frame().contains(recognizer.locationInView(this));
}
