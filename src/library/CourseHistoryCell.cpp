/*
 * Builds a table cell in initUI by stacking a title, a difficulty row and a type label, each
 * placed from the frame of the one above it. Afterwards the views are only moved, resized or
 * hidden: setDifficulty sets the width of the clipping view over the empty stars and, through
 * showDifficultyView or hideDifficultyView, picks which of two positions the type label takes. The
 * view pointers stay null until initUI has run, so cells have to come from the factory, which
 * calls it.
 */
#include "src/library/CourseHistoryCell.h"

#include <algorithm>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

const gfx::Color kGrey128 = gfx::Color::fromRGB255(128, 128, 128);

// A row of five stars drawn as one picture, its device-specific name; tablets show the picture at
// half its pixel size.
std::shared_ptr<ui::ImageView> starRow(const char* picture) {
    auto image = gfx::Image::imageNamed(PLECommonTools::getImageNameByDeviceBasedOnPad(picture));
    auto row = ui::ImageView::create(image);
    // A picture that did not load has no size to halve, so the view then keeps the frame it was
    // created with.
    if (image && DeviceTools::isPad()) {
        const gfx::Size size = image->size();
        row->setFrame(gfx::Rect{0, 0, size.width / 2, size.height / 2});
    }
    row->setUserInteractionEnabled(false);
    return row;
}

}  // namespace

std::shared_ptr<CourseHistoryCell> CourseHistoryCell::initWithCourseStyle_reuseIdentifier(
    int courseStyle, const std::string& reuseIdentifier) {
    auto cell = make<CourseHistoryCell>(courseStyle, reuseIdentifier);
    cell->initUI();
    return cell;
}

CourseHistoryCell::CourseHistoryCell(int courseStyle, const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, reuseIdentifier),
      courseStyle_(courseStyle) {}

void CourseHistoryCell::initUI() {
    const double width = ui::Screen::mainScreen().bounds().width() * 0.9;
    titleLabel_ = ui::Label::create(gfx::Rect{DeviceTools::byDevice(35, 26, 22.287, 19),
                                              DeviceTools::byDevice(15, 13, 11.73, 10), width,
                                              DeviceTools::byDevice(34, 30, 30, 26)});
    titleLabel_->setFont(
        PLECommonTools::pingFangLightFont(DeviceTools::byDevice(28, 25, 24.633, 21)));
    titleLabel_->setTextColor(gfx::Color::black());
    contentView()->addSubview(titleLabel_);

    const double small = DeviceTools::byDevice(16, 12.7, 14.076, 12);
    difficultLabel_ = ui::Label::create();
    difficultLabel_->setText("难度");
    difficultLabel_->setFont(PLECommonTools::pingFangLightFont(small));
    difficultLabel_->setTextColor(kGrey128);
    difficultLabel_->sizeToFit();
    const gfx::Size d = difficultLabel_->frame().size;
    difficultLabel_->setFrame(gfx::Rect{
        titleLabel_->frame().x(),
        titleLabel_->frame().maxY() + DeviceTools::byDevice(10, 8, 5.865, 5), d.width, d.height});
    contentView()->addSubview(difficultLabel_);

    difficultImageView_ = starRow("difficulty_empty");
    const gfx::Size stars = difficultImageView_->frame().size;
    const double starsX =
        difficultLabel_->frame().maxX() + DeviceTools::byDevice(12, 10.7, 9.384, 8);
    // Centres the stars on the label beside them: a label centre at y 50 and stars 16 high give 50
    // - 8 = 42.
    const double starsY = difficultLabel_->frame().center().y - stars.height / 2;
    difficultImageView_->setFrame(gfx::Rect{starsX, starsY, stars.width, stars.height});
    contentView()->addSubview(difficultImageView_);
    // Shares the empty row's origin and height but starts with no width, so no full star shows
    // before setDifficulty is given a value above 0. It is added after the empty row and so draws
    // over it.
    difficultyView_ = ui::View::create(gfx::Rect{starsX, starsY, 0, stars.height});
    difficultyView_->setBackgroundColor(gfx::Color::clear());
    difficultyView_->setClipsToBounds(true);
    difficultyView_->addSubview(starRow("difficulty_full"));
    contentView()->addSubview(difficultyView_);

    // The y of 0 is provisional. setOriTypeLabelPosition replaces it below and needs the
    // difficulty label's frame, which is final by now.
    typeLabel_ = ui::Label::create(gfx::Rect{titleLabel_->frame().x(), 0, width, d.height});
    typeLabel_->setFont(PLECommonTools::pingFangLightFont(small));
    typeLabel_->setTextColor(kGrey128);
    contentView()->addSubview(typeLabel_);
    setOriTypeLabelPosition();
}

void CourseHistoryCell::setOriTypeLabelPosition() {
    gfx::Rect f = typeLabel_->frame();
    f.origin.y = difficultLabel_->frame().maxY() + (DeviceTools::isPad() ? 3 : 1);
    typeLabel_->setFrame(f);
}

void CourseHistoryCell::resetTypeLabelPosition() {
    gfx::Rect f = typeLabel_->frame();
    f.origin.y = titleLabel_->frame().maxY() + (DeviceTools::isPad() ? 15 : 10);
    typeLabel_->setFrame(f);
}

void CourseHistoryCell::showDifficultyView() {
    difficultLabel_->setHidden(false);
    difficultImageView_->setHidden(false);
    difficultyView_->setHidden(false);
    setOriTypeLabelPosition();
}

void CourseHistoryCell::hideDifficultyView() {
    difficultLabel_->setHidden(true);
    difficultImageView_->setHidden(true);
    difficultyView_->setHidden(true);
    resetTypeLabelPosition();
}

void CourseHistoryCell::setDifficulty(double difficulty) {
    gfx::Rect f = difficultyView_->frame();
    f.size.width = 0;
    // A NaN fails this test too, so it hides the row just as 0 or a negative value does.
    if (difficulty > 0) {
        // With an empty row 100 wide, a difficulty of 3.5 gives 3.5 * 100 / 5 = 70, while 7 is
        // capped at 5 and gives the full 100.
        f.size.width = std::min(difficulty, 5.0) * difficultImageView_->frame().width() / 5;
        showDifficultyView();
    } else {
        hideDifficultyView();
    }
    difficultyView_->setFrame(f);
}
