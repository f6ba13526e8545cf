#include "src/templates/teacher/CourseCover.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/TeacherGlobal.h"
#include "src/pages/GestureManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/templates/teacher/TeacherExtraPageStyle.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace course_cover {

// A class card: white with a light edge, or the accent colour once chosen.
void styleCard(ui::Button& card, bool chosen) {
    using namespace teacher_extra_page;
    card.setSelected(chosen);
    card.setBackgroundColor(chosen ? kAccent : gfx::Color::white());
    card.layerRef().setBorderWidth(chosen ? 0 : 2);
    card.layerRef().setBorderColor(kChipOff);
    for (auto state : {ui::ControlState::Normal, ui::ControlState::Selected}) {
        card.setTitleColor_forState(chosen ? gfx::Color::white() : kInk, state);
    }
}

}  // namespace course_cover

std::shared_ptr<CourseCover> CourseCover::create(const gfx::Rect& frame, bool type) {
    auto view = ui::View::make<CourseCover>(frame, type);
    GestureManager::addSwipeGesture(view);
    return view;
}

void CourseCover::setUp() {
    ui::View::setUp();
    using namespace teacher_extra_page;
    setBackgroundColor(kBackground);
    const auto self = sharedAs<CourseCover>();
    const double width = bounds().size.width;
    const double centerX = width / 2;

    const std::string name = TeacherGlobal::sharedInstance().currentCategoryName().value_or("");
    if (!name.empty()) {
        addCenteredLabel(self, name, gfx::Font::systemFont(22), kMuted, centerX, 150, width - 200);
    }
    addCenteredLabel(self, type_ ? "请选择上课班级" : "请选择参加测试的班级",
                     gfx::Font::boldSystemFont(38), kInk, centerX, 200, width - 160);

    std::vector<std::shared_ptr<ui::View>> cards;
    const std::int32_t current = TeacherGlobal::sharedInstance().currentClassId();
    const base::Value classes = TeacherCourseInfoPersistenceManager::getCachedClassList();
    for (const base::Value& entry : classes.items()) {
        if (!entry.isDictionary() || !entry.has("id")) continue;
        const std::int64_t id = entry.get("id").longLongValue();
        std::string title = entry.get("name").stringValue();
        if (title.empty()) title = "班级 " + std::to_string(id);
        if (entry.has("count"))
            title += "\n" + std::to_string(entry.get("count").intValue()) + " 名学生";
        auto button = ui::Button::create({0, 0, 220, 96});
        button->setTitle_forState(title, ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::systemFont(22));
        button->titleLabel()->setNumberOfLines(2);
        button->titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
        button->layerRef().setCornerRadius(16);
        course_cover::styleCard(*button, id == current);
        const std::size_t index = classButtons_.size();
        std::weak_ptr<CourseCover> weakSelf = self;
        button->addAction(
            [weakSelf, index](ui::Control&) {
                if (auto cover = weakSelf.lock()) cover->selectClassAtIndex(index);
            },
            ui::ControlEvent::TouchUpInside);
        addSubview(button);
        classIds_.push_back(id);
        classButtons_.push_back(button);
        cards.push_back(button);
    }
    if (cards.empty()) {
        addCenteredLabel(self, "还没有班级。可以在“班级”里创建班级后再来上课。",
                         gfx::Font::systemFont(22), kMuted, centerX, 340, width - 240);
        return;
    }
    teacher_extra_page::flowCentered(cards, width - 120, 28, 320);
    for (const auto& card : cards) {
        gfx::Rect frame = card->frame();
        frame.origin.x += 60;
        card->setFrame(frame);
    }
    addCenteredLabel(self, "选好班级后，向左滑动开始", gfx::Font::systemFont(20), kAccent, centerX,
                     bounds().size.height - 110, width - 200);
}

void CourseCover::selectClassAtIndex(std::size_t index) {
    if (index >= classIds_.size()) return;
    for (std::size_t i = 0; i < classButtons_.size(); ++i) {
        course_cover::styleCard(*classButtons_[i], i == index);
    }
    TeacherGlobal::sharedInstance().setCurrentClassId(static_cast<std::int32_t>(classIds_[index]));
    base::NotificationCenter::defaultCenter().post(
        "MsgDidSelectedClass",
        base::Value(std::static_pointer_cast<base::Object>(sharedAs<CourseCover>())),
        base::Value::dictionary(
            {{"examType", std::int64_t{type_ ? 1 : 0}}, {"AutoSelectClassFromCover", true}}));
}
