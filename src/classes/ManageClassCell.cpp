#include "src/classes/ManageClassCell.h"

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/classes/ManageClassInfo.h"
#include "ui/Label.h"

namespace {

// Card covers until the class pictures are downloaded: calm colours picked by the class id, so
// a class keeps its colour from one visit to the next.
const gfx::Color kManageClassCardColours[] = {
    gfx::Color::fromRGB255(74, 144, 226), gfx::Color::fromRGB255(80, 175, 120),
    gfx::Color::fromRGB255(235, 150, 60), gfx::Color::fromRGB255(150, 110, 200),
    gfx::Color::fromRGB255(220, 100, 110)};
constexpr gfx::Color kManageClassSelectedFrame = gfx::Color::fromRGB255(255, 216, 87);

}  // namespace

ManageClassCell::ManageClassCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

void ManageClassCell::showClass(const ManageClassInfo& info) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (!card_) {
        card_ = ui::View::create(gfx::Rect{20, 13, 260, 140});
        card_->layer()->setCornerRadius(8);
        card_->setClipsToBounds(true);
        titleLabel_ = ui::Label::create(gfx::Rect{16, 16, 228, 30});
        titleLabel_->setFont(gfx::Font::boldSystemFont(22));
        titleLabel_->setTextColor(gfx::Color::white());
        countLabel_ = ui::Label::create(gfx::Rect{16, 100, 228, 24});
        countLabel_->setFont(gfx::Font::systemFont(16));
        countLabel_->setTextColor(gfx::Color::white());
        card_->addSubview(titleLabel_);
        card_->addSubview(countLabel_);
        contentView()->addSubview(card_);
    }
    std::size_t colour = 0;
    for (char c : info.classId) colour = colour * 31 + static_cast<unsigned char>(c);
    card_->setBackgroundColor(
        info.isDefaultClass ? gfx::Color::fromRGB255(90, 90, 90)
                            : kManageClassCardColours[colour % std::size(kManageClassCardColours)]);
    titleLabel_->setText(info.className);
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Left);
    titleLabel_->setFrame(gfx::Rect{16, 16, 228, 30});
    countLabel_->setHidden(info.isDefaultClass);
    countLabel_->setText(std::to_string(info.studentCount) + "人");
}

void ManageClassCell::showAddRow() {
    ManageClassInfo add;
    add.className = "增加班级";
    add.isDefaultClass = true;
    showClass(add);
    card_->setBackgroundColor(gfx::Color::fromRGB255(235, 235, 235));
    titleLabel_->setTextColor(gfx::Color::fromRGB255(120, 120, 120));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setText("+ 增加班级");
    titleLabel_->setFrame(gfx::Rect{16, 55, 228, 30});
}

void ManageClassCell::setCardSelected(bool selected) {
    if (!card_) return;
    card_->layer()->setBorderWidth(selected ? 4 : 0);
    card_->layer()->setBorderColor(kManageClassSelectedFrame);
}
